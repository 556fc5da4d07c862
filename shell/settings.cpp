/*
 * Converts between the flat list of option values and the typed settings records, purely by
 * position. The index given to At is the field's place in the record, so a From function and its
 * ValuesOf overload must keep the same order; swapping two entries in one of them alone would
 * exchange two settings on a round trip.
 */
#include "shell/settings.h"

namespace Shell {

namespace {
// Returns a reference, so the list and the fallback must both outlive its use; the callers copy
// the string into a record while d is still alive. An entry that is present but empty is kept as
// it is.
const std::string& At(const std::vector<std::string>& values, std::size_t index, const std::string& fallback) {
    return index < values.size() ? values[index] : fallback;
}
}  // namespace

// Missing entries keep their defaults and surplus ones are ignored: {"Y", "N"} sets KeepSortedList
// and SortDatabases and leaves the other five fields as declared.
SorterOptions SorterOptionsFrom(const std::vector<std::string>& values) {
    SorterOptions d;
    return SorterOptions{At(values, 0, d.KeepSortedList),  At(values, 1, d.SortDatabases),
                         At(values, 2, d.ExpandAmpersand), At(values, 3, d.CompressAnd),
                         At(values, 4, d.TildeToComma),    At(values, 5, d.SqueezeSpaces),
                         At(values, 6, d.FilterCharacters)};
}

ZapperOptions ZapperOptionsFrom(const std::vector<std::string>& values) {
    ZapperOptions d;
    return ZapperOptions{At(values, 0, d.ListNoCategory), At(values, 1, d.ZapCategories),
                         At(values, 2, d.RemoveInvalid),  At(values, 3, d.ChangeSubset),
                         At(values, 4, d.RemoveDuplicates), At(values, 5, d.AddNone)};
}

CheckerOptions CheckerOptionsFrom(const std::vector<std::string>& values) {
    CheckerOptions d;
    return CheckerOptions{At(values, 0, d.KeepSortedList), At(values, 1, d.CheckDuplicates),
                          At(values, 2, d.IgnoreSpecial),  At(values, 3, d.IgnoreNumerics),
                          At(values, 4, d.SubsetMatches),  At(values, 5, d.IncludeFlagged)};
}

std::vector<std::string> ValuesOf(const SorterOptions& o) {
    return {o.KeepSortedList, o.SortDatabases, o.ExpandAmpersand, o.CompressAnd,
            o.TildeToComma,   o.SqueezeSpaces, o.FilterCharacters};
}

std::vector<std::string> ValuesOf(const ZapperOptions& o) {
    return {o.ListNoCategory, o.ZapCategories, o.RemoveInvalid, o.ChangeSubset, o.RemoveDuplicates, o.AddNone};
}

std::vector<std::string> ValuesOf(const CheckerOptions& o) {
    return {o.KeepSortedList, o.CheckDuplicates, o.IgnoreSpecial, o.IgnoreNumerics, o.SubsetMatches, o.IncludeFlagged};
}

}  // namespace Shell
