// The generation catalogue's names and lines, and the history lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbfiles/generation_catalogue.h"
#include "platform/run_time_error.h"
#include "shell/generation_history.h"
#include "tests/support/scratch_directory.h"

namespace {

using DbFiles::CatalogueEntry;
using Platform::LocalDateTime;

// Sequence 0 is the original and has a name of its own; from 1 on the number is (sequence - 1) %
// 999 + 1. So 1998 gives 1997 % 999 + 1 = 999 and 2000 gives 2, and no generation is ever named
// INDEX.000. Sequences 999 apart share a file name, which is why a catalogue line carries the full
// sequence as well as the name.
TEST(GenerationCatalogue, FileNamesGoRoundAfter999) {
    const std::pair<long long, const char*> cases[] = {
        {0, "INDEX.ORG"}, {1, "INDEX.001"}, {42, "INDEX.042"}, {999, "INDEX.999"}, {1000, "INDEX.001"}, {1998, "INDEX.999"}, {2000, "INDEX.002"},
    };
    for (const auto& [sequence, name] : cases) EXPECT_EQ(DbFiles::GenerationFileName(sequence), name) << sequence;
}

TEST(GenerationCatalogue, LinesAsWrittenReadBack) {
    // The cases hold the edges of the form: a second of 60, which must be taken, a program name
    // with a space in it, since the program is all the rest of the line, and a sequence whose file
    // number has gone round.
    const CatalogueEntry entries[] = {
        {0, {2024, 3, 1, 9, 12, 44}, "velmora"},
        {7, {2024, 12, 31, 23, 59, 60}, "tazorin (restore)"},
        {1000, {1999, 1, 2, 0, 0, 0}, "velmora"},
    };
    const char* lines[] = {
        "0 INDEX.ORG 2024-03-01 09:12:44 velmora",
        "7 INDEX.007 2024-12-31 23:59:60 tazorin (restore)",
        "1000 INDEX.001 1999-01-02 00:00:00 velmora",
    };
    // Both directions are checked against the same literal text, so a change of format made alike
    // in writer and reader still fails here.
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        EXPECT_EQ(DbFiles::FormatCatalogueLine(entries[i]), lines[i]);
        EXPECT_EQ(DbFiles::ParseCatalogueLine(lines[i]), entries[i]) << lines[i];
    }
}

TEST(GenerationCatalogue, OtherLinesArePassedOver) {
    // The reader takes only what the writer could have written: the name must be the one worked
    // out from the sequence, in upper case, with single spaces and no leading zero. The long
    // program name has 41 characters, one over the 40 allowed.
    const char* lines[] = {
        "",
        "7 INDEX.MME 2024-03-01 09:12:44 velmora",       // a name that is not the generation's
        "7 INDEX.008 2024-03-01 09:12:44 velmora",
        "0 INDEX.001 2024-03-01 09:12:44 velmora",
        "1 ..\\INDEX.001 2024-03-01 09:12:44 velmora",
        "07 INDEX.007 2024-03-01 09:12:44 velmora",      // not as written
        "-1 INDEX.ORG 2024-03-01 09:12:44 velmora",
        "1234567890123 INDEX.001 2024-03-01 09:12:44 velmora",
        "7 INDEX.007 2024-13-01 09:12:44 velmora",       // out of range
        "7 INDEX.007 2024-03-00 09:12:44 velmora",
        "7 INDEX.007 2024-03-01 24:00:00 velmora",
        "7 INDEX.007 2024-03-01 09:60:00 velmora",
        "7 INDEX.007 2024/03/01 09:12:44 velmora",
        "7 INDEX.007 2024-03-01 09:12:44",                // no program
        "7 INDEX.007 2024-03-01 09:12:44 ",
        "7 INDEX.007 2024-03-01 09:12:44 12345678901234567890123456789012345678901",
        "7  INDEX.007 2024-03-01 09:12:44 velmora",
        "7 index.007 2024-03-01 09:12:44 velmora",
    };
    // A line that is refused gives an empty result, not an exception, so one bad line cannot stop
    // the reading of the others.
    for (const char* line : lines) EXPECT_FALSE(DbFiles::ParseCatalogueLine(line)) << line;
}

