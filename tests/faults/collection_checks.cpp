/*
 * Works out from the bytes on disk before a run what each index must become, then reads the disk
 * again afterwards and holds it to that prediction through gtest expectations. TakeSnapshot has to
 * come before the run, since the expected rewrite is derived from the index as it then stands;
 * CheckDatabases compares the indexes and backups and, for the rewriting programs, hands each
 * database on to the generation checks. Snapshot vectors run parallel to the database list, so the
 * same list in the same order must be given to both calls. MakeSetup comes before either and fills
 * the current directory.
 */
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

// Pondrel leaves the switch and gets its input back, so its databases count as unchanged in
// CheckDatabases and a difference in an index is a failure there.
std::string Rewritten(Program program, const Database& database, const std::string& index) {
    switch (program) {
    case Program::Velmora: return SortedByTitle(index);
    case Program::Tazorin: return Zapped(index, database.categoryTable);
    case Program::Pondrel: break;
    }
    return index;
}

}  // namespace

KeptFiles TakeKeptFiles(const Database& database) {
    KeptFiles kept;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(database.hostDirectory)) {
        const std::string name = entry.path().filename().string();
        if (IsGenerationName(name)) names.push_back(name);
    }
    // A directory iterator promises no order; sorting lets the files of two calls be compared with
    // ==.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) kept.files.push_back({name, ReadWholeFile(database.hostDirectory + "/" + name)});
    for (const CatalogueLine& line : ReadCatalogueLines(database.hostDirectory)) {
        if (line.sequence == 0 || !FileExists(database.hostDirectory + "/" + line.fileName)) continue;
        // A name listed twice is kept once, at the place of its last line: lines A, B, A give B,
        // A.
        std::erase(kept.numberedOldestFirst, line.fileName);
        kept.numberedOldestFirst.push_back(line.fileName);
    }
    return kept;
}

Snapshot TakeSnapshot(Program program, const std::vector<Database>& databases) {
    Snapshot snapshot;
    snapshot.program = program;
    for (const auto& database : databases) {
        snapshot.before.push_back(ReadWholeFile(database.IndexPath()));
        // An empty string stands for a missing backup as well as for an empty one.
        snapshot.backups.push_back(FileExists(database.BackupPath()) ? ReadWholeFile(database.BackupPath()) : "");
        snapshot.rewritten.push_back(Rewritten(program, database, snapshot.before.back()));
        snapshot.kept.push_back(TakeKeptFiles(database));
    }
    return snapshot;
}

namespace {

// The pointer leads into kept, so it holds only while that object lives unchanged; null means no
// file of that name.
const std::string* FindFile(const KeptFiles& kept, const std::string& name) {
    for (const auto& [file, bytes] : kept.files)
        if (file == name) return &bytes;
    return nullptr;
}

// The kept generations of database d after a run, against the snapshot
// before it. replacedNow: the run replaced its index.
void CheckGenerations(const Database& database, const Snapshot& snapshot, std::size_t d, bool replacedNow,
                      bool completed) {
    const KeptFiles& before = snapshot.kept[d];
    const KeptFiles after = TakeKeptFiles(database);
    const std::string& replaced = snapshot.before[d];
    const std::string* originalBefore = FindFile(before, "INDEX.ORG");
    int fresh = 0;
    for (const auto& [name, bytes] : after.files) {
        const std::string* old = FindFile(before, name);
        // Name and bytes must both match to count as old. A number used again for other bytes is
        // therefore a fresh file and must hold the replaced index.
        if (old && *old == bytes) continue;
        EXPECT_TRUE(bytes == replaced) << name << " is neither a generation kept before nor the replaced index";
        EXPECT_FALSE(name == "INDEX.ORG" && originalBefore) << "the original was changed";
        ++fresh;
    }
    EXPECT_LE(fresh, 1) << "more than one generation kept of one replacement";
    if (originalBefore) {
        EXPECT_TRUE(FindFile(after, "INDEX.ORG")) << "the original is gone";
    }
    // Only the oldest beyond the newest five may go.
    const std::vector<std::string>& numbered = before.numberedOldestFirst;
    // With five numbered ones before, 5 + 1 - 5 = 1, so just index 0, the oldest, may go; with
    // four or fewer none may. The comparison first keeps the unsigned subtraction from wrapping.
    const std::size_t droppable =
        numbered.size() + 1 > static_cast<std::size_t>(KeptGenerations) ? numbered.size() + 1 - KeptGenerations : 0;
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        if (!FindFile(after, numbered[i])) {
            EXPECT_LT(i, droppable) << numbered[i] << " dropped, one of the newest five";
        }
    }
    // The checks above hold for a database whose index was not replaced too; those below need a
    // replaced index to look for.
    if (!replacedNow) return;

