#include "tests/faults/collection_checks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/scratch_directory.h"

namespace FaultTest {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;

namespace {

std::string Rewritten(Program program, const Database& database, const std::string& index) {
    switch (program) {
    case Program::Velmora: return SortedByTitle(index);
    case Program::Tazorin: return Zapped(index, database.categoryTable);
    case Program::Pondrel: break;
    }
    return index;
}

}  // namespace

Snapshot TakeSnapshot(Program program, const std::vector<Database>& databases) {
    Snapshot snapshot;
    for (const auto& database : databases) {
        snapshot.before.push_back(ReadWholeFile(database.IndexPath()));
        snapshot.backups.push_back(FileExists(database.BackupPath()) ? ReadWholeFile(database.BackupPath()) : "");
        snapshot.rewritten.push_back(Rewritten(program, database, snapshot.before.back()));
    }
    return snapshot;
}

int CheckDatabases(const std::vector<Database>& databases, const Snapshot& snapshot, bool completed) {
    int rewrittenCount = 0;
    bool earlierOld = false;
    for (std::size_t d = 0; d < databases.size(); ++d) {
        const Database& database = databases[d];
        SCOPED_TRACE(database.dosPath);
        if (!FileExists(database.IndexPath())) {
            ADD_FAILURE() << "the index is gone";
            continue;
        }
        const std::string index = ReadWholeFile(database.IndexPath());
        const std::string backup = FileExists(database.BackupPath()) ? ReadWholeFile(database.BackupPath()) : "";
        const bool changes = snapshot.rewritten[d] != snapshot.before[d];
        if (changes && index == snapshot.rewritten[d]) {
            ++rewrittenCount;
            EXPECT_FALSE(earlierOld) << "rewritten after a database that was not";
            EXPECT_EQ(FirstDifference(backup, snapshot.before[d]), "") << "the backup is not the previous index";
        } else {
            EXPECT_EQ(FirstDifference(index, snapshot.before[d]), "") << "neither the old nor the rewritten index";
            if (changes) {
                earlierOld = true;
                EXPECT_FALSE(completed) << "the run completed without rewriting this database";
            }
            if (completed) {
                EXPECT_EQ(FirstDifference(backup, snapshot.before[d]), "") << "the backup is not the previous index";
            } else {
                EXPECT_TRUE(backup == snapshot.backups[d] || backup == snapshot.before[d] ||
                            !FileExists(database.BackupPath()))
                    << "the backup is neither the old backup nor the old index";
            }
        }
        if (completed) {
            EXPECT_FALSE(FileExists(database.NewPath())) << "INDEX.NEW left after a completed run";
        }
    }
    return rewrittenCount;
}

namespace {

// A collection made once per size and seed, kept as its files' bytes.
struct MadeCollection {
    int recipes;
    unsigned seed;
    std::vector<Database> databases;
    std::vector<std::pair<std::string, std::string>> files;
};

std::vector<Database> WriteCollectionOnce(int recipesPerDatabase, unsigned seed) {
    static std::vector<MadeCollection> made;
    for (const auto& collection : made) {
        if (collection.recipes != recipesPerDatabase || collection.seed != seed) continue;
        for (const auto& [name, bytes] : collection.files) {
            std::filesystem::create_directories(std::filesystem::path(name).parent_path());
            TestSupport::WriteWholeFile(name, bytes);
        }
        return collection.databases;
    }
    MadeCollection collection{recipesPerDatabase, seed, WriteCollection(recipesPerDatabase, seed), {}};
    for (const auto& name : Listing()) collection.files.push_back({name, ReadWholeFile(name)});
    made.push_back(collection);
    return collection.databases;
}

}  // namespace

Setup MakeSetup(Program program, int recipesPerDatabase, unsigned seed) {
    Setup setup{program, WriteCollectionOnce(recipesPerDatabase, seed), "", {}};
    switch (program) {
    case Program::Velmora:
        setup.parameterFile = "VELM.PRM";
        WriteParameterFile(setup.parameterFile, {"Y", "Y", "N", "N", "N", "N", std::string(15, ' ')}, ".\\",
                           setup.databases);
        setup.reports = {"TITLES.TXT"};
        break;
    case Program::Tazorin:
        setup.parameterFile = "TAZO.PRM";
        WriteParameterFile(setup.parameterFile, {"Y", "Y", "Y", "N", "Y", "Y"}, ".\\", setup.databases);
        setup.reports = {"CAT.TXT", "NOCAT.TXT"};
        break;
    case Program::Pondrel:
        setup.parameterFile = "PONR.PRM";
        WriteParameterFile(setup.parameterFile, {"Y", "Y", "N", "N", "N", "N"}, ".\\", setup.databases);
        setup.reports = {"DUPES.TXT", "TITLES.TXT"};
        break;
    }
    return setup;
}

std::vector<std::string> CompletedListing(const Setup& setup) {
    std::vector<std::string> names = {setup.parameterFile};
    for (const auto& report : setup.reports) names.push_back(report);
    for (const auto& database : setup.databases) {
        names.push_back(database.hostDirectory + "/" + database.indexName);
        names.push_back(database.hostDirectory + "/CATFILE.MME");
        if (setup.program != Program::Pondrel || FileExists(database.BackupPath()))
            names.push_back(database.hostDirectory + "/INDEX.BAK");
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::pair<std::string, FileState>> DatabaseFiles(const Setup& setup) {
    std::vector<std::pair<std::string, FileState>> files;
    for (const auto& name : Listing()) {
        bool inDatabase = false;
        for (const auto& database : setup.databases) inDatabase = inDatabase || name.rfind(database.hostDirectory + "/", 0) == 0;
        if (!inDatabase) continue;
        struct stat info;
        FileState state{ReadWholeFile(name), 0};
        if (::stat(name.c_str(), &info) == 0)
            state.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        files.push_back({name, state});
    }
    return files;
}

std::vector<std::string> Leftovers(const Setup& setup) {
    std::vector<std::string> names;
    for (const auto& name : Listing()) {
        bool left = name.rfind("TMP001.", 0) == 0;
        for (const auto& database : setup.databases) left = left || name == database.hostDirectory + "/INDEX.NEW";
        if (left) names.push_back(name);
    }
    return names;
}

}  // namespace FaultTest