// The reader takes every sequence the writer writes, and the writer writes
// none the reader does not take.
TEST(GenerationCatalogue, ReaderAndWriterAgreeOnEverySequence) {
    const long long sequences[] = {0, 1, 999, 1000, 123456789012, DbFiles::MaxSequence - 1, DbFiles::MaxSequence};
    for (const long long sequence : sequences) {
        const CatalogueEntry entry{sequence, {2024, 3, 1, 9, 12, 44}, "velmora"};
        const std::string line = DbFiles::FormatCatalogueLine(entry);
        EXPECT_EQ(DbFiles::ParseCatalogueLine(line), entry) << line;
    }
    EXPECT_EQ(DbFiles::FormatCatalogueLine({DbFiles::MaxSequence, {2024, 3, 1, 9, 12, 44}, "velmora"}),
              "999999999999 INDEX.999 2024-03-01 09:12:44 velmora");
    // The writer throws just outside its range, at both ends. The error starts at 0, so a call
    // that does not throw fails the comparison too.
    for (const long long sequence : {DbFiles::MaxSequence + 1, -1LL}) {
        int error = 0;
        try {
            DbFiles::FormatCatalogueLine({sequence, {2024, 3, 1, 9, 12, 44}, "velmora"});
        } catch (const Platform::RunTimeError& failure) {
            error = failure.number;
        }
        EXPECT_EQ(error, Platform::ErrorInternal) << sequence;
    }
    // The name does fit this sequence, as 999999999999 % 999 + 1 = 1, so the line can be refused
    // only for the size of its number.
    EXPECT_FALSE(DbFiles::ParseCatalogueLine("1000000000000 INDEX.001 2024-03-01 09:12:44 velmora"));
}

// Lines that cannot be read are told with their place, and written again as
// they stand after the others.
TEST(GenerationCatalogue, LinesNotReadAreToldAndKept) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteWholeFile("INDEX.GEN",
                                "0 INDEX.ORG 2024-03-01 09:12:44 velmora\r\n"
                                "1000000000000 INDEX.001 2024-03-02 10:00:00 velmora\r\n"
                                "\r\n"
                                "2 INDEX.002 2024-03-03 10:00:00 tazorin\n"
                                "nonsense\r\n");
    const Platform::Directory directory = Platform::OpenDirectory(".\\");
    const DbFiles::CatalogueLines lines = DbFiles::ReadCatalogueLines(directory);
    const std::vector<CatalogueEntry> entries = {{0, {2024, 3, 1, 9, 12, 44}, "velmora"}, {2, {2024, 3, 3, 10, 0, 0}, "tazorin"}};
    EXPECT_EQ(lines.entries, entries);
    const std::vector<DbFiles::UnreadLine> unread = {{2, "1000000000000 INDEX.001 2024-03-02 10:00:00 velmora"}, {5, "nonsense"}};
    EXPECT_EQ(lines.unread, unread);
    // Writing back with one entry dropped shows the order: entries first, then the unread lines in
    // their old order, each with a CRLF end. The empty line is gone.
    DbFiles::WriteCatalogue(directory, {entries[1]}, lines.unread);
    EXPECT_EQ(TestSupport::ReadWholeFile("INDEX.GEN"),
              "2 INDEX.002 2024-03-03 10:00:00 tazorin\r\n"
              "1000000000000 INDEX.001 2024-03-02 10:00:00 velmora\r\n"
              "nonsense\r\n");

    // A catalogue longer than what is read: the line cut off is not read.
    std::string text;
    while (text.size() < 64 * 1024) text += "1 INDEX.001 2024-03-02 10:00:00 velmora\r\n";
    TestSupport::WriteWholeFile("INDEX.GEN", text);
    const DbFiles::CatalogueLines cut = DbFiles::ReadCatalogueLines(directory);
    ASSERT_EQ(cut.unread.size(), 1u);
    EXPECT_EQ(cut.unread[0].lineNumber, static_cast<int>(cut.entries.size()) + 1);
    EXPECT_EQ(cut.unread[0].text, text.substr(cut.entries.size() * 41, 64 * 1024 - cut.entries.size() * 41));
}

