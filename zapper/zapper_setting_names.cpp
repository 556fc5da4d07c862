/*
 * Ties each long name to a field number counted from 1: "add-none" is 6, though its answer has
 * index 5.
 */
#include "zapper/zapper_setting_names.h"

namespace Zapper {

std::vector<Shell::SettingName> ZapperSettingNames() {
    return {
        {"list-no-category", 1},
        {"zap-categories", 2},
        {"remove-invalid", 3},
        {"change-subset", 4},
        {"remove-duplicates", 5},
        {"add-none", 6},
    };
}

}  // namespace Zapper
