/*
 * Turns a finished CategoryCensus, which it only reads, into the text of the census report.
 * WriteCensusReport sorts the names once and goes through that one list for every section after
 * the first, so the sections agree in order and the positions in a similar pair can be looked up
 * in it. Lines are built left to right by padding to fixed columns, and a text that is too long
 * pushes the rest of its line to the right. Each section adds to the counts as it writes, and its
 * closing line is made from them.
 */
#include "zapper/census_report.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "shell/number_picture.h"
#include "shell/report_columns.h"
#include "zapper/report_lines.h"
#include "zapper/similar_names.h"

namespace Zapper {

namespace {

using Shell::GroupDigits;

// Columns count from 1. The heads are placed from these same constants, so moving a column here
// moves its head too.
constexpr int RecipesEnd = 58;    // the recipe counts end in this column
constexpr int TableColumn = 61;   // Yes / No / -
constexpr int SideRecipesEnd = 21;
constexpr int SecondName = 25;
constexpr int SecondRecipesEnd = 45;
constexpr int ReasonColumn = 49;

// A line feed would split the report line in two. One byte replaces one byte, so the columns hold;
// the census keeps the name as it is.
std::string Printable(std::string_view name) {
    std::string text(name);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The text, then number right-aligned to end in column end (after one blank
// when the text reaches too far).
std::string NumberEndingAt(std::string text, std::int64_t number, int end) {
    // For 120 and end 58 the start is 56, and the digits fill columns 56 to 58. A text of 55
    // characters or more gets a blank first, so the number ends further right but never touches
    // the text.
    const std::string digits = GroupDigits(number);
    const int start = end - static_cast<int>(digits.size()) + 1;
    if (static_cast<int>(text.size()) >= start - 1 && !text.empty()) text += ' ';
    return PadToColumn(std::move(text), start) + digits;
}

// The columns must be given from left to right, since the line only grows. With dashes each head
// becomes a rule of its own length, which is why WriteHeads can pass one list twice.
std::string Heads(const std::vector<std::pair<std::string, int>>& columns, bool dashes) {
    std::string line;
    for (const auto& [head, column] : columns) {
        line = PadToColumn(std::move(line), column);
        line += dashes ? std::string(head.size(), '-') : head;
    }
    return line;
}

void WriteHeads(Platform::BufferedWriter& report, const std::vector<std::pair<std::string, int>>& columns) {
    Platform::WriteLine(report, Heads(columns, false));
    Platform::WriteLine(report, Heads(columns, true));
}

void WriteHeading(Platform::BufferedWriter& report, const std::string& heading) {
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, "      " + heading);
    Platform::WriteLine(report, "");
}

void WriteClosing(Platform::BufferedWriter& report, const std::string& line) {
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, line);
}

// Only a count of exactly 1 takes the first wording, so 0 gives "0 names". Callers put the verb
// into the wording where it changes too.
std::string Plural(std::int64_t count, const char* one, const char* many) {
    return GroupDigits(count) + " " + (count == 1 ? one : many);
}

}  // namespace

CensusCounts WriteCensusReport(Platform::BufferedWriter& report, const CategoryCensus& census) {
    CensusCounts counts;
    // These are pointers into census, which must stay unchanged while they are in use.
    const std::vector<const CensusName*> names = SortedCensusNames(census);
    counts.names = static_cast<std::int64_t>(names.size());

    Platform::WriteLine(report, "      Census of the categories in your recipe databases:");
    Platform::WriteLine(report, "");
    Platform::WriteLine(report, "Recipes flagged for deletion are left out of every count.");
    Platform::WriteLine(report, "");
    // "Recipes" has seven letters: starting at 52 it ends in column 58, above the last digit of
    // the counts. The other number columns use the same offset of 6.
    const int recipesHead = RecipesEnd - 6;
    WriteHeads(report, {{"Table", 1}, {"Recipes", recipesHead}, {"Flagged", TableColumn}, {"Database", DatabaseColumn}});
    for (const CensusDatabase& database : census.databases) {
        // A database whose table was not read shows the reason in place of the number of names.
        std::string line = database.hasTable ? Plural(database.tableNames, "name", "names") : database.noTable;
        line = NumberEndingAt(std::move(line), database.recipes, RecipesEnd);
        line = NumberEndingAt(std::move(line), database.flagged, TableColumn + 6);
        Platform::WriteLine(report, PadToColumn(std::move(line) + " ", DatabaseColumn) + database.path);
        counts.recipes += database.recipes;
    }
    WriteClosing(report, Plural(counts.recipes, "recipe", "recipes") + " in " +
                             Plural(static_cast<std::int64_t>(census.databases.size()), "database", "databases") +
                             ".");

    WriteHeading(report, "Every category, with its recipes in each database:");
    WriteHeads(report, {{"Category", 1}, {"Recipes", recipesHead}, {"Table", TableColumn}, {"Database", DatabaseColumn}});
    for (const CensusName* name : names) {
        Platform::WriteLine(report, PadToColumn(NumberEndingAt(Printable(name->name), name->recipes, RecipesEnd) + " ",
                                                DatabaseColumn) +
                                        "All databases");
        for (const NameInDatabase& entry : name->databases) {
            // entry.database is a position in census.databases, the same number InDatabase is
            // given in the later sections.
            const CensusDatabase& database = census.databases[static_cast<std::size_t>(entry.database)];
            std::string line = NumberEndingAt("", entry.recipes, RecipesEnd);
            // hasTable is tested first: without a table, "No" would claim that a table was looked
            // at.
            line = PadToColumn(std::move(line), TableColumn) + (!database.hasTable ? "-" : entry.inTable ? "Yes" : "No");
            Platform::WriteLine(report, PadToColumn(std::move(line), DatabaseColumn) + database.path);
        }
    }
    WriteClosing(report, Plural(counts.names, "category name", "category names") + ".");

    WriteHeading(report, "Categories used by recipes but not in their database's CATFILE.MME:");
    WriteHeads(report, {{"Category", 1}, {"Recipes", recipesHead}, {"Database", DatabaseColumn}});
    for (std::size_t d = 0; d < census.databases.size(); ++d) {
        // With no table to compare with, every name in use here would be listed as missing.
        if (!census.databases[d].hasTable) continue;
        for (const CensusName* name : names) {
            const NameInDatabase* entry = InDatabase(*name, static_cast<int>(d));
            // The entry may be null, as a name need not occur in this database. An entry with no
            // recipes is not a use.
            if (entry == nullptr || entry->inTable || entry->recipes == 0) continue;
            Platform::WriteLine(report, PadToColumn(NumberEndingAt(Printable(name->name), entry->recipes, RecipesEnd) + " ",
                                                    DatabaseColumn) +
                                            census.databases[d].path);
            // This counts lines, not distinct names: a name missing from the tables of two
            // databases adds 2.
            ++counts.notInTable;
        }
    }
    WriteClosing(report, Plural(counts.notInTable, "category is", "categories are") + " used but in no table.");

    WriteHeading(report, "Categories in a CATFILE.MME that no recipe of its database uses:");
    WriteHeads(report, {{"Category", 1}, {"Database", DatabaseColumn}});
    for (std::size_t d = 0; d < census.databases.size(); ++d) {
        for (const CensusName* name : names) {
            const NameInDatabase* entry = InDatabase(*name, static_cast<int>(d));
            // The reverse of the test in the section before. Flagged recipes are not in the
            // counts, so a name that only they carry is listed here as unused.
            if (entry == nullptr || !entry->inTable || entry->recipes != 0) continue;
            Platform::WriteLine(report, PadToColumn(Printable(name->name) + " ", DatabaseColumn) + census.databases[d].path);
            ++counts.unused;
        }
    }
    WriteClosing(report, Plural(counts.unused, "table category is", "table categories are") + " used by no recipe.");

    WriteHeading(report, "Categories that are probably the same:");
    WriteHeads(report, {{"Category", 1}, {"Recipes", SideRecipesEnd - 6}, {"Category", SecondName},
                        {"Recipes", SecondRecipesEnd - 6}, {"Because", ReasonColumn}});
    // Filled in the order of names and with the names unchanged, so that pair.first and
    // pair.second are positions in both lists.
    std::vector<std::string> sortedNames;
    sortedNames.reserve(names.size());
    for (const CensusName* name : names) sortedNames.push_back(name->name);
    // Beyond the limit the keys alone would take gigabytes: no pairs.
    const bool tooMany = sortedNames.size() > SimilarNamesLimit;
    // Exactly SimilarNamesLimit names are still paired. Above that the empty result leaves the
    // loop nothing to write and the count at 0.
    const SimilarNamesFound similar = tooMany ? SimilarNamesFound{} : SimilarNames(sortedNames);
    for (const SimilarPair& pair : similar.pairs) {
        const CensusName& a = *names[pair.first];
        const CensusName& b = *names[pair.second];
        std::string line = NumberEndingAt(Printable(a.name), a.recipes, SideRecipesEnd);
        // The first number ends in column 21, so three blanks lead up to column 25. They also keep
        // a gap when a long name has pushed the number to the right.
        line = PadToColumn(std::move(line) + "   ", SecondName) + Printable(b.name);
        line = NumberEndingAt(std::move(line), b.recipes, SecondRecipesEnd);
        Platform::WriteLine(report, PadToColumn(std::move(line) + "   ", ReasonColumn) + LikenessText(pair.likeness));
    }
    counts.similar = static_cast<std::int64_t>(similar.pairs.size());
    WriteClosing(report, Plural(counts.similar, "pair of categories is", "pairs of categories are") +
                             " probably the same.");
    // Explains the count of 0 just written, which alone would read as if no names were alike.
    if (tooMany)
        Platform::WriteLine(report, "Over " + GroupDigits(static_cast<std::int64_t>(SimilarNamesLimit)) +
                                        " names: none are paired.");
    if (similar.crowdedKeys > 0)
        Platform::WriteLine(report, "Spellings shared by more than " + std::to_string(SimilarKeyLimit) +
                                        " names are not paired.");
    return counts;
}

}  // namespace Zapper