TEST(GenerationCatalogue, ProgramNamesStayPrintableAndShort) {
    // The escape, CR and LF each become "?", so the name can neither break the line nor send codes
    // to a terminal. The first 13 characters leave room for 27 of the 40 x's, as the name is cut
    // at 40.
    CatalogueEntry entry{3, {2024, 3, 1, 9, 12, 44}, std::string("vel\x1b[2Jmora\r\n", 13) + std::string(40, 'x')};
    const std::string line = DbFiles::FormatCatalogueLine(entry);
    EXPECT_EQ(line, "3 INDEX.003 2024-03-01 09:12:44 vel?[2Jmora??" + std::string(27, 'x'));
    // The reader replaces control characters as well, for a catalogue changed by hand. The literal
    // is in two parts because "b" is a hex digit and would otherwise join the \x07 escape.
    EXPECT_EQ(DbFiles::ParseCatalogueLine("3 INDEX.003 2024-03-01 09:12:44 a\x07" "b")->program, "a?b");
}

TEST(GenerationCatalogue, WrittenWholeAndReadBackPassingOverStrangeLines) {
    TestSupport::ScratchDirectory scratch;
    // A directory without a catalogue reads as an empty one, not as an error.
    EXPECT_TRUE(DbFiles::ReadCatalogue(Platform::OpenDirectory(".\\")).empty());
    const std::vector<CatalogueEntry> entries = {
        {0, {2024, 3, 1, 9, 12, 44}, "velmora"}, {1, {2024, 3, 2, 10, 0, 0}, "tazorin"}};
    DbFiles::WriteCatalogue(Platform::OpenDirectory(".\\"), entries);
    EXPECT_EQ(TestSupport::ReadWholeFile("INDEX.GEN"),
              "0 INDEX.ORG 2024-03-01 09:12:44 velmora\r\n1 INDEX.001 2024-03-02 10:00:00 tazorin\r\n");
    EXPECT_FALSE(TestSupport::FileExists("INDEX.GNW"));
    EXPECT_EQ(DbFiles::ReadCatalogue(Platform::OpenDirectory(".\\")), entries);

    // Written by hand: LF line ends, a stray line, a last line without an end,
    // and the file under another spelling.
    std::filesystem::remove("INDEX.GEN");
    TestSupport::WriteWholeFile("index.gen",
                                "0 INDEX.ORG 2024-03-01 09:12:44 velmora\nnonsense\n1 INDEX.001 2024-03-02 10:00:00 tazorin");
    EXPECT_EQ(DbFiles::ReadCatalogue(Platform::OpenDirectory(".\\")), entries);
    // The catalogue is replaced under the spelling found on disk. A second file INDEX.GEN beside
    // index.gen would leave two catalogues on a host that tells case apart.
    DbFiles::WriteCatalogue(Platform::OpenDirectory(".\\"), {entries[1]});
    EXPECT_EQ(TestSupport::ReadWholeFile("index.gen"), "1 INDEX.001 2024-03-02 10:00:00 tazorin\r\n");
    EXPECT_FALSE(TestSupport::FileExists("INDEX.GEN"));
}

