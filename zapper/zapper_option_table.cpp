// The options screen of tazorin: six yes/no fields; the four rule settings
// (fields 3-6) stand indented under the zap setting.
#include "zapper/zapper_option_table.h"

#include <string>

namespace Zapper {

namespace {

using Shell::OptionField;
using Shell::OutputPathMark;
using Shell::TextLine;

const auto P = Shell::Plain;
const auto H = Shell::Highlighted;

// A field's label: lead-in, keyword (highlight), rest ending in ": < >".
OptionField YesNo(int row, int valueColumn, int labelColumn, std::string leadIn, std::string keyword,
                  std::string rest, std::string defaultValue, std::string helpHeader,
                  std::vector<TextLine> helpLines) {
    return Shell::YesNoField(row, valueColumn, labelColumn,
                             {P(std::move(leadIn)), H(std::move(keyword)), P(std::move(rest))},
                             std::move(defaultValue), std::move(helpHeader), std::move(helpLines));
}

}  // namespace

Shell::OptionTable ZapperOptionTable() {
    Shell::OptionTable table;
    table.legendLeadingBlanks = 1;
    table.fields = {
        YesNo(11, 68, 6, "Generate and keep a ", "list", " of recipes with no categories ?   : < >", "N",
              "Generate and keep a list of recipes with no categories ?   : <",
              {{P("   This option determines whether or not a list of your recipe titles")},
               {P("   which contain no categories (or None) will be saved to disk. If Y is")},
               {P("   specified, then a report will be saved in "), H(OutputPathMark), H("NOCAT.TXT"), P(".")},
               {},
               {P("   Set this to N if you do not want to retain a sorted list of recipe titles.")}}),
        YesNo(12, 68, 6, "Zap ", "categories", " in recipes ?                                : < >", "Y",
              "Zap categories in recipes ?                                : <",
              {{P("   This option determines whether or not the category zap process will")},
               {P("   take place and update your recipe categories based on the criteria")},
               {P("   specified. A report will be saved in "), H(OutputPathMark), H("CAT.TXT"), P(".")},
               {},
               {P("   Set this to N if you do not want to zap categories within your recipes.")}}),
        YesNo(14, 73, 17, "Remove ", "invalid categories", " from recipes ?             : < >", "N",
              "Remove invalid categories from recipes ?             : <",
              {{P("   If set to Y then any categories which are not in your category table")},
               {P("   will be removed from the recipe.")},
               {},
               {P("   Set this to N if you do not want to remove invalid categories from recipes.")}}),
        YesNo(15, 73, 17, "Change ", "subset categories", " which start the same ?      : < >", "N",
              "Change subset categories which start the same ?      : <",
              {{P("   Setting this option to Y will change recipe categories which start the")},
               {P("   same as a category on the category table to that category. For example:")},
               {H("   Appetizer"), P(" would become "), H("Appetizers"),
                P(" if Appetizers is in the category table.")},
               {},
               {P("   Set this to N if you do not want to change subset categories.")}}),
        YesNo(16, 73, 17, "Remove ", "duplicate", " categories within a recipe ?        : < >", "Y",
              "Remove duplicate categories within a recipe ?        : <",
              {{P("   Setting this option to Y will cause a duplicate category within the same ")},
               {P("   recipe to be deleted.")},
               {},
               {P("   Set this to N if you do not want to delete duplicate categories.")}}),
        YesNo(17, 73, 17, "Add category ", "None", " to recipes with no categories ?    : < >", "N",
              "Add category None to recipes with no categories ?    : <",
              {{P("   Setting this option to Y will add the category None to any recipe which")},
               {P("   does not contain any categories. This is especially helpful in using the")},
               {P("   Meal-Master 8.0 (tm) search command to find recipes with no category.")}}),
    };
    return table;
}

}  // namespace Zapper
