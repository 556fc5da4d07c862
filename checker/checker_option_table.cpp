// The options screen of pondrel: six yes/no fields, none depending on
// another.
#include "checker/checker_option_table.h"

#include <string>

#include "checker/checker_options.h"

namespace Checker {

namespace {

using Shell::OutputPathMark;
using Shell::TextLine;

// A highlighted word inside a sentence cuts it into three pieces, plain, highlighted and plain,
// which stand in the braces in reading order.
const auto P = Shell::Plain;
const auto H = Shell::Highlighted;

// The column numbers in the uses below follow from the label text. In a 52-character label
// starting in column 8, the blank between < and > is the 51st character and falls in column 58; in
// a 56-character label starting in column 11 it is the 55th, hence 65. Changing a label's length
// moves its answer column.
const auto YesNo = Shell::YesNoField;

}  // namespace

// The order of the fields matters: CheckerOptionsFrom and ValuesOf go by position, so the first
// field belongs to values[0] and the last to values[5]. A field moved or inserted here without the
// same change there would hand its answer to another setting.
Shell::OptionTable CheckerOptionTable() {
    // Default-constructed, so the fields start from the member initialisers of CheckerOptions,
    // where only CheckDuplicates is yes.
    const CheckerOptions defaults;
    Shell::OptionTable table;
    table.legendLeadingBlanks = 2;
    // The sample titles in the help follow from MakeComparisonKey. With IgnoreSpecial on and
    // digits kept, "123 Cake #1" and "1-2-3 Cake 1" both become "123CAKE1", since spaces are
    // dropped too. With IgnoreNumerics alone, "123 Cake #1" and "123 Cake #2" lose just their
    // digits and end up with the same key. A change to the key rules has to be checked against
    // these texts.
    table.fields = {
        YesNo(10, 58, 8, {P("Generate and keep a "), H("sorted list"), P(" of recipes ?   : < >")},
              defaults.KeepSortedList, "Generate and keep a sorted list of recipes ?     : <",
              {{P("   This option determines whether or not a sorted list of your recipe")},
               {P("   titles will be saved to disk. If Y is specified,then a report will")},
               {P("   be saved in "), H(OutputPathMark), H("TITLES.TXT"), H(".")},
               {},
               {P("   Set this to N if you do not want to retain a sorted list of recipe titles.")}}),
        YesNo(11, 58, 8, {P("Check for "), H("duplicates"), P(" ?                         : < >")},
              defaults.CheckDuplicates, "Check for duplicates ?                         : <",
              {{P("   This option enables or disables the duplicate checking routine. If set to Y")},
               {P("   then a report will be saved in "), H(OutputPathMark), H("DUPES.TXT"), H(".")},
               {},
               {P("   Set this to N if you do not want to process for duplicate recipe titles.")}}),
        YesNo(13, 65, 11, {P("Ignore "), H("special characters"), P(" ... such as !@#$%^&*() ? : < >")},
              defaults.IgnoreSpecial, "Ignore special characters ... such as !@#$%^&*() ? : <",
              {{P("   Setting this option to Y will cause the special characters to be ignored")},
               {P("   during the sort and duplicate check routines. In the case of a duplicate")},
               {P("   check,"), H("123 Cake #1"), P(" and "), H("1-2-3 Cake 1"), P(" will be considered duplicates.")},
               {},
               {P("   Set this to N if you do not want to ignore the special characters.")}}),
        YesNo(14, 65, 11, {P("Ignore "), H("numerics"), P(" ... such as 0123456789 ?           : < >")},
              defaults.IgnoreNumerics, "Ignore numerics ... such as 0123456789 ?           : <",
              {{P("   Setting this option to Y will cause numbers to be ignored during the sort")},
               {P("   and duplicate check routines. In the case of a duplicate check,")},
               {P("   "), H("123 Cake #1"), P(" and "), H("123 Cake #2"), P(" will be considered duplicates.")},
               {},
               {P("   Set this to N if you do not want to ignore the numbers.")}}),
        YesNo(15, 65, 11, {P("Include "), H("subset matches"), P(" which start the same ?      : < >")},
              defaults.SubsetMatches, "Include subset matches which start the same ?      : <",
              {{P("   Setting this option to Y will cause the duplicate checking routine to treat")},
               {P("   titles which start the same and are contained within each other to be")},
               {P("   considered duplicate. For example: ")},
               {},
               {P("     "), H("Baked Beans,Baked Beans with Bacon,Baked Beans II,Baked Beans 2")}}),
        YesNo(16, 65, 11, {P("Include recipes "), H("flagged for deletion"), P(" ?             : < >")},
              defaults.IncludeFlagged, "Include recipes flagged for deletion ?             : <",
              {{P("   Setting this option to Y will cause Pondrel to report on titles which  ")},
               {P("   have been flagged for deletion within Meal-Master. Setting it to N will ")},
               {P("   cause recipes which have been flagged for deletion to be ignored.")}}),
    };
    return table;
}

}  // namespace Checker