    // Where it is: the original, or a numbered one (which wins: the original
    // may hold the same bytes from an earlier round).
    std::string keptName;
    for (const auto& [name, bytes] : after.files)
        if (bytes == replaced && (keptName.empty() || name != "INDEX.ORG")) keptName = name;
    // The assertion leaves this function alone, so CheckDatabases still goes on to the next
    // database.
    ASSERT_FALSE(keptName.empty()) << "the replaced index was not kept";
    if (!originalBefore) {
        EXPECT_EQ(keptName, "INDEX.ORG") << "the first replaced index is the original";
    }
    if (!completed) return;
    // The replaced index was kept already when the newest generation (or,
    // with none, the original) holds its bytes: a run killed before its
    // rename kept it.
    const std::string* newest = numbered.empty() ? originalBefore : FindFile(before, numbered.back());
    const bool keptAlready = newest && *newest == replaced;
    // The first replaced index becomes INDEX.ORG and adds no numbered file. With an original and
    // two numbered ones, a new index makes three, or leaves two when it was kept already; with
    // five the count stays five.
    const std::size_t expected = std::min<std::size_t>(
        KeptGenerations, numbered.size() + (originalBefore && !keptAlready ? 1 : 0));
    EXPECT_EQ(after.numberedOldestFirst.size(), expected) << "numbered generations kept";
    // The count above comes from the lines of INDEX.GEN, this one from the directory, so a
    // numbered file the catalogue does not name shows up here.
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(after.files.begin(), after.files.end(),
                                                     [](const auto& file) { return file.first != "INDEX.ORG"; })),
              expected)
        << "numbered generation files";
    bool named = false;
    for (const CatalogueLine& line : ReadCatalogueLines(database.hostDirectory))
        named = named || (line.fileName == keptName && line.program == NameOf(snapshot.program));
    EXPECT_TRUE(named) << keptName << " not in INDEX.GEN with the program's name";
}

}  // namespace

int CheckDatabases(const std::vector<Database>& databases, const Snapshot& snapshot, bool completed) {
    int rewrittenCount = 0;
    // Set once a database that should change still has its old index; a rewritten one after it
    // then breaks the order of the path table. Databases whose rewrite is the same bytes do not
    // set it.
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
        // An index whose rewrite equals its old bytes never counts as replaced, so the returned
        // count can be below the number of databases even after a completed run.
        const bool replacedNow = changes && index == snapshot.rewritten[d];
        if (replacedNow) {
            ++rewrittenCount;
            EXPECT_FALSE(earlierOld) << "rewritten after a database that was not";
            EXPECT_EQ(FirstDifference(backup, snapshot.before[d]), "") << "the backup is not the previous index";
        } else if (!changes) {
            // A rewrite to the same bytes replaces nothing: index and backup stay.
            EXPECT_EQ(FirstDifference(index, snapshot.before[d]), "") << "an index the run must leave was changed";
            EXPECT_EQ(FirstDifference(backup, snapshot.backups[d]), "") << "the backup of an unchanged index was replaced";
        } else {
            // The index is not the expected rewrite here, so it must be the old one to the byte; a
            // partly written index fails at this point.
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
        if (snapshot.program != Program::Pondrel) CheckGenerations(database, snapshot, d, replacedNow, completed);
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

// The cache lives as long as the process. A later call writes the stored bytes under the same
// names into whatever directory is current then, so the names must be relative.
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
    // Everything listed now becomes part of the cached collection; a stray file in the directory
    // would be written back at each later use.
    for (const auto& name : Listing()) collection.files.push_back({name, ReadWholeFile(name)});
    made.push_back(collection);
    return collection.databases;
}

}  // namespace

Setup MakeSetup(Program program, int recipesPerDatabase, unsigned seed) {
    // The collection is written in this initialiser, before the parameter file, which would
    // otherwise be cached with it.
    Setup setup{program, WriteCollectionOnce(recipesPerDatabase, seed), "", {}};
    switch (program) {
    case Program::Velmora:
        setup.parameterFile = "VELM.PRM";
        // Velmora takes a seventh value, the characters to filter out, as a field of 15, blank
        // here.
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

// Call it after the run, because backups and numbered generations are looked up on disk.
std::vector<std::string> CompletedListing(const Setup& setup) {
    std::vector<std::string> names = {setup.parameterFile};
    for (const auto& report : setup.reports) names.push_back(report);
    for (const auto& database : setup.databases) {
        const std::string directory = database.hostDirectory + "/";
        names.push_back(directory + database.indexName);
        names.push_back(directory + "CATFILE.MME");
        const bool rewrites = setup.program != Program::Pondrel;
        if (rewrites || FileExists(database.BackupPath())) names.push_back(directory + "INDEX.BAK");
        if (rewrites || database.keptBefore) {
            names.push_back(directory + "INDEX.ORG");
            names.push_back(directory + "INDEX.GEN");
        }
        for (const auto& entry : std::filesystem::directory_iterator(database.hostDirectory)) {
            const std::string name = entry.path().filename().string();
            // INDEX.ORG is left out because it was added above where it belongs; one that turns up
            // unexpectedly stays off the list and shows as a difference.
            if (IsGenerationName(name) && name != "INDEX.ORG") names.push_back(directory + name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::pair<std::string, FileState>> DatabaseFiles(const Setup& setup) {
    std::vector<std::pair<std::string, FileState>> files;
    for (const auto& name : Listing()) {
        bool inDatabase = false;
        // rfind from position 0 tests for a prefix, and the slash keeps DB1 from matching a name
        // such as DB10/INDEX.MME.
        for (const auto& database : setup.databases) inDatabase = inDatabase || name.rfind(database.hostDirectory + "/", 0) == 0;
        if (!inDatabase) continue;
        struct stat info;
        // With the time beside the bytes, comparing two results also notices a file written again
        // with the same content.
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
        // Work files are matched by prefix at the top of the current directory, with any
        // extension; the others need their exact name inside a database directory.
        bool left = name.rfind("TMP001.", 0) == 0;
        for (const auto& database : setup.databases)
            for (const char* file : {"/INDEX.NEW", "/INDEX.GNW", "/INDEX.CPY"})
                left = left || name == database.hostDirectory + file;
        if (left) names.push_back(name);
    }
    return names;
}

}  // namespace FaultTest
