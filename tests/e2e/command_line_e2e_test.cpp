// The command line of the real programs: --help, --version and usage errors
// with no terminal and no file touched; batch runs with standard input and
// output not terminals, compared file for file with a run on the screens of
// the same databases; a batch run with a failing path; UTF-8 reports against
// iconv; a batch run stopped by Ctrl+C; and databases given to a start on
// the screens; paths given in their own spelling beside others of their name.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "checker/checker_setting_names.h"
#include "sorter/sorter_setting_names.h"
#include "tests/e2e/piped_run.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/run_through_screens.h"
#include "tests/support/batch_output.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "zapper/zapper_setting_names.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::MakeHeader;
using TestSupport::MakeRecord;
using TestSupport::PipedEnd;
using TestSupport::ReadWholeFile;

constexpr int Rows = 26;  // one more than the screen: the final cursor move does not scroll it

// Every regular file under a directory, by relative path, with its bytes.
// The catalogue of kept indexes records when each was replaced: two runs
// compared here replace at other moments, so its times are masked.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
    // Static, so that the pattern is compiled once although the tests take many snapshots.
    static const std::regex replacedAt("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        // Directories are passed over, so an empty directory made by a run does not show up in a
        // comparison.
        if (!entry.is_regular_file()) continue;
        std::string bytes = ReadWholeFile(entry.path().string());
        if (entry.path().filename() == "INDEX.GEN") bytes = std::regex_replace(bytes, replacedAt, "(replaced at)");
        // Relative names such as "SUB/INDEX.BAK" let trees under two different roots compare
        // equal.
        files[fs::relative(entry.path(), directory).string()] = bytes;
    }
    return files;
}

// The names come out in the map's sorted order, so two lists can be compared directly. The tests
// compare them before the contents because a failure then shows which file is extra or absent.
std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

// The lines of a batch run's standard error that are not its progress lines
// (batch_progress.h): what is left when the run reported nothing else.
std::string AllButProgress(const std::string& err, const std::string& program) {
    const char* const steps[] = {"building the work file from ", "sorting ", "saving the sorted titles list in ",
                                 "zapping categories in ", "listing recipes with no categories in ",
                                 "finding duplicates among "};
    std::string rest;
    std::size_t start = 0;
    // Goes from one newline to the next; after the last one, start stands on whatever text is
    // left.
    for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = err.substr(start, end - start);
        bool progress = false;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a test for a prefix such as "velmora: sorting ".
        for (const char* step : steps) progress = progress || line.rfind(program + ": " + step, 0) == 0;
        if (!progress) rest += line + "\n";
    }
    // A last line without a newline is kept even if it looks like progress, so output that was cut
    // short is not hidden. Text that ends in a newline adds nothing here.
    return rest + err.substr(start);
}

PipedEnd RunWithoutTerminal(const std::string& program, const std::string& directory, const std::vector<std::string>& arguments) {
    return TestSupport::RunPiped(TestSupport::ProgramPath(program), directory, arguments);
}

// One program's databases and saved settings, built in any directory.
struct Fixture {
    std::string program;
    std::string parameterFile;
    std::string optionsScreenText;        // shown once the options screen is drawn
    std::vector<std::string> options;     // the option lines as the program holds them
    std::vector<std::string> paths;       // the database paths as held, page 1 row 1 onward
    // Each name carries its field number counted from 1, while options is indexed from 0.
    std::vector<Shell::SettingName> names;
    std::vector<std::string> made;        // files a run of these settings makes
    // Makes the databases only; Build creates root before the call and adds the parameter file
    // after it.
    std::function<void(const std::string& root)> build;

    // Writes the option lines, the output path ".\", and then 90 database lines, empty where no
    // path is set, each ended by CR LF. With velmora's seven options that makes 7 + 1 + 90 = 98
    // lines.
    void WriteParameterFile(const std::string& root) const {
        std::string text;
        for (const std::string& option : options) text += option + "\r\n";
        text += ".\\\r\n";
        for (std::size_t entry = 0; entry < 90; ++entry) text += (entry < paths.size() ? paths[entry] : "") + "\r\n";
        TestSupport::WriteWholeFile(root + "/" + parameterFile, text);
    }

