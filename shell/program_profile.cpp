/*
 * Lowers only A to Z by arithmetic, so the result ignores the locale.
 */
#include "shell/program_profile.h"

namespace Shell {

std::string ProgramName(const ProgramProfile& profile) {
    std::string name = profile.displayName;
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

}  // namespace Shell
