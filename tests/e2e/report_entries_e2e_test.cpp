// Which entries the reports of batch runs hold: velmora's PREVIEW.TXT leaves
// out a title that the filters change only in its trailing blanks, and
// tazorin's CAT.TXT, over databases whose entries spill from the report's
// memory buffer to its scratch file, holds each database's entries once, in
// the order of the databases.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::ReadWholeFile;

std::string Padded(const std::string& text, std::size_t width) {
    std::string padded = text;
    padded.resize(width, ' ');
    return padded;
}

// Without the blanks at either end.
std::string Trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start, text.find_last_not_of(' ') + 1 - start);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

struct TitleCase {
    std::string title;      // as the index holds it
    int lengthByte;         // -1: the title's own length
    std::string newTitle;   // "" when PREVIEW.TXT must not list it
};

TEST(ReportEntries, PreviewTxtLeavesOutTitlesChangedOnlyInTheirTrailingBlanks) {
    // Already in order, so that no recipe gets a new number.
    const std::vector<TitleCase> cases = {
        {"Apple Pie   ", -1, ""},                         // blanks counted in the length byte
        {"Brownies" + std::string(52, ' '), 75, ""},      // a length byte above 60
        {"Carrot  Cake ", -1, "Carrot Cake"},             // squeezed: a real change
        {"Date Loaf #", -1, "Date Loaf"},                 // a character gone, a blank left at the end
        {"Eclair", -1, ""},                               // untouched
        {"Fig  ", -1, ""},                                // squeezed to "Fig ": equal but for the blank
    };
    TestSupport::ScratchDirectory scratch;
    std::vector<DbFiles::IndexRecord> records = {MakeHeader(1)};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        records.push_back(MakeRecord(cases[i].title, {"Baking"}, 0, static_cast<std::uint32_t>(10 + i)));
        if (cases[i].lengthByte >= 0) records.back().bytes[0] = static_cast<std::uint8_t>(cases[i].lengthByte);
    }
    TestSupport::WriteIndex(scratch.path + "/MAIN", records);
    fs::create_directories(scratch.path + "/out");
    TestSupport::PipedEnd end = TestSupport::RunPiped(
        TestSupport::ProgramPath("velmora"), scratch.path,
        {"-bn", "-o", "out/", "--squeeze-spaces", "--filter-characters=#", "main/"});
    ASSERT_TRUE(end.finished);
    ASSERT_EQ(end.code, 0) << end.err;

    std::string expected = "Database: MAIN\\\r\n\r\n" + Padded("Title", 61) + "Number Sorted\r\n" +
                           Padded("-----", 61) + "------ ------\r\n";
    int listed = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].newTitle.empty()) continue;
        ++listed;
        const std::string number = std::string(5, ' ') + std::to_string(i + 1);
        expected += Padded(cases[i].title, 61) + number + " " + number + "\r\nNew Title: " + cases[i].newTitle +
                    "\r\n\r\n";
    }
    expected += "\r\n" + std::to_string(listed) + " recipes would have their titles changed.\r\n"
                "0 recipes would get a new number.\r\n\r\n\r\n";
    const std::string preview = ReadWholeFile(scratch.path + "/out/PREVIEW.TXT");
    const std::size_t database = preview.find("Database: ");
    ASSERT_NE(database, std::string::npos) << preview;
    EXPECT_EQ(preview.substr(database), expected);
}

TEST(ReportEntries, CatTxtHoldsEachDatabasesSpilledEntriesOnceInDatabaseOrder) {
    // Each recipe loses four invalid categories: about 190 bytes of report
    // entry, so 8,000 of them fill more than the report's 1 MiB buffer.
    constexpr int Recipes = 8000;
    const std::vector<std::string> names = {"FIRST", "SECOND"};
    TestSupport::ScratchDirectory scratch;
    for (std::size_t d = 0; d < names.size(); ++d) {
        std::vector<DbFiles::IndexRecord> records = {MakeHeader(static_cast<std::uint32_t>(d))};
        for (int r = 1; r <= Recipes; ++r)
            records.push_back(MakeRecord(names[d] + " recipe " + std::to_string(r),
                                         {"Main dish", "Bogus one", "Bogus two", "Bogus three", "Bogus four"}, 0,
                                         static_cast<std::uint32_t>(r)));
        TestSupport::WriteIndex(scratch.path + "/" + names[d], records);
        TestSupport::WriteCategoryFile(scratch.path + "/" + names[d], {"Main dish"});
    }
    fs::create_directories(scratch.path + "/out");
    TestSupport::PipedEnd end = TestSupport::RunPiped(
        TestSupport::ProgramPath("tazorin"), scratch.path,
        {"-b", "-o", "out/", "--zap-categories", "--remove-invalid", "--no-change-subset", "--no-remove-duplicates",
         "--no-add-none", "first/", "second/"});
    ASSERT_TRUE(end.finished);
    ASSERT_EQ(end.code, 0) << end.err;

    // The recipe line of every entry (the one before "Old Categories: "):
    // title, number and database, in the order of the report.
    const std::string report = ReadWholeFile(scratch.path + "/out/CAT.TXT");
    const std::vector<std::string> lines = Lines(report);
    std::vector<std::string> entries;
    std::vector<std::size_t> entryBytes(names.size(), 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].rfind("Old Categories: ", 0) != 0) continue;
        const std::string& line = lines[i - 1];
        ASSERT_GT(line.size(), 68u) << line;
        const std::string database = line.substr(68);
        entries.push_back(Trimmed(line.substr(0, 61)) + " | " + Trimmed(line.substr(61, 6)) + " | " + database);
        for (std::size_t d = 0; d < names.size(); ++d)
            if (database == names[d] + "\\")
                entryBytes[d] += line.size() + lines[i].size() + lines[i + 1].size() + 3 * 2 + 2;
    }
    std::vector<std::string> expected;
    for (const std::string& name : names)
        for (int r = 1; r <= Recipes; ++r) {
            std::string number = std::to_string(r);
            if (r >= 1000) number.insert(number.size() - 3, ",");
            expected.push_back(name + " recipe " + std::to_string(r) + " | " + number + " | " + name + "\\");
        }
    std::size_t same = 0;
    while (same < entries.size() && same < expected.size() && entries[same] == expected[same]) ++same;
    EXPECT_TRUE(entries == expected) << entries.size() << " entries; the first unexpected one, number " << same + 1
                                     << ": " << (same < entries.size() ? entries[same] : "(none)");
    // Both databases' entries outgrew the buffer, so both went through the scratch file.
    for (std::size_t d = 0; d < names.size(); ++d) EXPECT_GT(entryBytes[d], std::size_t(1) << 20) << names[d];
    EXPECT_NE(report.find("\r\n16,000 recipes had their categories zapped.\r\n"), std::string::npos);
}

}  // namespace