    // Without the parameter file a test can tell whether the program makes one itself, or can give
    // the settings as arguments instead.
    void Build(const std::string& root, bool withParameterFile = true) const {
        fs::create_directories(root);
        build(root);
        if (withParameterFile) WriteParameterFile(root);
    }

    // The settings and databases of the parameter file as arguments.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> arguments;
        for (const Shell::SettingName& name : names) {
            std::string value = options[name.field - 1];
            // Takes the padding off a character list, so "()#" with 12 blanks is passed as "()#".
            // A list of blanks only becomes empty, as npos + 1 is 0. One-letter values are left
            // alone.
            if (value.size() > 1) value.erase(value.find_last_not_of(' ') + 1);
            arguments.push_back("--" + name.longName + "=" + value);
        }
        for (const std::string& path : paths) {
            // The held form "SUB\" is given as "SUB/", the way a user would type it, so the
            // program has to convert it back for the two runs to agree.
            std::string typed = path;
            for (char& c : typed)
                if (c == '\\') c = '/';
            arguments.push_back(typed);
        }
        return arguments;
    }
};

// Real titles with the odd characters a collection holds: code page 437
// letters, box characters, "&", "~", double spaces, brackets.
std::vector<DbFiles::IndexRecord> Records(std::size_t first, std::size_t count, std::uint32_t seed) {
    // The result starts with a header record, then up to count samples from index first, then the
    // planted titles. Where the samples run out there are simply fewer records, with no error.
    const auto& samples = TestSupport::SampleRecipes();
    std::vector<DbFiles::IndexRecord> records = {MakeHeader(seed)};
    for (std::size_t i = first; i < first + count && i < samples.size(); ++i)
        records.push_back(MakeRecord(samples[i].title, samples[i].categories, i % 29 == 0 ? 30000 : 0,
                                     static_cast<std::uint32_t>(i)));
    // Some literals are split because a hex escape takes in all the hex digits that follow:
    // "\x82e" would be read as one number, while "\x82""e" is the byte 82 and then the letter e. A
    // new title with a, b, c, d, e, f or a digit after an escape needs the same split.
    const char* planted[] = {"Caf\x82 au Lait (Hot)", "Cr\x8Ame Br\x81l\x82""e", "Sweet & Sour  Pork",
                             "Bean~ Bacon and Ham Soup", "\xC9\xCD\xBB Boxed Cake \xC8\xCD\xBC",
                             "CAF\x90 AU LAIT  HOT", "Pi\xA4""a Colada #1", "Pi\xA4""a Colada #2"};
    // Switches after each planted title, so the first, third, fifth and seventh have no categories
    // and the others have two. Each database therefore holds both kinds.
    bool withCategories = false;
    for (const char* title : planted) {
        std::vector<std::string> categories;
        if (withCategories) categories = {"Drinks", "\x8E" "clairs"};
        records.push_back(MakeRecord(title, categories, 0, seed + static_cast<std::uint32_t>(records.size())));
        withCategories = !withCategories;
    }
    return records;
}

// Fills up with blanks on the right, and cuts a text longer than width. The option list needs the
// full 15 characters: "()#" gets 12 blanks.
std::string Padded(const std::string& text, std::size_t width) {
    std::string padded = text;
    padded.resize(width, ' ');
    return padded;
}

