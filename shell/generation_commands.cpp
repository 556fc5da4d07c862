/*
 * Lists the kept indexes of one database, or puts one of them back, as the command line asks. Both
 * commands open the directory once in DatabaseOrMessage, lock a duplicate of that handle (shared
 * to list, exclusive to restore) and then reach the index files through the locked handle. What
 * was done goes to standard output, refusals go to standard error, and the value returned is the
 * exit status. A run-time error that a step lets through becomes one line in ReportFailure.
 */
#include "shell/generation_commands.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_generations.h"
#include "platform/directory.h"
#include "platform/directory_lock.h"
#include "platform/host_files.h"
#include "platform/standard_output.h"
#include "platform/local_time.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "shell/apply_command_line.h"
#include "shell/database_locks.h"
#include "shell/generation_history.h"
#include "shell/generation_keeping.h"
#include "shell/given_path.h"
#include "shell/settings_line.h"
#include "shell/message_table.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

void PrintTo(std::FILE* stream, const std::string& text) { Platform::Print(stream, text); }

std::string Quoted(const std::string& directory) { return "\"" + directory + "\""; }

// The directory a database argument names, opened once: every step of the
// command goes through this handle.
struct Database {
    std::string path;  // as the argument is held
    std::string given;  // as messages name it (given_path.h)
    Platform::Directory directory;
};

// The directory opened when it holds an INDEX.MME; else nothing, after the
// path screen's message for it, in brackets, on standard error (a name of
// the path that stands for two directories too).
std::optional<Database> DatabaseOrMessage(const ProgramProfile& profile, const CommandLine& line) {
    // A directory that cannot be used leaves its text in reason; an empty reason at the end means
    // the database is good to return.
    Database database;
    NoteGivenPaths(line);
    database.path = HeldPath(line.generationDirectory);
    database.given = GivenPath(database.path);
    std::string reason;
    try {
        database.directory =
            Platform::OpenDirectory(SpelledPath(line.generationDirectory), Platform::NameMatch::Exact);
    } catch (const Platform::RunTimeError& failure) {
        // The cause is tested before the number, so two matching names are told as such whatever
        // number the failure carries. The names list must then hold two entries, as at() throws
        // otherwise.
        if (failure.cause == Platform::FailureCause::TwoNames)
            reason = "[Two names: " + failure.names.at(0) + " and " + failure.names.at(1) + "]";
        else if (failure.number == Platform::ErrorPathNotFound)
            reason = "[" + MessageText(Platform::ErrorPathNotFound) + "]";
        else
            throw;
    }
    // The test of reason comes first so that a directory that failed to open is not searched. Only
    // a negative size counts as missing: an INDEX.MME of 0 bytes passes.
    if (reason.empty() && Platform::FileSizeIn(database.directory, "INDEX.MME") < 0)
        reason = "[INDEX.MME not found in this path]";
    if (reason.empty()) return database;
    PrintTo(stderr, ProgramName(profile) + ": " + Quoted(database.given) + " is not a database: " + reason + "\n");
    return std::nullopt;
}

// The path is turned into the user's spelling here; an empty one stays empty, which makes
// GenerationErrorText leave out the file part.
int ReportFailure(const ProgramProfile& profile, const Platform::RunTimeError& failure) {
    PrintTo(stderr, GenerationErrorText(profile, failure.number, failure.path.empty() ? "" : GivenPath(failure.path)) +
                        "\n");
    return 1;
}

