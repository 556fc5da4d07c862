// Whole runs of the three programs with links planted under every name they
// create: INDEX.NEW, INDEX.BAK and the kept generations' INDEX.GNW in each
// database, the work files, the
// reports and the parameter file's temporary in the working directory. Each
// plant leads to a database's INDEX.MME or to a file elsewhere, as a
// symbolic or a hard link. The runs complete as without the plants, every
// database ends as the run must leave it, and nothing is written through a
// link.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/collection_checks.h"
#include "tests/faults/fault_collection.h"
#include "tests/faults/run_harness.h"
#include "tests/support/scratch_directory.h"

namespace {

using FaultTest::Program;
using TestSupport::ReadWholeFile;

enum class Target { Index, Elsewhere };
enum class Kind { Symbolic, Hard };

// The names a run creates, as host paths (not the run files of the sort,
// which only a work file larger than the sort's memory needs; the unit tests
// plant links under those).
std::vector<std::string> CreatedNames(const FaultTest::Setup& setup) {
    std::vector<std::string> names = {"TMP001.TXT", "TMP001.SRT", setup.parameterFile + ".NEW"};
    for (const std::string& report : setup.reports) names.push_back(report);
    // pondrel creates nothing in a database directory.
    if (setup.program == Program::Pondrel) return names;
    for (const FaultTest::Database& database : setup.databases) {
        names.push_back(database.NewPath());
        names.push_back(database.BackupPath());
        names.push_back(database.hostDirectory + "/INDEX.GNW");  // the next catalogue of kept generations
    }
    return names;
}

int PlantedRun(Program program, Target target, Kind kind) {
    TestSupport::ScratchDirectory scratch;
    const FaultTest::Setup setup = FaultTest::MakeSetup(program, 30, 23);
    const FaultTest::Snapshot snapshot = FaultTest::TakeSnapshot(program, setup.databases);
    std::filesystem::create_directory("ELSEWHERE");
    TestSupport::WriteWholeFile("ELSEWHERE/KEEP.TXT", "a file of someone else's\r\n");
    const std::string victim =
        target == Target::Index ? setup.databases[0].IndexPath() : std::string("ELSEWHERE/KEEP.TXT");
    const std::string victimBytes = ReadWholeFile(victim);
    const std::string absoluteVictim = scratch.path + "/" + victim;
    // Taken before the plants: the listing would follow the symbolic ones.
    const auto databaseFiles = FaultTest::DatabaseFiles(setup);

    int planted = 0;
    for (const std::string& name : CreatedNames(setup)) {
        std::filesystem::remove(name);
        const int result = kind == Kind::Symbolic ? ::symlink(absoluteVictim.c_str(), name.c_str())
                                                  : ::link(victim.c_str(), name.c_str());
        EXPECT_EQ(result, 0) << name;
        ++planted;
    }
    struct stat before;
    ::stat(victim.c_str(), &before);

    FaultTest::RunResult run = FaultTest::RunInProcess(program);
    EXPECT_EQ(run.status, 0) << FaultTest::NameOf(program);
    if (program == Program::Pondrel)
        EXPECT_TRUE(FaultTest::DatabaseFiles(setup) == databaseFiles) << "a database file was written";
    else
        FaultTest::CheckDatabases(setup.databases, snapshot, true);
    // The file the links led to: a database index is either as the run must
    // leave it (checked above) or, when it is the name's old inode kept by a
    // hard link, unchanged; a file elsewhere is unchanged.
    if (target == Target::Elsewhere) {
        EXPECT_EQ(ReadWholeFile(victim), victimBytes) << "written through a link";
    } else {
        for (const std::string& name : CreatedNames(setup)) {
            struct stat info;
            if (::stat(name.c_str(), &info) == 0 && info.st_ino == before.st_ino) {
                EXPECT_EQ(ReadWholeFile(name), victimBytes) << "the index was written through " << name;
            }
        }
    }
    return planted;
}

TEST(PlantedLinks, WholeRunsWriteNothingThroughALink) {
    int plants = 0;
    int runs = 0;
    for (Program program : {Program::Velmora, Program::Tazorin, Program::Pondrel})
        for (Target target : {Target::Index, Target::Elsewhere})
            for (Kind kind : {Kind::Symbolic, Kind::Hard}) {
                SCOPED_TRACE(std::string(FaultTest::NameOf(program)) + (target == Target::Index ? ", to INDEX.MME" : ", elsewhere") +
                             (kind == Kind::Symbolic ? ", symbolic" : ", hard"));
                plants += PlantedRun(program, target, kind);
                ++runs;
                if (::testing::Test::HasFailure()) return;
            }
    std::printf("%d runs with %d planted links: none written through\n", runs, plants);
}

}  // namespace
