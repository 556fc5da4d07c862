// Whole runs over databases that the path checks accept in any spelling:
// names beginning with a digit, paths through the parent directory, and
// read-only databases for the program that only reads them.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "shell/path_table.h"
#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/unprivileged.h"

namespace {

using FaultTest::Program;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

const Program AllPrograms[] = {Program::Velmora, Program::Tazorin, Program::Pondrel};

// Renames the database path line `from` of the parameter file to `to`.
void RenameInParameterFile(const std::string& fileName, const std::string& from, const std::string& to) {
    std::string bytes = ReadWholeFile(fileName);
    const std::string line = "\r\n" + from + "\r\n";
    const std::size_t at = bytes.find(line);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, line.size(), "\r\n" + to + "\r\n");
    WriteWholeFile(fileName, bytes);
}

// What a run in-process came to, as a line for messages: its status, or
// the first database row of the path screen it stopped on.
std::string Ending(const FaultTest::RunResult& run) {
    if (run.keysRanOut) return "stopped on the path screen: " + Platform::RowText(9);
    return "ended with status " + std::to_string(run.status);
}

// The ending and every row of the screen it left.
std::string EndingAndScreen(const FaultTest::RunResult& run) {
    std::string text = Ending(run);
    for (int row = 1; row <= 25; ++row) text += "\n" + Platform::RowText(row);
    return text;
}

// Every database the path checks accept is worked on, whatever the first
// character of its path: DB1 is named "2024\", DB2 through the parent.
TEST(PathSpellings, EveryAcceptedDatabaseIsWorkedOn) {
    for (Program program : AllPrograms) {
        SCOPED_TRACE(FaultTest::NameOf(program));
        TestSupport::ScratchDirectory scratch;
        FaultTest::Setup setup = FaultTest::MakeSetup(program, 40, 5);
        ASSERT_GE(setup.databases.size(), 2u);
        std::filesystem::rename(setup.databases[0].hostDirectory, "2024");
        RenameInParameterFile(setup.parameterFile, setup.databases[0].dosPath, "2024\\");
        setup.databases[0].dosPath = "2024\\";
        setup.databases[0].hostDirectory = "2024";
        // Upper case, as the path table holds every path.
        const std::string throughParent = Shell::UpperCase(
            "..\\" + std::filesystem::path(scratch.path).filename().string() + "\\" + setup.databases[1].dosPath);
        RenameInParameterFile(setup.parameterFile, setup.databases[1].dosPath, throughParent);
        setup.databases[1].dosPath = throughParent;

        const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
        const auto databaseFiles = FaultTest::DatabaseFiles(setup);
        FaultTest::RunResult run = FaultTest::RunInProcess(program);
        ASSERT_EQ(Ending(run), "ended with status 0");
        if (program == Program::Pondrel) {
            EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database file was written";
            const std::string titles = ReadWholeFile("TITLES.TXT");
            for (const auto& database : setup.databases)
                EXPECT_NE(titles.find(" " + database.dosPath + "\r\n"), std::string::npos) << database.dosPath;
        } else {
            EXPECT_EQ(FaultTest::CheckDatabases(setup.databases, snapshot, true),
                      static_cast<int>(setup.databases.size()));
        }
        if (program == Program::Velmora) {
            std::vector<std::string> sorted;
            for (const auto& database : setup.databases) sorted.push_back(ReadWholeFile(database.IndexPath()));
            EXPECT_EQ(FaultTest::FirstLineDifference(ReadWholeFile("TITLES.TXT"),
                                                     FaultTest::TitleList(setup.databases, sorted)),
                      "");
        }
        EXPECT_EQ(FaultTest::Listing(), FaultTest::CompletedListing(setup));
    }
}

// Databases in read-only directories, their files read-only too, run by a
// user whom permissions bind: all three check them (the path checks ask for
// no write permission); pondrel runs over them without a write; velmora and
// tazorin, which must replace each index, are refused as their runs start,
// with the databases untouched.
TEST(PathSpellings, ReadOnlyDatabasesAreRunOverByPondrelAlone) {
    for (Program program : AllPrograms) {
        SCOPED_TRACE(FaultTest::NameOf(program));
        TestSupport::ScratchDirectory scratch;
        FaultTest::Setup setup = FaultTest::MakeSetup(program, 40, 5);
        // The current directory takes the work files, reports and parameter
        // file; the databases take nothing.
        ::chmod(scratch.path.c_str(), 0777);
        ::chmod(setup.parameterFile.c_str(), 0666);
        for (const auto& database : setup.databases) {
            for (const auto& entry : std::filesystem::directory_iterator(database.hostDirectory))
                ::chmod(entry.path().c_str(), 0444);
            ::chmod(database.hostDirectory.c_str(), 0555);
        }
        const auto databaseFiles = FaultTest::DatabaseFiles(setup);
        const std::string ending =
            TestSupport::RunUnprivileged([&] { return EndingAndScreen(FaultTest::RunInProcess(program)); });
        if (program == Program::Pondrel) {
            EXPECT_EQ(ending.rfind("ended with status 0\n", 0), 0u) << ending;
            EXPECT_FALSE(ReadWholeFile("DUPES.TXT").empty());
            EXPECT_FALSE(ReadWholeFile("TITLES.TXT").empty());
        } else {
            EXPECT_EQ(ending.rfind("ended with status 1\n", 0), 0u) << ending;
            EXPECT_NE(ending.find("It is read-only: nothing in it was changed."), std::string::npos) << ending;
        }
        EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database file was written";
        for (const auto& database : setup.databases) ::chmod(database.hostDirectory.c_str(), 0755);
    }
}

}  // namespace