// Made once at the first call and kept to the end of the process, so references into it stay
// valid. The databases are not made here: the build functions run later, once for each directory a
// test asks for.
const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = {
        {"velmora", "VELM.PRM", "Filter out the following characters",
         {"Y", "Y", "Y", "N", "Y", "Y", Padded("()#", 15)}, {".\\", "SUB\\"}, Sorter::SorterSettingNames(),
         {"TITLES.TXT", "INDEX.BAK", "SUB/INDEX.BAK"},
         [](const std::string& root) {
             // Samples 250 to 299 go into both databases, and the planted titles do as well, so
             // the titles list has equal titles from different paths to put in order.
             TestSupport::WriteIndex(root, Records(0, 300, 1));
             TestSupport::WriteIndex(root + "/SUB", Records(250, 200, 2));
         }},
        {"tazorin", "TAZO.PRM", "categories in recipes ?", {"Y", "Y", "Y", "Y", "Y", "Y"},
         {".\\", "NOTAB\\", "P3\\"}, Zapper::ZapperSettingNames(),
         {"CAT.TXT", "NOCAT.TXT", "INDEX.BAK", "P3/INDEX.BAK"},
         [](const std::string& root) {
             // The first 60 sample categories serve as the table of two databases. NOTAB gets no
             // category file, and the list of files made has no backup for it.
             const std::vector<std::string> table(TestSupport::SampleCategories().begin(),
                                                  TestSupport::SampleCategories().begin() + 60);
             TestSupport::WriteIndex(root, Records(0, 300, 3));
             TestSupport::WriteCategoryFile(root, table);
             TestSupport::WriteIndex(root + "/NOTAB", Records(300, 100, 4));
             TestSupport::WriteIndex(root + "/P3", Records(400, 300, 5));
             TestSupport::WriteCategoryFile(root + "/P3", table);
         }},
        {"pondrel", "PONR.PRM", "of recipes ?", {"Y", "Y", "Y", "N", "Y", "N"}, {".\\", "SECOND\\", "THIRD\\"},
         Checker::CheckerSettingNames(), {"DUPES.TXT", "TITLES.TXT"},
         [](const std::string& root) {
             TestSupport::WriteIndex(root, Records(0, 400, 6));
             // The directory is "second" on disk but "SECOND\" in the settings, so this database
             // is found only if the program matches names without regard to letter case.
             TestSupport::WriteIndex(root + "/second", Records(350, 300, 7));
             TestSupport::WriteIndex(root + "/THIRD", Records(600, 200, 8));
         }},
    };
    return fixtures;
}

// A whole run on the screens: title screen, path screen, F5, options
// screen, Enter. Returns the summary rows as the batch run prints them.
std::string RunOnTheScreens(const Fixture& fixture, const std::string& directory) {
    return TestSupport::RunThroughScreens(fixture.program, directory, {}, fixture.optionsScreenText, Rows);
}

TEST(CommandLineEndToEnd, HelpVersionAndUsageErrorsTouchNoFile) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string outStart;  // what standard output begins with
        std::string err;       // standard error, %s for the program's name
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: %s [OPTION]... [DATABASE]...\n", ""},
        {{"-h", "--bogus"}, 0, "Usage: %s [OPTION]... [DATABASE]...\n", ""},
        {{"db/", "-h"}, 0, "Usage: %s [OPTION]... [DATABASE]...\n", ""},
        {{"--version"}, 0, "%s 1.00\n", ""},
        {{"-bV"}, 0, "%s 1.00\n", ""},
        {{"--bogus"}, 2, "", "%s: unrecognized option '--bogus'\nTry '%s --help'.\n"},
        {{"-b", "-z"}, 2, "", "%s: invalid option -- 'z'\nTry '%s --help'.\n"},
        {{"-o"}, 2, "", "%s: option requires an argument -- 'o'\nTry '%s --help'.\n"},
        {{"--utf8=Y"}, 2, "", "%s: option '--utf8' doesn't allow an argument\nTry '%s --help'.\n"},
    };
    // A bad value for a setting of each program.
    const std::map<std::string, std::vector<std::string>> badValues = {
        {"velmora", {"--filter-characters=ab", "%s: invalid character 'a' for '--filter-characters': only characters that are neither letters nor digits"}},
        {"tazorin", {"--zap-categories=2", "%s: invalid value '2' for '--zap-categories': give Y or N"}},
        {"pondrel", {"--keep-sorted-list=maybe", "%s: invalid value 'maybe' for '--keep-sorted-list': give Y or N"}},
    };
    auto named = [](std::string text, const std::string& program) {
        for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, program);
        return text;
    };
    for (const Fixture& fixture : Fixtures()) {
        TestSupport::ScratchDirectory scratch;
        fixture.Build(scratch.path, false);
        const auto before = Snapshot(scratch.path);
        std::vector<Case> all(std::begin(cases), std::end(cases));
        const auto& bad = badValues.at(fixture.program);
        all.push_back({{bad[0]}, 2, "", bad[1] + "\nTry '%s --help'.\n"});
        for (const Case& c : all) {
            SCOPED_TRACE(fixture.program + " " + c.arguments.front());
            PipedEnd end = RunWithoutTerminal(fixture.program, scratch.path, c.arguments);
            ASSERT_TRUE(end.finished);
            EXPECT_TRUE(end.exited);
            EXPECT_EQ(end.code, c.code);
            EXPECT_EQ(end.out.rfind(named(c.outStart, fixture.program), 0), 0u) << end.out;
            if (c.outStart.empty()) {
                EXPECT_EQ(end.out, "");
            }
            EXPECT_EQ(end.err, named(c.err, fixture.program));
            EXPECT_EQ(Names(Snapshot(scratch.path)), Names(before)) << "no file made";
            EXPECT_TRUE(Snapshot(scratch.path) == before) << "no file changed";
        }
    }
}