TEST(GenerationHistory, OneLinePerGeneration) {
    DbFiles::KeptGeneration newest{1, false, "INDEX.007", true, {2024, 3, 9, 18, 30, 5}, "tazorin", 63400634, 100000};
    DbFiles::KeptGeneration restored{2, false, "INDEX.006", true, {2024, 3, 8, 7, 1, 2}, "velmora (restore)", 634 * 3, 2};
    DbFiles::KeptGeneration original{12, true, "INDEX.ORG", true, {2024, 3, 1, 9, 12, 44}, "velmora", 634, 0};
    DbFiles::KeptGeneration unrecorded{100, true, "INDEX.ORG", false, {}, "", 634000634, 999999};
    // Column widths are minimums: a count of 13 characters and a size of 17 are printed whole and
    // push what follows to the right.
    DbFiles::KeptGeneration longName{3, false, "INDEX.999", true, {2024, 3, 1, 9, 12, 44}, std::string(24, 'p'), 1500000000000, 2365930599};
    const std::pair<DbFiles::KeptGeneration, const char*> cases[] = {
        {newest, "  1  2024-03-09 18:30:05  tazorin                 100,000 recipes   63,400,634 bytes  INDEX.007"},
        {restored, "  2  2024-03-08 07:01:02  velmora (restore)             2 recipes        1,902 bytes  INDEX.006"},
        {original, " 12  2024-03-01 09:12:44  velmora                       0 recipes          634 bytes  INDEX.ORG  original"},
        {unrecorded, "100  (date not recorded)  -                       999,999 recipes  634,000,634 bytes  INDEX.ORG  original"},
        {longName, "  3  2024-03-01 09:12:44  pppppppppppppppppppppppp  2,365,930,599 recipes  1,500,000,000,000 bytes  INDEX.999"},
    };
    for (const auto& [generation, line] : cases) EXPECT_EQ(Shell::FormatHistoryLine(generation), line);
    // Only the line's place is shown, not its text.
    EXPECT_EQ(Shell::FormatUnreadHistoryLine({3, "nonsense"}),
              "  -  (line not readable)  -                     line 3 of INDEX.GEN");
}

// The heading names each column over its values; the index in use comes
// first, without a number.
TEST(GenerationHistory, AHeadingAndTheIndexInUseComeFirst) {
    const std::string heading = Shell::HistoryHeading();
    EXPECT_EQ(heading, "  N  REPLACED             BY                      RECIPES                BYTES        FILE");
    const struct {
        std::int64_t size;
        const char* line;
    } cases[] = {
        {634 * 4, "  -  (in use)             -                             3 recipes        2,536 bytes  INDEX.MME  current"},
        {634, "  -  (in use)             -                             0 recipes          634 bytes  INDEX.MME  current"},
        {0, "  -  (in use)             -                             0 recipes            0 bytes  INDEX.MME  current"},
    };
    // The count is worked out from the size alone: records of 634 bytes, less one for the header,
    // so 2536 / 634 - 1 = 3. An empty file must give 0, not -1.
    for (const auto& c : cases) EXPECT_EQ(Shell::FormatCurrentHistoryLine(c.size), c.line);
    const std::string line = Shell::FormatHistoryLine(
        {1, false, "INDEX.007", true, {2024, 3, 9, 18, 30, 5}, "tazorin", 63400634, 100000});
    // The left-aligned columns must start where their values start. The column is made a
    // std::string because == on two char pointers would compare addresses.
    for (const char* column : {"REPLACED", "BY", "FILE"})
        EXPECT_EQ(heading.find(column), line.find(std::string(column) == "REPLACED" ? "2024" : std::string(column) == "BY" ? "tazorin" : "INDEX.007"))
            << column;
    // Adding the length of the word gives the place just after its last letter, which must be just
    // after the last digit: 50 + 7 = 57 here, and 73 + 5 = 78 for the bytes.
    EXPECT_EQ(heading.find("RECIPES") + 7, line.find(" recipes")) << "right-aligned over the count";
    EXPECT_EQ(heading.find("BYTES") + 5, line.find(" bytes")) << "right-aligned over the size";
}

}  // namespace
