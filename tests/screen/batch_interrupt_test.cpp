// A batch run stopped by a signal: in a forked child, the signal's mark is
// set at a known file call of the run (as the handler sets it when the
// signal comes). The child ends by that signal, leaves no INDEX.NEW and no
// work file, and its last line on standard error says which databases were
// rewritten before it stopped, which is what the indexes on disk show.
#include "shell/batch_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/signals.h"
#include "shell/flow.h"
#include "shell/given_path.h"
#include "tests/screen/shell_screen_helpers.h"
#include "tests/support/batch_output.h"
#include "tests/support/fixtures.h"

namespace {

using namespace ShellTest;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct ChildEnd {
    bool signalled = false;
    int signalNumber = 0;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The call the mark is set at: the count-th call of the kind on a file whose
// path ends in file.
struct MarkedCall {
    Platform::FileCall call;
    const char* file;
    int count = 1;
};

// RunProgram in a forked child with line.batch set; the mark of signalNumber
// is set at the marked call.
ChildEnd RunMarked(const Shell::ProgramProfile& profile, Shell::CommandLine line, MarkedCall marked,
                   int signalNumber) {
    line.batch = true;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open("CHILD.OUT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open("CHILD.ERR", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        int seen = 0;
        Platform::SetFaultHook([=](Platform::FileCall call, const std::string& path) mutable {
            if (call == marked.call && EndsWith(path, marked.file) && ++seen == marked.count)
                Platform::SetInterruptRequested(signalNumber);
            return 0;
        });
        ::_exit(Shell::RunProgram(profile, line));
    }
    ChildEnd end;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return end;
    end.signalled = WIFSIGNALED(status);
    end.signalNumber = end.signalled ? WTERMSIG(status) : 0;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.out = TestSupport::WithoutSettingsLine(ReadWholeFile("CHILD.OUT"));
    end.err = ReadWholeFile("CHILD.ERR");
    std::remove("CHILD.OUT");
    std::remove("CHILD.ERR");
    return end;
}

// The last line of a text of lines ended by "\n".
std::string LastLine(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t end = text.rfind('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
}

TEST(BatchInterrupt, TheLastLineNamesTheDatabasesRewrittenBeforeTheSignal) {
    const struct {
        const char* name;
        ProgramKind program;
        Shell::CommandLine line;
        MarkedCall marked;
        int signalNumber;
        std::vector<bool> rewritten;  // A\ and B\ rewritten by the end
        const char* expected;
    } cases[] = {
        {"while the first database is written", ProgramKind::Velmora, {.databases = {"a", "b"}},
         {Platform::FileCall::Write, "A/INDEX.NEW"}, SIGTERM, {false, false},
         "velmora: interrupted; the databases are as they were"},
        {"while the second database is written", ProgramKind::Velmora, {.databases = {"a", "b"}},
         {Platform::FileCall::Write, "B/INDEX.NEW"}, SIGHUP, {true, false},
         "velmora: interrupted; \"a/\" was rewritten, the other databases are as they were"},
        {"while the title list is written", ProgramKind::Velmora,
         {.databases = {"a", "b"}, .settings = {{1, "Y"}}}, {Platform::FileCall::Open, "TITLES.TXT"}, SIGINT,
         {true, true}, "velmora: interrupted; \"a/\" and \"b/\" were rewritten"},
        {"in a preview", ProgramKind::Velmora, {.databases = {"a", "b"}, .preview = true},
         {Platform::FileCall::Open, "PREVIEW.TXT"}, SIGINT, {false, false},
         "velmora: interrupted; the databases are as they were"},
        {"while duplicates are found", ProgramKind::Pondrel, {.databases = {"a", "b"}},
         {Platform::FileCall::Open, "DUPES.TXT"}, SIGTERM, {false, false}, "pondrel: interrupted; the databases are as they were"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchDirectory scratch;
        std::vector<std::string> before;
        for (const char* database : {"A", "B"}) {
            TestSupport::WriteIndex(scratch.path + "/" + database,
                                    {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {}),
                                     TestSupport::MakeRecord("Cake", {}), TestSupport::MakeRecord("Apple", {})});
            before.push_back(ReadWholeFile(std::string(database) + "/INDEX.MME"));
        }
        const ChildEnd end = RunMarked(ProfileOf(c.program), c.line, c.marked, c.signalNumber);
        EXPECT_TRUE(end.signalled && end.signalNumber == c.signalNumber)
            << "status " << end.exitCode << ", signal " << end.signalNumber << "\n" << end.err;
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(LastLine(end.err), c.expected) << end.err;
        EXPECT_EQ(ReadWholeFile("A/INDEX.MME") != before[0], c.rewritten[0]);
        EXPECT_EQ(ReadWholeFile("B/INDEX.MME") != before[1], c.rewritten[1]);
        for (const char* left : {"A/INDEX.NEW", "B/INDEX.NEW", "TMP001.TXT", "TMP001.SRT"})
            EXPECT_FALSE(FileExists(left)) << left;
    }
}

// A signal that comes after the last record of the run, while the work file
// is removed: the run is complete and its summary printed, and the program
// still ends by the signal, saying that every database was rewritten.
TEST(BatchInterrupt, ASignalAfterTheLastRecordStillEndsTheProgramByIt) {
    TestSupport::ScratchDirectory scratch;
    for (const char* database : {"A", "B"})
        TestSupport::WriteIndex(scratch.path + "/" + database,
                                {TestSupport::MakeHeader(), TestSupport::MakeRecord("Pie", {}),
                                 TestSupport::MakeRecord("Cake", {})});
    const ChildEnd end = RunMarked(ProfileOf(ProgramKind::Velmora), {.databases = {"a", "b"}},
                                   {Platform::FileCall::Delete, "TMP001.SRT", 2}, SIGTERM);
    EXPECT_TRUE(end.signalled && end.signalNumber == SIGTERM) << end.exitCode;
    EXPECT_EQ(end.out,
              "Your database(s) have been sorted and filtered.\n"
              "0 recipes had their titles changed.\n"
              "4 recipes got a new number.\n");
    EXPECT_EQ(LastLine(end.err), "velmora: interrupted; \"a/\" and \"b/\" were rewritten") << end.err;
    EXPECT_FALSE(FileExists("TMP001.SRT"));
}

TEST(BatchInterrupt, InterruptedTextNamesTheRewrittenDatabases) {
    const Shell::ProgramProfile& tazorin = ProfileOf(ProgramKind::Tazorin);
    const struct {
        std::vector<std::string> rewritten;
        std::size_t databases;
        const char* expected;
    } cases[] = {
        {{}, 3, "tazorin: interrupted; the databases are as they were"},
        {{}, 0, "tazorin: interrupted; the databases are as they were"},
        {{"MAIN\\"}, 1, "tazorin: interrupted; \"MAIN/\" was rewritten"},
        {{"MAIN\\"}, 2, "tazorin: interrupted; \"MAIN/\" was rewritten, the other databases are as they were"},
        {{".\\", "C:\\MM\\", "2024\\"}, 4,
         "tazorin: interrupted; \"./\", \"/MM/\" and \"2024/\" were rewritten, the other databases are as they "
         "were"},
    };
    // Entries no command line gave: named in their host form.
    Shell::NoteGivenPaths({});
    for (const auto& c : cases)
        EXPECT_EQ(Shell::InterruptedText(tazorin, c.rewritten, c.databases), c.expected);
}

// The look before the run: the databases that take part, normalised as the
// passes name them; an index renamed over is another file, one written to
// the same size and time is not told apart (the run never does that).
TEST(BatchInterrupt, AnIndexReplacedSinceTheLookIsRewritten) {
    TestSupport::ScratchDirectory scratch;
    MakeDatabase("MAIN");
    MakeDatabase("SIDE");
    TestSupport::WriteWholeFile("INDEX.MME", std::string(634 * 2, 'x'));
    Shell::PathTable paths = Shell::CreatePathTable();
    Shell::PathAt(paths, 1, 1) = ".\\INDEX.MME";
    Shell::PathAt(paths, 1, 3) = "MAIN\\";
    Shell::PathAt(paths, 2, 1) = "SIDE\\";
    Shell::PathAt(paths, 3, 1) = "GONE\\";
    const std::vector<Shell::DatabaseAtStart> databases = Shell::LookAtDatabases(paths);
    ASSERT_EQ(databases.size(), 4u);
    EXPECT_EQ(databases[0].path, ".\\");
    EXPECT_EQ(databases[1].path, "MAIN\\");
    EXPECT_FALSE(databases[3].index.exists);
    EXPECT_EQ(Shell::RewrittenDatabases(databases), std::vector<std::string>{});
    TestSupport::WriteWholeFile("SIDE/INDEX.NEW", std::string(634 * 3, 'y'));
    ASSERT_EQ(std::rename("SIDE/INDEX.NEW", "SIDE/INDEX.MME"), 0);
    std::filesystem::create_directory("GONE");
    TestSupport::WriteWholeFile("GONE/INDEX.MME", std::string(634 * 2, 'x'));
    EXPECT_EQ(Shell::RewrittenDatabases(databases), std::vector<std::string>{"SIDE\\"});
}

}  // namespace