// A summary of the screens as a batch run prints it: each path in the form
// a shell takes ("OUT\\" is the directory out/, "NOTAB\\" is NOTAB/).
std::string AsABatchRunNamesPaths(std::string summary) {
    for (char& c : summary)
        if (c == '\\') c = '/';
    for (std::size_t at; (at = summary.find(" OUT/")) != std::string::npos;) summary.replace(at, 5, " out/");
    return summary;
}

TEST(CommandLineEndToEnd, BatchWritesTheSameFilesAsTheScreens) {
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.program);
        TestSupport::ScratchDirectory scratch;
        const std::string screens = scratch.path + "/screens";
        const std::string batch = scratch.path + "/batch";
        fixture.Build(screens);
        fixture.Build(batch);
        const std::string parameters = ReadWholeFile(batch + "/" + fixture.parameterFile);

        const std::string summary = RunOnTheScreens(fixture, screens);
        PipedEnd end = RunWithoutTerminal(fixture.program, batch, {"--batch"});
        ASSERT_TRUE(end.finished);
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.code, 0) << end.err;
        EXPECT_NE(end.err, "") << "a line per database and pass";
        EXPECT_EQ(AllButProgress(end.err, fixture.program), "");
        EXPECT_EQ(TestSupport::SettingsLineOf(end.out).rfind(fixture.program + ": settings: --", 0), 0u) << end.out;
        EXPECT_EQ(TestSupport::WithoutSortCounts(TestSupport::WithoutSettingsLine(end.out)),
                  AsABatchRunNamesPaths(summary));

        const auto written = Snapshot(batch);
        for (const std::string& name : fixture.made) EXPECT_TRUE(written.count(name)) << name;
        EXPECT_EQ(Names(written), Names(Snapshot(screens)));
        EXPECT_TRUE(written == Snapshot(screens)) << "the same bytes in every file";
        EXPECT_EQ(written.at(fixture.parameterFile), parameters);
    }
}

TEST(CommandLineEndToEnd, BatchFromArgumentsAloneLeavesNoParameterFile) {
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.program);
        TestSupport::ScratchDirectory scratch;
        const std::string screens = scratch.path + "/screens";
        const std::string batch = scratch.path + "/batch";
        fixture.Build(screens);
        fixture.Build(batch, false);
        const std::string summary = RunOnTheScreens(fixture, screens);
        std::vector<std::string> arguments = fixture.Arguments();
        arguments.insert(arguments.begin(), {"-bo", "./"});
        PipedEnd end = RunWithoutTerminal(fixture.program, batch, arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, 0) << end.err;
        EXPECT_EQ(TestSupport::WithoutSortCounts(TestSupport::WithoutSettingsLine(end.out)),
                  AsABatchRunNamesPaths(summary));
        auto expected = Snapshot(screens);
        expected.erase(fixture.parameterFile);
        EXPECT_EQ(Names(Snapshot(batch)), Names(expected));
        EXPECT_TRUE(Snapshot(batch) == expected);
    }
}

