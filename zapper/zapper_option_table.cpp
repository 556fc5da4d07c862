// The options screen of tazorin: six yes/no fields; the four rule settings
// (fields 3-6) stand indented under the zap setting.
#include "zapper/zapper_option_table.h"

#include <string>

#include "zapper/zapper_options.h"

namespace Zapper {

namespace {

using Shell::OutputPathMark;
using Shell::TextLine;

// A label or help line is a list of pieces laid end to end, so the blanks between words must sit
// inside the pieces, as in "keep a " followed by "list" and " of recipes".
const auto P = Shell::Plain;
const auto H = Shell::Highlighted;

// The arguments run: screen row, answer column, label column, label pieces, default, the same
// label as plain text up to "<", and the help lines. The answer column is the label column plus
// the length of that plain text, which puts the answer between "<" and ">": 6 + 62 = 68 for the
// first field, 17 + 56 = 73 for the indented ones. Rewording a label means changing both copies
// and keeping this sum right.
const auto YesNo = Shell::YesNoField;

}  // namespace

// The order of the fields is a contract. ZapperOptionsFrom and ValuesOf use the same order counted
// from 0, and ZapperSettingNames counts it from 1, so the subset setting is the fourth field here,
// index 3 there and number 4 among the names. Moving or inserting a field means changing all of
// them together.
Shell::OptionTable ZapperOptionTable() {
    // The defaults come from a fresh ZapperOptions, as they do in ZapperOptionsFrom, so the screen
    // and the fallback for an answer cannot drift apart.
    const ZapperOptions defaults;
    Shell::OptionTable table;
    table.legendLeadingBlanks = 1;
    // Row 13 stays free to set the rule settings apart. An empty pair of braces among the help
    // lines is a blank line. OutputPathMark holds the place of the report folder, because this
    // function receives no program state to take the path from.
    table.fields = {
        YesNo(11, 68, 6, {P("Generate and keep a "), H("list"), P(" of recipes with no categories ?   : < >")},
              defaults.ListNoCategory, "Generate and keep a list of recipes with no categories ?   : <",
              {{P("   This option determines whether or not a list of your recipe titles")},
               {P("   which contain no categories (or None) will be saved to disk. If Y is")},
               {P("   specified, then a report will be saved in "), H(OutputPathMark), H("NOCAT.TXT"), P(".")},
               {},
               {P("   Set this to N if you do not want to retain a sorted list of recipe titles.")}}),
        YesNo(12, 68, 6, {P("Zap "), H("categories"), P(" in recipes ?                                : < >")},
              defaults.ZapCategories, "Zap categories in recipes ?                                : <",
              {{P("   This option determines whether or not the category zap process will")},
               {P("   take place and update your recipe categories based on the criteria")},
               {P("   specified. A report will be saved in "), H(OutputPathMark), H("CAT.TXT"), P(".")},
               {},
               {P("   Set this to N if you do not want to zap categories within your recipes.")}}),
        YesNo(14, 73, 17, {P("Remove "), H("invalid categories"), P(" from recipes ?             : < >")},
              defaults.RemoveInvalid, "Remove invalid categories from recipes ?             : <",
              {{P("   If set to Y then any categories which are not in your category table")},
               {P("   will be removed from the recipe.")},
               {},
               {P("   Set this to N if you do not want to remove invalid categories from recipes.")}}),
        YesNo(15, 73, 17, {P("Change "), H("subset categories"), P(" which start the same ?      : < >")},
              defaults.ChangeSubset, "Change subset categories which start the same ?      : <",
              {{P("   Setting this option to Y will change recipe categories which start the")},
               {P("   same as a category on the category table to that category. For example:")},
               {H("   Appetizer"), P(" would become "), H("Appetizers"),
                P(" if Appetizers is in the category table.")},
               {},
               {P("   Set this to N if you do not want to change subset categories.")}}),
        YesNo(16, 73, 17, {P("Remove "), H("duplicate"), P(" categories within a recipe ?        : < >")},
              defaults.RemoveDuplicates, "Remove duplicate categories within a recipe ?        : <",
              {{P("   Setting this option to Y will cause a duplicate category within the same ")},
               {P("   recipe to be deleted.")},
               {},
               {P("   Set this to N if you do not want to delete duplicate categories.")}}),
        YesNo(17, 73, 17, {P("Add category "), H("None"), P(" to recipes with no categories ?    : < >")},
              defaults.AddNone, "Add category None to recipes with no categories ?    : <",
              {{P("   Setting this option to Y will add the category None to any recipe which")},
               {P("   does not contain any categories. This is especially helpful in using the")},
               {P("   Meal-Master 8.0 (tm) search command to find recipes with no category.")}}),
    };
    return table;
}

}  // namespace Zapper
