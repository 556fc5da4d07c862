#include "shell/generation_keeping.h"

#include "platform/local_time.h"
#include "shell/given_path.h"
#include "shell/program_profile.h"

namespace Shell {

std::vector<std::string>& DroppedGenerations() {
    static std::vector<std::string> dropped;
    return dropped;
}

DbFiles::GenerationKeeping GenerationKeepingOf(const RunSettings& settings) {
    DbFiles::GenerationKeeping keeping{ProgramName(*settings.profile), settings.KeepCount, Platform::LocalDateTimeNow()};
    keeping.dropped = &DroppedGenerations();
    return keeping;
}

std::string DroppedGenerationsText(const std::vector<std::string>& dropped, int keepCount) {
    std::string text;
    for (const std::string& path : dropped)
        text += "Dropped kept index " + GivenPath(path) + " (--keep=" + std::to_string(keepCount) + ").\n";
    return text;
}

}  // namespace Shell