TEST(CommandLineEndToEnd, BatchWithAFailingPathChangesNothing) {
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.program);
        TestSupport::ScratchDirectory scratch;
        fixture.Build(scratch.path);
        const auto before = Snapshot(scratch.path);
        std::vector<std::string> arguments = {"-b"};
        for (const std::string& path : fixture.paths) arguments.push_back(path);
        arguments.push_back("/no/such/place");
        PipedEnd end = RunWithoutTerminal(fixture.program, scratch.path, arguments);
        ASSERT_TRUE(end.finished);
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.code, 1);
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(end.err, fixture.program + ": database " + std::to_string(fixture.paths.size() + 1) +
                               " \"/no/such/place/\": [Path not found]\n");
        EXPECT_TRUE(Snapshot(scratch.path) == before);
    }
}

// Directories and indexes whose names differ only in letter case, beside
// the working directory: a path given on the command line finds its own
// spelling first, else its one entry in any case; a name that stands for two
// entries refuses the run, naming both, and changes nothing; an index found
// in lower case is rewritten under that name.
TEST(CommandLineEndToEnd, PathsAreLookedUpAsTheyWereSpelled) {
    struct Case {
        std::string program;
        std::string argument;
        std::string rewritten;  // the directory whose index the run replaces; "" when refused
        std::string err;        // the refusal
    };
    const Case cases[] = {
        {"velmora", "../db/", "db", ""},
        {"velmora", "../DB", "DB", ""},
        {"tazorin", "../db", "db", ""},
        {"velmora", "../Lower/", "lower", ""},
        {"velmora", "../Db/", "", "velmora: database 1 \"../Db/\": [Two names: DB and db]\n"},
        {"tazorin", "../two/", "", "tazorin: database 1 \"../two/\": [Two names: INDEX.MME and index.mme]\n"},
        {"pondrel", "../DB/", "", ""},
        // Met during the run: the error and its cause.
        {"tazorin", "../cats", "",
         "tazorin: error 75: Path / File access error, section 3100, file ../cats/CATFILE.MME: Its name stands for "
         "two files that differ only in case: neither was used.\n"},
    };
    const std::vector<std::string> categories = {"Soups", "Pies"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.argument);
        TestSupport::ScratchDirectory scratch;
        fs::create_directories(scratch.path + "/work");
        for (const char* directory : {"db", "DB", "two", "lower", "cats"}) {
            TestSupport::WriteIndex(scratch.path + "/" + directory,
                                    {MakeHeader(), MakeRecord("Pie", {"Pies"}), MakeRecord("Apple soup", {"Soup"})});
            TestSupport::WriteCategoryFile(scratch.path + "/" + directory, categories);
        }
        fs::copy_file(scratch.path + "/two/INDEX.MME", scratch.path + "/two/index.mme");
        fs::rename(scratch.path + "/lower/INDEX.MME", scratch.path + "/lower/index.mme");
        fs::copy_file(scratch.path + "/cats/CATFILE.MME", scratch.path + "/cats/catfile.mme");
        const auto before = Snapshot(scratch.path);
        PipedEnd end = RunWithoutTerminal(c.program, scratch.path + "/work", {"-b", c.argument});
        ASSERT_TRUE(end.finished);
        EXPECT_EQ(end.code, c.err.empty() ? 0 : 1) << end.err;
        if (!c.err.empty()) {
            EXPECT_EQ(AllButProgress(end.err, c.program), c.err);
        }
        // Only the directory named changed (none when refused), and its index kept its name.
        auto after = Snapshot(scratch.path);
        for (const auto& [name, bytes] : before) {
            const bool inRewritten = !c.rewritten.empty() && name.rfind(c.rewritten + "/", 0) == 0;
            if (name.rfind("work/", 0) == 0) continue;
            if (!inRewritten) {
                EXPECT_EQ(after.at(name), bytes) << name;
            }
        }
        if (c.rewritten.empty()) {
            for (const auto& [name, bytes] : after)
                EXPECT_TRUE(name.rfind("work/", 0) == 0 || before.count(name)) << "nothing left: " << name;
            continue;
        }
        const std::string index = c.rewritten + (c.rewritten == "lower" ? "/index.mme" : "/INDEX.MME");
        ASSERT_TRUE(after.count(index)) << index;
        EXPECT_NE(after.at(index), before.at(index)) << index;
        EXPECT_TRUE(after.count(c.rewritten + "/INDEX.BAK"));
        if (c.rewritten == "lower") {
            EXPECT_FALSE(after.count("lower/INDEX.MME")) << "no second name beside index.mme";
        }
    }
}

