// tazorin -b --census over two small databases whose counts are worked out by
// hand: CATSTAT.TXT read back section by section, both databases left byte
// for byte as they were, no generation kept; and a census of read-only
// databases.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::MakeRecord;
using TestSupport::ReadWholeFile;

// MAIN: four recipes counted (one of them with Beef twice), one flagged for
// deletion (left out); MORE: three. The tables share Beef; Pies and Soups
// of MAIN's table and Beef of MORE's are used by no recipe of theirs.
void MakeDatabases(const std::string& root) {
    // The 30000 is what marks Old as flagged, so its Beef must not reach any count. Nothing has no
    // category but still counts as a recipe, which makes four for MAIN.
    TestSupport::WriteIndex(root + "/MAIN", {TestSupport::MakeHeader(), MakeRecord("Beef Stew", {"Beef", "Main dish"}),
                                             MakeRecord("Pie", {"Pie", "Beef", "Beef"}),
                                             MakeRecord("Old", {"Beef"}, 30000), MakeRecord("Nothing", {}),
                                             MakeRecord("Sandwich", {"Pb & J"})});
    TestSupport::WriteCategoryFile(root + "/MAIN", {"Beef", "Pies", "Soups", "Main dish"});
    // BEEF, Pie and "Pb and J" are chosen against MAIN's Beef, Pies and "Pb & J": each differs in
    // just one way, so each gives one pair for the last section of the report.
    TestSupport::WriteIndex(root + "/MORE", {TestSupport::MakeHeader(3), MakeRecord("Steak", {"BEEF"}),
                                             MakeRecord("Pie two", {"Pie"}), MakeRecord("Sandwich", {"Pb and J"})});
    TestSupport::WriteCategoryFile(root + "/MORE", {"Beef", "Pie"});
}

