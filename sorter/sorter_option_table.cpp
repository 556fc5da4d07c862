// The options screen of velmora: seven fields, the seventh a character list of
// 15 filter characters; fields 3 and 4 exclude each other.
#include "sorter/sorter_option_table.h"

#include <string>

#include "sorter/sorter_options.h"

namespace Sorter {

namespace {

using Shell::FieldKind;
using Shell::OptionField;
using Shell::OutputPathMark;
using Shell::TextLine;

// Plain and highlighted pieces.
const auto P = Shell::Plain;
const auto H = Shell::Highlighted;

// Each call below passes a row, two columns, the label in coloured pieces, the default, the label
// again as one string up to the '<', and the help lines. The first column is the second plus the
// length of that string, so the answer falls right after the '<': 50 characters from column 8 give
// 58, and 54 from column 11 give 65. A change to a label's length must be made in both forms, and
// in the padding or the column.
const auto YesNo = Shell::YesNoField;

// The round brackets pick the constructor that takes a count and a character; braces would mean a
// list of characters. A negative count would turn into a huge size; the calls here pass 15 to 36.
std::string Spaces(int count) { return std::string(count, ' '); }

}  // namespace

// A field's place in this table is also its meaning elsewhere: SorterOptionsFrom and ValuesOf use
// the same order from index 0, SorterSettingNames the same order from 1. Moving a field means
// changing all of them.
Shell::OptionTable SorterOptionTable() {
    // Reading the defaults from a fresh SorterOptions keeps the screen in step with the profile's
    // default values.
    const SorterOptions defaults;
    Shell::OptionTable table;
    table.legendLeadingBlanks = 2;
    // Field numbers count from 1, so these are ExpandAmpersand and CompressAnd. FilterTitle
    // expands first and compresses second: with both on, "Salt & Oil" would become "Salt And Oil"
    // and then "Salt & Oil" again.
    table.exclusiveFirst = 3;
    table.exclusiveSecond = 4;
    // YesNo makes the first six fields; the last is of another kind and is written out. The 15
    // blanks in its label match the 15 of the default FilterCharacters, and FinishTitle reads no
    // more than 15.
    table.fields = {
        YesNo(9, 58, 8, {P("Generate and keep a "), H("sorted list"), P(" of recipes ?   : < >")},
              defaults.KeepSortedList, "Generate and keep a sorted list of recipes ?   : <",
              {{P("   This option determines whether or not a sorted list of your recipe")},
               {P("   titles will be saved to disk. If Y is specified,then a report will")},
               {P("   be saved in "), H(OutputPathMark), H("TITLES.TXT"), P(".")},
               {},
               {P("   Set this to N if you do not want to retain a sorted list of recipe titles.")}}),
        YesNo(10, 58, 8, {H("Sort"), P(" your recipe database(s) ?" + Spaces(17) + ": < >")},
              defaults.SortDatabases, "Sort your recipe database(s) ?                 : <",
              {{P("   This option determines whether or not your datbases will be physically")},
               {P("   sorted. A backup is always saved as INDEX.BAK.")},
               {},
               {P("   Set this to N if you do not want to sort your database(s).")}}),
        YesNo(12, 65, 11, {P("Change "), H("&"), P(" to "), H("and"), P(" ?" + Spaces(34) + ": < >")},
              defaults.ExpandAmpersand, "Change & to and ?                                  : <",
              {{P("   Setting this option to Y will cause recipe titles containing '&' to be")},
               {P("   expanded by replacing the '&' with 'and'. For example:")},
               {},
               {P("   "), H("Sweet & Sour Soup"), P(" will become "), H("Sweet and Sour Soup"), P(".")}}),
        YesNo(13, 65, 11, {P("Change "), H("and"), P(" to "), H("&"), P(" ?" + Spaces(34) + ": < >")},
              defaults.CompressAnd, "Change and to & ?" + Spaces(34) + ": <",
              {{P("   Setting this option to Y will cause recipe titles containing 'and' to be")},
               {P("   compressed by replacing the 'and' with '&'. For example:")},
               {},
               {P("   "), H("Sweet and Sour Soup"), P(" will become "), H("Sweet & Sour Soup"), P(".")}}),
        YesNo(14, 65, 11, {P("Change "), H("~"), P(" to "), H(","), P(" ?" + Spaces(36) + ": < >")},
              defaults.TildeToComma, "Change ~ to ,   ?" + Spaces(34) + ": <",
              {{P("   Setting this option to Y will cause recipe titles containing '~' to be")},
               {P("   modified to contain a ',' instead. An older sort program automatically")},
               {P("   converted the , to a ~ so this option allows you to clean up those recipes.")},
               {},
               {P("   "), H("Bean~ Bacon and Ham Soup"), P(" will become "), H("Bean, Bacon and Ham Soup"), P(".")}}),
        YesNo(16, 65, 11, {P("Remove duplicate "), H("spaces"), P(" ?" + Spaces(26) + ": < >")},
              defaults.SqueezeSpaces, "Remove duplicate spaces ?                          : <",
              {{P("   Setting this option to Y will cause recipe titles to be compressed by")},
               {P("   removing any space characters which follow a space character. For example: ")},
               {},
               {P("   "), H("French  Onion  Soup"), P(" will become "), H("French Onion Soup"), P(".")}}),
        OptionField{FieldKind::CharacterList,
                    18,
                    51,
                    11,
                    {H("Filter"), P(" out the following characters  : <" + Spaces(15) + ">")},
                    defaults.FilterCharacters,
                    "Filter out the following characters  : <",
                    {{P("    You may want to remove odd characters from your recipe titles, such as")},
                     {P("    "), H("_ { }\""),
                      P(" etc. Any characters within the <> will be removed from your titles.")},
                     {P("    No letters or numbers are accepted here to prevent accidental removals.")}}},
    };
    return table;
}

}  // namespace Sorter
