/*
 * Ties each long option name to its options-screen field, counted from 1: field 2, sort-databases,
 * is values[1].
 */
#include "sorter/sorter_setting_names.h"

namespace Sorter {

std::vector<Shell::SettingName> SorterSettingNames() {
    return {
        {"keep-sorted-list", 1},
        {"sort-databases", 2},
        {"ampersand-to-and", 3},
        {"and-to-ampersand", 4},
        {"tilde-to-comma", 5},
        {"squeeze-spaces", 6},
        {"filter-characters", 7},
    };
}

}  // namespace Sorter
