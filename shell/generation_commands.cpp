#include "shell/generation_commands.h"

#include <cstdio>
#include <vector>

#include "dbfiles/index_generations.h"
#include "platform/directory_lock.h"
#include "platform/host_files.h"
#include "platform/local_time.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "shell/apply_command_line.h"
#include "shell/generation_history.h"
#include "shell/message_table.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

void PrintTo(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::string Quoted(const std::string& directory) { return "\"" + directory + "\""; }

// "" when the directory holds an INDEX.MME; else the path screen's message
// for it, in brackets.
std::string NotADatabase(const std::string& directory) {
    if (!Platform::DirectoryExists(directory)) return "[" + MessageText(Platform::ErrorPathNotFound) + "]";
    if (Platform::FileSizeIfExists(Platform::DosJoin(directory, "INDEX.MME")) < 0)
        return "[INDEX.MME not found in this path]";
    return "";
}

// The directory as a database argument is held, checked; "" after the
// message when it is no database.
std::string DatabaseOrMessage(const ProgramProfile& profile, const CommandLine& line) {
    const std::string directory = HeldPath(line.generationDirectory);
    const std::string reason = NotADatabase(directory);
    if (reason.empty()) return directory;
    PrintTo(stderr, ProgramName(profile) + ": " + Quoted(directory) + " is not a database: " + reason + "\n");
    return "";
}

int ReportFailure(const ProgramProfile& profile, const Platform::RunTimeError& failure) {
    PrintTo(stderr, GenerationErrorText(profile, failure.number, failure.path) + "\n");
    return 1;
}

int Restore(const ProgramProfile& profile, const CommandLine& line, const std::string& directory) {
    const std::string name = ProgramName(profile);
    Platform::DirectoryLocks locks;
    if (Platform::LockDirectory(locks, directory, Platform::LockKind::Exclusive) == Platform::LockResult::InUse) {
        PrintTo(stderr, name + ": " + Quoted(directory) + " is in use by another program; nothing was changed\n");
        return 1;
    }
    const int number = line.generationNumber;
    const std::vector<DbFiles::KeptGeneration> kept = DbFiles::ListGenerations(directory);
    const std::string fileName =
        number >= 1 && static_cast<std::size_t>(number) <= kept.size() ? kept[number - 1].fileName : "";
    DbFiles::GenerationKeeping keeping;
    keeping.program = name;
    keeping.keepCount = line.keepGenerations.value_or(DbFiles::DefaultKeepCount);
    keeping.replacedAt = Platform::LocalDateTimeNow();
    const std::string index = Platform::DosJoin(directory, "INDEX.MME");
    switch (DbFiles::RestoreGeneration(directory, number, keeping)) {
    case DbFiles::RestoreOutcome::NoSuchGeneration:
        PrintTo(stderr, name + ": " + Quoted(directory) + " has no kept index " + std::to_string(number) + "; " +
                            name + " --history " + directory + " lists them\n");
        return 1;
    case DbFiles::RestoreOutcome::AlreadyInPlace:
        PrintTo(stdout, index + " holds kept index " + std::to_string(number) + " (" + fileName +
                            ") already; nothing was changed.\n");
        return 0;
    case DbFiles::RestoreOutcome::Restored: break;
    }
    PrintTo(stdout, "Kept index " + std::to_string(number) + " (" + fileName + ") is back in place as " + index +
                        "; the index it replaced is " +
                        (keeping.keepCount > 0 ? std::string("kept as number 1.\n")
                                               : std::string("INDEX.BAK, and no more is kept (--keep=0).\n")));
    return 0;
}

}  // namespace

std::string GenerationErrorText(const ProgramProfile& profile, int number, const std::string& file) {
    std::string text = ProgramName(profile) + ": error " + std::to_string(number) + ": " + MessageText(number);
    if (!file.empty()) text += ", file " + file;
    return text;
}

int PrintHistory(const ProgramProfile& profile, const CommandLine& line) {
    try {
        CheckMessageTable();
        const std::string directory = DatabaseOrMessage(profile, line);
        if (directory.empty()) return 1;
        const std::vector<DbFiles::KeptGeneration> kept = DbFiles::ListGenerations(directory);
        std::string text;
        for (const DbFiles::KeptGeneration& generation : kept) text += FormatHistoryLine(generation) + "\n";
        PrintTo(stdout, text);
        if (kept.empty())
            PrintTo(stderr, ProgramName(profile) + ": no replaced index of " + Quoted(directory) + " is kept yet\n");
        return std::ferror(stdout) ? 1 : 0;
    } catch (const Platform::RunTimeError& failure) {
        return ReportFailure(profile, failure);
    }
}

int RestoreFromCommandLine(const ProgramProfile& profile, const CommandLine& line) {
    int status = 1;
    try {
        CheckMessageTable();
        const std::string directory = DatabaseOrMessage(profile, line);
        if (directory.empty()) return 1;
        status = Restore(profile, line, directory);
    } catch (const Platform::RunTimeError& failure) {
        status = ReportFailure(profile, failure);
    }
    if (Platform::InterruptRequested()) Platform::EndOnSignal();
    return status;
}

}  // namespace Shell
