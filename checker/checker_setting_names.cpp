/*
 * Pairs each of the six settings with a name and a number one above its index in ValuesOf.
 */
#include "checker/checker_setting_names.h"

namespace Checker {

std::vector<Shell::SettingName> CheckerSettingNames() {
    return {
        {"keep-sorted-list", 1},
        {"check-duplicates", 2},
        {"ignore-special", 3},
        {"ignore-numerics", 4},
        {"subset-matches", 5},
        {"include-flagged", 6},
    };
}

}  // namespace Checker