// Runs each program twice, with and without --utf8, and converts the UTF-8 reports back with
// iconv. This checks the encoding against an independent converter and not against the program's
// own tables.
TEST(CommandLineEndToEnd, Utf8ReportsGoBackThroughIconvToTheDefaultOnes) {
    const char* const reports[] = {"TITLES.TXT", "CAT.TXT", "NOCAT.TXT", "DUPES.TXT"};
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.program);
        TestSupport::ScratchDirectory scratch;
        const std::string plain = scratch.path + "/plain";
        const std::string utf8 = scratch.path + "/utf8";
        fixture.Build(plain);
        fixture.Build(utf8);
        ASSERT_EQ(RunWithoutTerminal(fixture.program, plain, {"-b"}).code, 0);
        PipedEnd end = RunWithoutTerminal(fixture.program, utf8, {"-b", "--utf8"});
        ASSERT_EQ(end.code, 0) << end.err;
        auto inPlain = Snapshot(plain);
        auto inUtf8 = Snapshot(utf8);
        EXPECT_EQ(Names(inUtf8), Names(inPlain));
        int converted = 0;
        for (const char* report : reports) {
            // No program makes all four reports, so the ones that are absent are passed over.
            if (!inPlain.count(report)) continue;
            SCOPED_TRACE(report);
            ++converted;
            EXPECT_NE(inUtf8[report], inPlain[report]) << "the fixture's titles hold code page 437 letters";
            PipedEnd back = TestSupport::RunPiped("/usr/bin/iconv", utf8, {"-f", "UTF-8", "-t", "CP437", report});
            EXPECT_EQ(back.code, 0) << back.err;
            EXPECT_TRUE(back.out == inPlain[report]) << "iconv gives back the code page 437 report";
            // A report that has been compared is taken out of both maps, which leaves the files
            // that --utf8 must not affect for the exact comparison after the loop.
            inPlain.erase(report);
            inUtf8.erase(report);
        }
        // Without this the test would pass even if no report had been found and the loop had
        // skipped them all.
        EXPECT_GE(converted, 1);
        EXPECT_TRUE(inUtf8 == inPlain) << "indexes and every other file as without --utf8";
    }
}

