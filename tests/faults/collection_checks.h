// The state of a collection before a run, and the checks after a run that
// may have failed or been killed at any point.
//
//   Snapshot before = TakeSnapshot(program, databases);   // before the run
//   ... the run ...
//   CheckDatabases(databases, before, completed);
//
// CheckDatabases holds every database to: INDEX.MME present and complete,
// either exactly as before or exactly as the run must rewrite it; the
// rewritten ones a prefix of the path table; beside a rewritten index an
// INDEX.BAK that is the previous index; beside an old one no INDEX.BAK, the
// backup from before the run or the old index itself (linked as the backup
// just before the rename); beside an index the run must leave as it is
// (its rewrite is the same bytes) the backup from before. completed: the
// run ended normally, so every database must be rewritten and nothing of
// the rewrite left over.
//
// And the kept generations: every generation file after the run is one that
// was there before, with its bytes, or the index the run replaced; the
// original is never changed, and is the replaced index where there was none;
// a generation from before is gone only when it was beyond the newest five;
// a rewritten index is kept as a generation. After a completed run that
// replaced the index: exactly the newest five numbered ones (the new one
// among them, named in INDEX.GEN with the program), and no INDEX.GNW or
// INDEX.CPY.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/faults/fault_collection.h"
#include "tests/faults/run_harness.h"

namespace FaultTest {

// The kept generations of one database: file name and bytes, and the
// numbered ones' names oldest first as INDEX.GEN orders them.
struct KeptFiles {
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> numberedOldestFirst;
};

struct Snapshot {
    Program program = Program::Velmora;
    std::vector<std::string> before;     // each INDEX.MME
    std::vector<std::string> backups;    // each INDEX.BAK ("" when none)
    std::vector<std::string> rewritten;  // each INDEX.MME as the run must write it
    std::vector<KeptFiles> kept;         // each database's kept generations
};

// The generations kept in a database directory now.
KeptFiles TakeKeptFiles(const Database& database);

// The numbered generations kept of every replaced index.
inline constexpr int KeptGenerations = 5;

Snapshot TakeSnapshot(Program program, const std::vector<Database>& databases);

// How many databases the run left rewritten (for the tallies).
int CheckDatabases(const std::vector<Database>& databases, const Snapshot& snapshot, bool completed);

// The collection and parameter file of a run with every pass on, in the
// current directory (which must hold nothing else yet; a collection of
// one size and seed is generated once and then copied): velmora with no filter, tazorin with RemoveInvalid,
// RemoveDuplicates and AddNone, pondrel with both reports.
struct Setup {
    Program program;
    std::vector<Database> databases;
    std::string parameterFile;
    std::vector<std::string> reports;  // in the output directory (the current one)
};

Setup MakeSetup(Program program, int recipesPerDatabase, unsigned seed);

// The files a completed run leaves: the databases with their tables (and
// backups, the original and the catalogue of kept generations, for the
// rewriting programs), the parameter file, the reports. The numbered
// generations are taken as they are (CheckDatabases checks them).
std::vector<std::string> CompletedListing(const Setup& setup);

// Every file of the database directories: its bytes and modification time.
struct FileState {
    std::string bytes;
    long long modified = 0;  // nanoseconds
    bool operator==(const FileState&) const = default;
};
std::vector<std::pair<std::string, FileState>> DatabaseFiles(const Setup& setup);

// Work files, new indexes and the store's unfinished files (INDEX.GNW,
// INDEX.CPY) a killed or failed run may leave.
std::vector<std::string> Leftovers(const Setup& setup);

}  // namespace FaultTest