// The section of the report that starts at heading, up to the next heading.
std::string Section(const std::string& report, const std::string& heading) {
    // The headings passed in keep their six leading blanks, so that the search meets the centred
    // heading line and not the same words elsewhere.
    const std::size_t start = report.find(heading);
    // A missing heading comes back as a readable text, so the comparison fails with the heading's
    // name instead of substr throwing.
    if (start == std::string::npos) return "(no section " + heading + ")";
    // Two blank lines, three line ends in a row, part the sections. The cut falls before the first
    // of them, so a section carries no final line end, just as Lines builds it. The last section
    // has no such mark after it and runs to the end of the report.
    const std::size_t end = report.find("\r\n\r\n\r\n", start);
    return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Joins with CR LF between lines and none after the last. The separator is left out while the text
// is still empty, so the first line given must not be blank; blank lines later on are kept.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

// The paths are relative to the directory the program is started in, and both tests create out/
// there beforehand. MAIN before MORE is also the order in which the expected sections list the
// databases.
TestSupport::PipedEnd RunCensus(const std::string& directory, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"-b", "--census", "-o", "out/", "MAIN/", "MORE/"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return TestSupport::RunPiped(TestSupport::ProgramPath("tazorin"), directory, arguments);
}

TEST(CensusEndToEnd, CountsEverySectionAndChangesNoDatabase) {
    TestSupport::ScratchDirectory scratch;
    MakeDatabases(scratch.path);
    fs::create_directories(scratch.path + "/out");
    const std::string mainBefore = ReadWholeFile(scratch.path + "/MAIN/INDEX.MME");
    const std::string moreBefore = ReadWholeFile(scratch.path + "/MORE/INDEX.MME");

    const TestSupport::PipedEnd end = RunCensus(scratch.path);
    // The exit code means something only if the program ended by itself, so a run killed by a
    // signal stops the test here.
    ASSERT_TRUE(end.exited) << end.err;
    EXPECT_EQ(end.code, 0) << end.err;
    EXPECT_NE(end.out.find("8 category names in 7 recipes."), std::string::npos) << end.out;
    // Use and table are matched within one database and by exact spelling. The four are "Pb & J"
    // and Pie in MAIN, BEEF and "Pb and J" in MORE; Pie counts although MORE's table has it. The
    // three are Pies and Soups in MAIN, Beef in MORE.
    EXPECT_NE(end.out.find("4 used but in no table, 3 table names unused, 3 pairs probably the same."),
              std::string::npos)
        << end.out;
    // Standard output gives the path with a slash, whereas the report names the databases with a
    // backslash.
    EXPECT_NE(end.out.find("A census of the categories has been saved in: out/CATSTAT.TXT"), std::string::npos)
        << end.out;

    const std::string report = ReadWholeFile(scratch.path + "/out/CATSTAT.TXT");
    const std::string pad52(51, ' ');
    // The recipe figure excludes the flagged one, which has its own column: MAIN holds five
    // records after the header, shown as 4 and 1.
    EXPECT_EQ(Section(report, "      Census of"),
              Lines({"      Census of the categories in your recipe databases:", "",
                     "Recipes flagged for deletion are left out of every count.", "",
                     "Table                                              Recipes  Flagged Database",
                     "-----                                              -------  ------- --------",
                     "4 names                                                  4        1 MAIN\\",
                     "2 names                                                  3        0 MORE\\",
                     "", "7 recipes in 2 databases."}));
    // The names stand in byte order, so BEEF precedes Beef and "Pb & J" precedes "Pb and J". A
    // database gets a row if its recipes use the name or its table holds it: Beef has a row of 0
    // for MORE, while Main dish has none there. Beef is 2 in MAIN because the recipe that lists it
    // twice counts once.
    EXPECT_EQ(Section(report, "      Every category"),
              Lines({"      Every category, with its recipes in each database:", "",
                     "Category                                           Recipes  Table   Database",
                     "--------                                           -------  -----   --------",
                     "BEEF                                                     1          All databases",
                     "                                                         1  No      MORE\\",
                     "Beef                                                     2          All databases",
                     "                                                         2  Yes     MAIN\\",
                     "                                                         0  Yes     MORE\\",
                     "Main dish                                                1          All databases",
                     "                                                         1  Yes     MAIN\\",
                     "Pb & J                                                   1          All databases",
                     "                                                         1  No      MAIN\\",
                     "Pb and J                                                 1          All databases",
                     "                                                         1  No      MORE\\",
                     "Pie                                                      2          All databases",
                     "                                                         1  No      MAIN\\",
                     "                                                         1  Yes     MORE\\",
                     "Pies                                                     0          All databases",
                     "                                                         0  Yes     MAIN\\",
                     "Soups                                                    0          All databases",
                     "                                                         0  Yes     MAIN\\",
                     "", "8 category names."}));
    // Grouped by database first and by name within each, which is why BEEF comes after Pie here,
    // unlike in the section above.
    EXPECT_EQ(Section(report, "      Categories used"),
              Lines({"      Categories used by recipes but not in their database's CATFILE.MME:", "",
                     "Category                                           Recipes          Database",
                     "--------                                           -------          --------",
                     "Pb & J                                                   1          MAIN\\",
                     "Pie                                                      1          MAIN\\",
                     "BEEF                                                     1          MORE\\",
                     "Pb and J                                                 1          MORE\\",
                     "", "4 categories are used but in no table."}));
    // Beef is listed for MORE even though two recipes of MAIN use it, since Steak's BEEF is
    // another spelling.
    EXPECT_EQ(Section(report, "      Categories in a"),
              Lines({"      Categories in a CATFILE.MME that no recipe of its database uses:", "",
                     "Category                                                            Database",
                     "--------                                                            --------",
                     "Pies                                                                MAIN\\",
                     "Soups                                                               MAIN\\",
                     "Beef                                                                MORE\\",
                     "", "3 table categories are used by no recipe."}));
    // Pairs are sought over all databases together, with the totals of both: "Pb & J" occurs only
    // in MAIN and "Pb and J" only in MORE. A name known from a table alone takes part too, as Pies
    // does with 0 recipes. The extra line end closes the report, because this section is not cut
    // at a following one.
    EXPECT_EQ(Section(report, "      Categories that"),
              Lines({"      Categories that are probably the same:", "",
                     "Category      Recipes   Category      Recipes   Because",
                     "--------      -------   --------      -------   -------",
                     "BEEF                1   Beef                2   letter case",
                     "Pb & J              1   Pb and J            1   & and and",
                     "Pie                 2   Pies                0   plural s",
                     "", "3 pairs of categories are probably the same.\r\n"}));

    EXPECT_EQ(ReadWholeFile(scratch.path + "/MAIN/INDEX.MME"), mainBefore);
    EXPECT_EQ(ReadWholeFile(scratch.path + "/MORE/INDEX.MME"), moreBefore);
    // The exact list of names shows that no backup, catalogue or temporary file was left beside
    // the two files the fixture wrote.
    for (const char* database : {"/MAIN", "/MORE"}) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch.path + database))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no particular order, so they are sorted before
        // the comparison.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"CATFILE.MME", "INDEX.MME"})) << database;
    }
}

TEST(CensusEndToEnd, ReadOnlyDatabasesAreCounted) {
    TestSupport::ScratchDirectory scratch;
    MakeDatabases(scratch.path);
    fs::create_directories(scratch.path + "/out");
    // Without write permission on the directory nothing can be created, renamed or deleted in it,
    // while its files can still be found and opened. The report goes to out/, which stays
    // writable.
    for (const char* database : {"/MAIN", "/MORE"})
        fs::permissions(scratch.path + database, fs::perms::owner_read | fs::perms::owner_exec);
    const TestSupport::PipedEnd end = RunCensus(scratch.path);
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave directories whose files cannot be removed.
    for (const char* database : {"/MAIN", "/MORE"}) fs::permissions(scratch.path + database, fs::perms::owner_all);
    ASSERT_TRUE(end.exited) << end.err;
    EXPECT_EQ(end.code, 0) << end.err;
    // The total is that of the writable run, four recipes of MAIN and three of MORE, so neither
    // database was skipped.
    EXPECT_NE(ReadWholeFile(scratch.path + "/out/CATSTAT.TXT").find("7 recipes in 2 databases."), std::string::npos);
}

}  // namespace
