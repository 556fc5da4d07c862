/*
 * Converts the settings between the typed record and the list of strings, using positions 0 to 5
 * for the same members in both directions.
 */
#include "checker/checker_options.h"

namespace Checker {

CheckerOptions CheckerOptionsFrom(const std::vector<std::string>& values) {
    using Shell::IsYesAt;
    const CheckerOptions d;
    // The braces fill the record by position, so this order must also match the member
    // declarations in CheckerOptions.
    return CheckerOptions{IsYesAt(values, 0, d.KeepSortedList), IsYesAt(values, 1, d.CheckDuplicates),
                          IsYesAt(values, 2, d.IgnoreSpecial),  IsYesAt(values, 3, d.IgnoreNumerics),
                          IsYesAt(values, 4, d.SubsetMatches),  IsYesAt(values, 5, d.IncludeFlagged)};
}

std::vector<std::string> ValuesOf(const CheckerOptions& o) {
    using Shell::YesNoValue;
    return {YesNoValue(o.KeepSortedList), YesNoValue(o.CheckDuplicates), YesNoValue(o.IgnoreSpecial),
            YesNoValue(o.IgnoreNumerics), YesNoValue(o.SubsetMatches),   YesNoValue(o.IncludeFlagged)};
}

}  // namespace Checker
