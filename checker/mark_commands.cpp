/*
 * Carries out the commands that edit the marks file outside a duplicate search. Each one calls
 * Prepare for the lock and the settings, reads the marks, changes them in memory and saves them in
 * one step at the end, so a refused number or a failed read leaves the file as it was. Marking by
 * number and the review first turn the report's titles into keys, and from there HeldWhole decides
 * which marks a group replaces or loses. RunTimeError is caught in each command and becomes a
 * message and status 1.
 */
#include "checker/mark_commands.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "checker/checker_options.h"
#include "checker/group_checks.h"
#include "checker/not_duplicate_marks.h"
#include "checker/report_groups.h"
#include "checker/review_screen.h"
#include "platform/directory.h"
#include "platform/directory_lock.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "shell/colour_file.h"
#include "shell/apply_command_line.h"
#include "shell/batch_run.h"
#include "shell/database_locks.h"
#include "shell/generation_commands.h"
#include "shell/screen_kit.h"

namespace Checker {

namespace {

void Say(std::FILE* stream, const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

int Fail(const Shell::ProgramProfile& profile, const std::string& text) {
    Say(stderr, Shell::ProgramName(profile) + ": " + text);
    return 1;
}

// The arguments as numbers from 1 to most; false at the first that is not.
bool Numbers(const std::vector<std::string>& arguments, std::size_t most, std::vector<std::size_t>& numbers,
             std::string& wrong) {
    for (const std::string& argument : arguments) {
        std::size_t number = 0;
        // Nine digits at most keep the value far from overflow before it is compared with most.
        // "007" is taken as 7; an empty argument, "0" and "-1" are refused, and with most at 0
        // every number is.
        bool plain = !argument.empty() && argument.size() <= 9;
        for (char c : argument) {
            if (c < '0' || c > '9') plain = false;
            number = number * 10 + static_cast<std::size_t>(c - '0');
        }
        if (!plain || number < 1 || number > most) {
            wrong = argument;
            return false;
        }
        numbers.push_back(number);
    }
    return true;
}

std::string Joined(const MarkedGroup& keys) {
    NotDuplicateMarks one;
    one.groups.push_back(keys);
    std::string text = FormatMarks(one);
    // FormatMarks writes the single mark as file text, and its last two characters are cut so that
    // the keys fit into a message. The cut depends on how FormatMarks ends its text, which must be
    // at least two characters long.
    text.resize(text.size() - 2);
    return text;
}

// Whether every key of `part` is in `whole`, each as often.
bool HeldWhole(const MarkedGroup& part, const MarkedGroup& whole) {
    // The order of the arguments matters: A, B is held by A, B, C but not the other way round, and
    // A, A is not held by A, B. An empty part is held by anything.
    std::map<std::string, int> held;
    for (const std::string& key : whole) ++held[key];
    for (const std::string& key : part)
        if (--held[key] < 0) return false;
    return true;
}

// The settings of a batch run, with the arguments taken as numbers rather
// than databases; the working directory locked into locks.
struct CommandSettings {
    // settings.locks is pointed at this member by Prepare, so the struct must stay where it is
    // while the settings are in use; a copy's settings would still point at the first one's locks.
    Platform::DirectoryLocks locks;
    Shell::RunSettings settings;
};

bool Prepare(const Shell::ProgramProfile& profile, const Shell::CommandLine& line, CommandSettings& held) {
    held.settings.profile = &profile;
    // A signal ends the command with NOTDUPES.NEW removed (the review's
    // terminal catches them again when it opens).
    Platform::CatchSignalsWithoutTerminal();
    // The lock is taken before any setting is read and stays in held until the command returns, so
    // it covers reading the marks as well as saving them. False means only that the directory is
    // in use.
    if (Shell::LockWorkingDirectory(held.locks) == Platform::LockResult::InUse) return false;
    held.settings.locks = &held.locks;
    Shell::LoadSavedSettings(held.settings);
    Shell::CommandLine settingsOnly = line;
    // The numbers arrive in databases; they are cleared in a copy so that ApplyCommandLine does
    // not take them for databases, while the caller still reads them from line. Saved settings are
    // loaded first so that the command line overrides them.
    settingsOnly.databases.clear();
    Shell::ApplyCommandLine(held.settings, settingsOnly);
    held.settings.Utf8Reports = line.utf8Reports;
    if (held.settings.paths.OutputPath.empty()) held.settings.paths.OutputPath = ".\\";
    return true;
}

// A signal that came meanwhile let the command finish; it ends the program now.
void EndIfInterrupted() {
    if (Platform::InterruptRequested()) Platform::EndOnSignal();
}

// Saves the marks, then tells what the command did; 0 for the exit status.
int SaveAndTell(const Platform::Directory& working, const NotDuplicateMarks& marks,
                const std::vector<std::string>& told) {
    // Saving comes first: if it throws, none of the success lines is printed and the caller
    // reports the error instead.
    SaveMarks(working, marks);
    for (const std::string& text : told) Say(stdout, text);
    EndIfInterrupted();
    return 0;
}

int InUse(const Shell::ProgramProfile& profile) {
    return Fail(profile, "the working directory is in use by another program; nothing was changed");
}

// The marks after the review: a group marked there replaces the marks it
// holds whole, as --not-duplicates does; one unmarked loses the marks that
// hold it whole. Whether anything changed.
bool TakeDecisions(NotDuplicateMarks& marks, const std::vector<MarkedGroup>& keys, const Review& review,
                   const std::vector<bool>& before) {
    bool changed = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool marked = review.groups[i].marked;
        // Only a group whose state changed in the review touches the marks. keys, before and
        // review.groups are matched by position, so the review must keep the number and order of
        // its groups.
        if (marked == before[i]) continue;
        changed = true;
        std::vector<MarkedGroup> kept;
        for (MarkedGroup& mark : marks.groups) {
            // Marking A, B, C drops a mark A, B and leaves D, E alone; unmarking A, B drops both
            // A, B and A, B, C, since either would still keep the group out of the report.
            const bool drop = marked ? HeldWhole(mark, keys[i]) : HeldWhole(keys[i], mark);
            if (!drop) kept.push_back(std::move(mark));
        }
        if (marked) kept.push_back(keys[i]);
        marks.groups = std::move(kept);
    }
    return changed;
}

// Restores the terminal on every way out of the review, an exception included. Flushing comes
// first so that the closing header and count are still written to the screen.
struct TerminalRestored {
    ~TerminalRestored() {
        Platform::FlushScreen();
        Platform::RestoreTerminal();
    }
};

}  // namespace

int ReviewGroups(const Shell::ProgramProfile& profile, const Shell::CommandLine& line) {
    CommandSettings held;
    try {
        if (!Prepare(profile, line, held)) return InUse(profile);
        const CheckerOptions options = CheckerOptionsFrom(held.settings.optionValues);
        const ReportGroups report = ReadReportGroups(held.settings);
        if (!report.found) return Fail(profile, "no " + profile.reportFileName + " to review; nothing was changed");
        const Platform::Directory working = Shell::WorkingDirectoryOfRun(held.settings);
        NotDuplicateMarks marks = ReadMarks(working);
        Review review;
        std::vector<MarkedGroup> keys;
        std::vector<bool> before;
        for (const ReportGroup& group : report.groups) {
            MarkedGroup groupKeys;
            for (const std::string& title : group.titles) groupKeys.push_back(TitleKey(title, options));
            bool marked = false;
            // The same test as the duplicate search makes: one mark must hold the whole group, and
            // two marks that cover it only together do not count.
            for (const MarkedGroup& mark : marks.groups) marked = marked || HeldWhole(groupKeys, mark);
            review.groups.push_back({group.titles, marked});
            keys.push_back(std::move(groupKeys));
            before.push_back(marked);
        }
        // Opened only after the report and the marks have been read, so that their errors are
        // printed on an ordinary terminal.
        if (!Platform::OpenTerminal()) {
            Say(stderr, Shell::ProgramName(profile) + ": standard input and output must be a terminal");
            return 2;
        }
        TerminalRestored restored;
        Shell::ProgramState state;
        // The copied settings still point at held.locks, which works because held is declared
        // earlier and outlives state.
        state.settings = held.settings;
        LoadColourFile(state.colours);
        RunReview(state, review);
        if (TakeDecisions(marks, keys, review, before)) SaveMarks(working, marks);
        Shell::DrawPlainHeader(profile, state.colours);
        std::size_t count = 0;
        // Counts the groups of this report that are marked, not the marks in the file, which may
        // also hold groups the report no longer shows.
        for (const ReviewGroup& group : review.groups) count += group.marked ? 1 : 0;
        Shell::WriteNormal(state.colours, 6, 1,
                           "Groups of DUPES.TXT marked not duplicates: " + std::to_string(count) + ", kept in " +
                               MarksFileName);
        return 0;
    } catch (const Platform::RunTimeError& failure) {
        // Needed for a failure that comes before the guard exists; after that point the guard has
        // already run when this handler is entered.
        Platform::RestoreTerminal();
        Say(stderr, Shell::GenerationErrorText(profile, failure.number, failure.path));
        return 1;
    }
}

// PrepareGroupChecks looks up this same name and compares the value with "Y", so name and value
// must change in both places together.
Shell::CommandChoice MarkNewChoice() {
    return {MarkNewName, "", {"N", "Y"}, "mark the groups that were not in the last DUPES.TXT \"new\" (N)", Shell::ChoiceKind::Flag};
}

int MarkNotDuplicates(const Shell::ProgramProfile& profile, const Shell::CommandLine& line) {
    if (line.databases.empty()) {
        Say(stderr, Shell::ProgramName(profile) + ": '--not-duplicates' needs the numbers of the groups of " +
                        profile.reportFileName);
        return 2;
    }
    CommandSettings held;
    try {
        if (!Prepare(profile, line, held)) return InUse(profile);
        // The keys depend on these options, so a mark made under other ignore settings than the
        // later run may fail to match its titles.
        const CheckerOptions options = CheckerOptionsFrom(held.settings.optionValues);
        const ReportGroups report = ReadReportGroups(held.settings);
        if (!report.found) return Fail(profile, "no " + profile.reportFileName + " to mark; nothing was changed");
        std::vector<std::size_t> numbers;
        std::string wrong;
        // All numbers are checked before the first group is marked, so one wrong number among
        // several changes nothing.
        if (!Numbers(line.databases, report.groups.size(), numbers, wrong))
            return Fail(profile, profile.reportFileName + " has no group " + wrong + "; nothing was changed");
        const Platform::Directory working = Shell::WorkingDirectoryOfRun(held.settings);
        NotDuplicateMarks marks = ReadMarks(working);
        std::vector<std::string> told;
        for (std::size_t number : numbers) {
            MarkedGroup keys;
            for (const std::string& title : report.groups[number - 1].titles) keys.push_back(TitleKey(title, options));
            std::vector<MarkedGroup> kept;
            // Drops the marks this group covers, an equal one included, so naming a group twice
            // still leaves one mark. A larger mark stays: marking A, B keeps A, B, C.
            for (MarkedGroup& mark : marks.groups)
                if (!HeldWhole(mark, keys)) kept.push_back(std::move(mark));
            kept.push_back(keys);
            marks.groups = std::move(kept);
            told.push_back("group " + std::to_string(number) + " marked not duplicates: " + Joined(keys));
        }
        return SaveAndTell(working, marks, told);
    } catch (const Platform::RunTimeError& failure) {
        Say(stderr, Shell::GenerationErrorText(profile, failure.number, failure.path));
        return 1;
    }
}

int TakeMarksBack(const Shell::ProgramProfile& profile, const Shell::CommandLine& line) {
    CommandSettings held;
    try {
        if (!Prepare(profile, line, held)) return InUse(profile);
        const Platform::Directory working = Shell::WorkingDirectoryOfRun(held.settings);
        NotDuplicateMarks marks = ReadMarks(working);
        // Without numbers the marks are only listed, and the file is not written.
        if (line.databases.empty()) {
            for (std::size_t i = 0; i < marks.groups.size(); ++i)
                Say(stdout, std::to_string(i + 1) + ": " + Joined(marks.groups[i]));
            return 0;
        }
        std::vector<std::size_t> numbers;
        std::string wrong;
        if (!Numbers(line.databases, marks.groups.size(), numbers, wrong))
            return Fail(profile, MarksFileName + " has no mark " + wrong + "; nothing was changed");
        // Numbers mean positions before anything is removed: taking back 1 and 2 of three marks
        // keeps the third. The set lets a repeated number count once, and the messages come in
        // file order, not in the order given.
        const std::set<std::size_t> gone(numbers.begin(), numbers.end());
        NotDuplicateMarks kept;
        std::vector<std::string> told;
        for (std::size_t i = 0; i < marks.groups.size(); ++i) {
            if (gone.count(i + 1))
                told.push_back("mark " + std::to_string(i + 1) + " taken back: " + Joined(marks.groups[i]));
            else
                kept.groups.push_back(marks.groups[i]);
        }
        return SaveAndTell(working, kept, told);
    } catch (const Platform::RunTimeError& failure) {
        Say(stderr, Shell::GenerationErrorText(profile, failure.number, failure.path));
        return 1;
    }
}

// The arguments shown here as N... reach the handlers in line.databases, as text that Numbers
// still has to check.
std::vector<Shell::ProgramAction> MarkActions() {
    return {
        {"not-duplicates", "N...", "mark groups N... of the last DUPES.TXT as not duplicates, and exit",
         MarkNotDuplicates},
        {"take-back", "[N...]", "take marks N... of NOTDUPES.TXT back (none: list them), and exit", TakeMarksBack},
        {"review", "", "show the groups of the last DUPES.TXT to mark or unmark as not duplicates", ReviewGroups},
    };
}

}  // namespace Checker