// Waits (up to timeoutSeconds) for a file of the given name to be created in
// the directory watched by the inotify descriptor.
bool WaitForCreation(int watcher, const std::string& name, double timeoutSeconds) {
    // The events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    // Each turn waits at most 100 ms, so 60 seconds allow 600 turns. A turn that brings other
    // events counts as well, so the wait can end somewhat sooner in a busy directory.
    for (int waits = 0; waits < static_cast<int>(timeoutSeconds * 10); ++waits) {
        pollfd ready{watcher, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        ssize_t got = ::read(watcher, buffer, sizeof buffer);
        // One read can return several events of different lengths. Each is a fixed part followed
        // by len bytes of name, padding included, so the sum of the two leads to the next event. A
        // failed read skips the loop.
        for (ssize_t at = 0; got > 0 && at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// Ctrl+C while a batch run writes the sorted index: it ends by the signal as
// a run on the screens does, with no INDEX.NEW left and a complete index in
// place (the old one, or the new one with the old one as the backup).
TEST(CommandLineEndToEnd, BatchStoppedByASignalLeavesTheDatabaseWhole) {
    TestSupport::ScratchDirectory scratch;
    std::vector<DbFiles::IndexRecord> records = {MakeHeader()};
    const auto& samples = TestSupport::SampleRecipes();
    for (int i = 0; i < 150000; ++i)
        records.push_back(MakeRecord(samples[i % samples.size()].title, {}, 0, static_cast<std::uint32_t>(i)));
    TestSupport::WriteIndex(scratch.path + "/DB", records);
    const std::string original = ReadWholeFile("DB/INDEX.MME");

    int watcher = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, (scratch.path + "/DB").c_str(), IN_CREATE), 0);
    TestSupport::PipedProgram running =
        TestSupport::StartPiped(TestSupport::ProgramPath("velmora"), scratch.path, {"-b", "db/"});
    ASSERT_GE(running.pid, 0);
    const bool rewriting = WaitForCreation(watcher, "INDEX.NEW", 60);
    ::close(watcher);
    ::kill(running.pid, SIGINT);
    PipedEnd end = TestSupport::FinishPiped(running);
    ASSERT_TRUE(rewriting) << "no INDEX.NEW was made";
    ASSERT_TRUE(end.finished);
    EXPECT_TRUE(end.signalled && end.signalNumber == SIGINT) << end.code << " " << end.err;
    EXPECT_EQ(TestSupport::WithoutSettingsLine(end.out), "");
    EXPECT_FALSE(TestSupport::FileExists("DB/INDEX.NEW"));
    if (TestSupport::FileExists("DB/INDEX.BAK")) {
        EXPECT_TRUE(ReadWholeFile("DB/INDEX.BAK") == original);
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME").size(), original.size());
    } else {
        EXPECT_TRUE(ReadWholeFile("DB/INDEX.MME") == original);
    }
    EXPECT_FALSE(TestSupport::FileExists("TMP001.TXT"));
    EXPECT_FALSE(TestSupport::FileExists("VELM.PRM"));
}

// Starts on the screens with two databases and one setting as arguments, and reads the parameter
// file twice: at the title screen, where it must not hold them yet, and after the program has
// ended, where it must.
TEST(CommandLineEndToEnd, DatabasesGivenToTheScreensAreSavedOnlyWhenTheProgramSaves) {
    TestSupport::ScratchDirectory scratch;
    TestSupport::WriteIndex(scratch.path + "/main", Records(0, 20, 1));
    TestSupport::WriteIndex(scratch.path + "/baking", Records(20, 20, 2));
    TestSupport::PtyTerminal terminal;
    ASSERT_TRUE(TestSupport::StartProgram(terminal, TestSupport::ProgramPath("velmora"), scratch.path,
                                          {"main/", "baking", "--keep-sorted-list"}, Rows));
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "Press any key")) << TestSupport::ScreenText(terminal);
    EXPECT_EQ(ReadWholeFile("VELM.PRM").find("MAIN"), std::string::npos) << "start-up wrote the defaults";
    TestSupport::SendKeys(terminal, " ");
    ASSERT_TRUE(TestSupport::WaitForText(terminal, "<F5>")) << TestSupport::ScreenText(terminal);
    // The key text can appear before the rest of the screen is drawn, so the rows are read once
    // output has stopped.
    TestSupport::WaitForQuiet(terminal);
    // The 24 characters are 18 of label, 5 of "MAIN\" and one blank, which shows that the path
    // ends there. For "BAKING\" in the next row the count is 26.
    EXPECT_EQ(TestSupport::RowBytes(terminal, 9).substr(5, 24), "Database File  1: MAIN\\ ");
    EXPECT_EQ(TestSupport::RowBytes(terminal, 10).substr(5, 26), "Database File  2: BAKING\\ ");
    TestSupport::SendKeys(terminal, "\x1B");
    TestSupport::ProgramEnd end = TestSupport::WaitForExit(terminal);
    ASSERT_TRUE(end.exited) << TestSupport::ScreenText(terminal);
    EXPECT_EQ(end.code, 0);
    const std::string saved = ReadWholeFile("VELM.PRM");
    // The first line is the sorted list setting, which is N by default, so this Y can only come
    // from --keep-sorted-list.
    EXPECT_EQ(saved.substr(0, 3), "Y\r\n");
    // The output path comes first, then the two databases in the order given, then an empty line:
    // nothing was added as a third path.
    EXPECT_NE(saved.find("\r\n.\\\r\nMAIN\\\r\nBAKING\\\r\n\r\n"), std::string::npos) << saved;
}

}  // namespace
