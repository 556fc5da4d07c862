/*
 * Converts the settings between a list of strings and the typed record; the two functions are
 * inverses only while both keep the same order.
 */
#include "sorter/sorter_options.h"

namespace Sorter {

SorterOptions SorterOptionsFrom(const std::vector<std::string>& values) {
    using Shell::IsYesAt;
    const SorterOptions d;
    // The members are filled by position, so this order must follow their declaration. A list of
    // six values leaves FilterCharacters at its 15 blanks.
    return SorterOptions{IsYesAt(values, 0, d.KeepSortedList),  IsYesAt(values, 1, d.SortDatabases),
                         IsYesAt(values, 2, d.ExpandAmpersand), IsYesAt(values, 3, d.CompressAnd),
                         IsYesAt(values, 4, d.TildeToComma),    IsYesAt(values, 5, d.SqueezeSpaces),
                         values.size() > 6 ? values[6] : d.FilterCharacters};
}

std::vector<std::string> ValuesOf(const SorterOptions& o) {
    using Shell::YesNoValue;
    return {YesNoValue(o.KeepSortedList), YesNoValue(o.SortDatabases), YesNoValue(o.ExpandAmpersand),
            YesNoValue(o.CompressAnd),    YesNoValue(o.TildeToComma),  YesNoValue(o.SqueezeSpaces),
            o.FilterCharacters};
}

}  // namespace Sorter