// Works in a fixed order: lock, find the number and name asked for, replace, then report. The
// names shown for the chosen index are settled before the replacement, because the numbers shift
// with it.
int Restore(const ProgramProfile& profile, const CommandLine& line, Database& database) {
    const std::string name = ProgramName(profile);
    const std::string& directory = database.given;
    // The lock is on the handle the command opened; with --wait it is
    // tried again until the holder lets go.
    Platform::DirectoryLock lock;
    // Each try hands over a fresh duplicate, so database.directory stays open for the next try and
    // for the messages that name the holder.
    const bool taken = TakeLockWaiting(
        [&] {
            return Platform::TryLockDirectory(Platform::DuplicateDirectory(database.directory),
                                              Platform::LockKind::Exclusive, lock) == Platform::LockResult::Taken;
        },
        line.wait, line.waitSeconds,
        [&] { PrintTo(stderr, InUseText(profile, database.path, &database.directory) + "; waiting\n"); });
    if (!taken) {
        PrintTo(stderr, InUseText(profile, database.path, &database.directory) + "; nothing was changed\n");
        return ExitInUse;
    }
    // The files are looked up only from here on, under the exclusive lock, so a program that takes
    // the same lock cannot shift the numbers between the lookup and the replacement.
    const Platform::Directory& held = lock.directory;
    const int number =
        line.generationName.empty() ? line.generationNumber : DbFiles::GenerationNumberOf(held, line.generationName);
    // Keeps what the user typed for the refusal, since the number found for an unknown file name
    // would tell them nothing.
    const std::string asked = line.generationName.empty() ? std::to_string(number) : line.generationName;
    const std::vector<DbFiles::KeptGeneration> kept = DbFiles::ListGenerations(held);
    // Kept index n stands at position n - 1. With three kept, 2 reads kept[1], while 0 or 4 gives
    // an empty name. The test for 1 or more must come before the cast, which would turn a negative
    // number into a huge one.
    const std::string fileName =
        number >= 1 && static_cast<std::size_t>(number) <= kept.size() ? kept[number - 1].fileName : "";
    const std::string which = line.generationName.empty() ? std::to_string(number) + " (" + fileName + ")"
                                                          : fileName + " (number " + std::to_string(number) + ")";
    std::vector<std::string> dropped;
    DbFiles::GenerationKeeping keeping;
    keeping.program = name;
    keeping.keepCount = line.keepGenerations.value_or(DbFiles::DefaultKeepCount);
    keeping.replacedAt = Platform::LocalDateTimeNow();
    // keeping holds only a pointer, so dropped must live until its names are printed at the end.
    keeping.dropped = &dropped;
    const std::string index = GivenPath(Platform::DosPathIn(held, "INDEX.MME"));
    DbFiles::RestoreReport report;
    // The first two outcomes return from inside the switch; only a completed replacement goes on
    // to the text below.
    switch (DbFiles::RestoreGeneration(held, number, keeping, report)) {
    case DbFiles::RestoreOutcome::NoSuchGeneration:
        PrintTo(stderr, name + ": " + Quoted(directory) + " has no kept index " + asked + "; " + name +
                            " --history " + ShellQuoted(directory) + " lists them\n");
        return 1;
    case DbFiles::RestoreOutcome::AlreadyInPlace:
        PrintTo(stdout, index + " holds kept index " + which + " already; nothing was changed.\n");
        return 0;
    case DbFiles::RestoreOutcome::Restored: break;
    }
    std::string text = "Kept index " + which + " is back in place as " + index + "; the index it replaced is ";
    // An empty replacedKeptAs means the replaced index has no number to go back to, only
    // INDEX.BAK. Otherwise its number is looked up after the replacement, so it is the one that
    // undoes this restore now.
    if (report.replacedKeptAs.empty())
        text += "INDEX.BAK, and no more is kept (--keep=" + std::to_string(keeping.keepCount) + ").\n";
    else
        text += std::string(report.keptBefore ? "kept already" : "kept") + " as number " +
                std::to_string(DbFiles::GenerationNumberOf(held, report.replacedKeptAs)) + " (" +
                report.replacedKeptAs + ").\n";
    PrintTo(stdout, text + DroppedGenerationsText(dropped, keeping.keepCount));
    return 0;
}

}  // namespace

// Returns the text without a line end, which the caller adds; file is shown as it is passed, so it
// must already be in the user's spelling.
std::string GenerationErrorText(const ProgramProfile& profile, int number, const std::string& file) {
    std::string text = ProgramName(profile) + ": error " + std::to_string(number) + ": " + MessageText(number);
    if (!file.empty()) text += ", file " + file;
    return text;
}

int PrintHistory(const ProgramProfile& profile, const CommandLine& line) {
    try {
        CheckMessageTable();
        std::optional<Database> database = DatabaseOrMessage(profile, line);
        if (!database) return 1;
        const std::string& directory = database->given;
        // Read under a shared lock: a run or a restore replacing the index
        // (held exclusively) has it in use.
        Platform::DirectoryLock lock;
        // Tried once, without waiting: --wait is not consulted for a listing.
        if (Platform::TryLockDirectory(Platform::DuplicateDirectory(database->directory), Platform::LockKind::Shared,
                                       lock) == Platform::LockResult::InUse) {
            PrintTo(stderr, InUseText(profile, database->path, &database->directory) + "; nothing was listed\n");
            return ExitInUse;
        }
        const std::vector<DbFiles::KeptGeneration> kept = DbFiles::ListGenerations(lock.directory);
        // The whole listing is gathered before anything is printed, so a read that fails halfway
        // leaves only the error line and no partial table.
        std::string text = HistoryHeading() + "\n" +
                           FormatCurrentHistoryLine(Platform::FileSizeIn(lock.directory, "INDEX.MME")) + "\n";
        for (const DbFiles::KeptGeneration& generation : kept) text += FormatHistoryLine(generation) + "\n";
        for (const DbFiles::UnreadLine& line : DbFiles::ReadCatalogueLines(lock.directory).unread)
            text += FormatUnreadHistoryLine(line) + "\n";
        PrintTo(stdout, text);
        // Sent to standard error so that standard output holds nothing but the table.
        if (kept.empty())
            PrintTo(stderr, ProgramName(profile) + ": no replaced index of " + Quoted(directory) + " is kept yet\n");
        // An error flag set on standard output by now, as after a failed write, turns the status
        // into 1.
        return std::ferror(stdout) ? 1 : 0;
    } catch (const Platform::RunTimeError& failure) {
        return ReportFailure(profile, failure);
    }
}

int RestoreFromCommandLine(const ProgramProfile& profile, const CommandLine& line) {
    // Stays 1 when an interrupted wait leaves the try block without a result.
    int status = 1;
    try {
        CheckMessageTable();
        std::optional<Database> database = DatabaseOrMessage(profile, line);
        if (!database) return 1;
        status = Restore(profile, line, *database);
    } catch (const Platform::RunTimeError& failure) {
        status = ReportFailure(profile, failure);
    } catch (const Platform::Interrupted&) {
        // A signal ended the wait for the lock: nothing was changed.
    }
    // Asked after the try block, when the lock and the directory handle have been released, so a
    // signal that came during the replacement takes effect only once that has finished.
    if (Platform::InterruptRequested()) Platform::EndOnSignal();
    return status;
}

}  // namespace Shell
