// The typed settings records read from and written back to the option
// values the options screen and the parameter file hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/checker_options.h"
#include "sorter/sorter_options.h"
#include "zapper/zapper_options.h"

namespace {

using Values = std::vector<std::string>;

// Three characters and twelve spaces make the full width of 15, so the value comes back without
// further padding.
const std::string Filter = "-()" + std::string(12, ' ');

TEST(OptionRecords, EachValueLandsInItsOwnSettingAndComesBack) {
    // One setting on at a time, so a setting read from a neighbour's line shows.
    for (std::size_t on = 0; on < 6; ++on) {
        SCOPED_TRACE("line " + std::to_string(on + 1));
        Values values(6, "N");
        values[on] = "Y";
        const Zapper::ZapperOptions z = Zapper::ZapperOptionsFrom(values);
        const bool zapper[] = {z.ListNoCategory, z.ZapCategories, z.RemoveInvalid,
                               z.ChangeSubset,   z.RemoveDuplicates, z.AddNone};
        const Checker::CheckerOptions c = Checker::CheckerOptionsFrom(values);
        const bool checker[] = {c.KeepSortedList, c.CheckDuplicates, c.IgnoreSpecial,
                                c.IgnoreNumerics, c.SubsetMatches,   c.IncludeFlagged};
        // The sorter has a seventh value, the filter characters. It goes into a copy because the
        // other two records must give back exactly six values.
        Values sorterValues = values;
        sorterValues.push_back(Filter);
        const Sorter::SorterOptions s = Sorter::SorterOptionsFrom(sorterValues);
        const bool sorter[] = {s.KeepSortedList, s.SortDatabases, s.ExpandAmpersand,
                               s.CompressAnd,    s.TildeToComma,  s.SqueezeSpaces};
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(zapper[k], k == on) << "tazorin setting " << k + 1;
            EXPECT_EQ(checker[k], k == on) << "pondrel setting " << k + 1;
            EXPECT_EQ(sorter[k], k == on) << "velmora setting " << k + 1;
        }
        EXPECT_EQ(s.FilterCharacters, Filter);
        EXPECT_EQ(Zapper::ValuesOf(z), values);
        EXPECT_EQ(Checker::ValuesOf(c), values);
        EXPECT_EQ(Sorter::ValuesOf(s), sorterValues);
    }
}

TEST(OptionRecords, OnlyACapitalYIsYesAndMissingLinesTakeTheDefaults) {
    const Values odd = {"y", "YY", "", " Y", "N", "Yes"};
    EXPECT_EQ(Zapper::ValuesOf(Zapper::ZapperOptionsFrom(odd)), Values(6, "N"));
    EXPECT_EQ(Checker::ValuesOf(Checker::CheckerOptionsFrom(odd)), Values(6, "N"));

    EXPECT_EQ(Zapper::ValuesOf(Zapper::ZapperOptionsFrom({})), (Values{"N", "Y", "N", "N", "Y", "N"}));
    EXPECT_EQ(Checker::ValuesOf(Checker::CheckerOptionsFrom({"Y"})), (Values{"Y", "Y", "N", "N", "N", "N"}));
    EXPECT_EQ(Sorter::ValuesOf(Sorter::SorterOptionsFrom({"Y", "N"})),
              (Values{"Y", "N", "N", "N", "N", "N", std::string(15, ' ')}));
}

}  // namespace
