// What the duplicate search does with each group before it is written:
// groups marked not duplicates (not_duplicate_marks.h) are left out, titles
// that joined a marked group since it was marked are marked "joined", and
// with --mark-new a group none of whose titles was in a group of the last
// report is marked "new".
//
// Calling sequence:
//   GroupChecks checks = PrepareGroupChecks(settings, options, working);  // the marks, with the run's inputs
//   ReadLastReport(checks, settings);   // --mark-new: before DUPES.TXT is made anew
//   GroupWriter writer{&report, &checks};
//   AddGroupLine(writer, line) ... per line of a group, head first;
//   left += EndGroup(writer);     // the members (titles after the head) left out
//
// A title's key is its comparison key (comparison_key.h) made from the title
// as the report shows it (its 60 columns without trailing spaces), so that
// the keys of the work file, of the marks file and of the last report are
// made alike.
//
// A group (its keys, one per title) is left out when one mark holds all of
// them, as many times as the group has them. A group written that shares a
// key with marks is one of them come back: each of its titles beyond what
// those marks hold (a key not in them, or one more title of a key) ends its
// entry with "  joined". The head of a new group ends with "  new" (before
// "  joined" when both). The words go after the database path; the columns
// of title, number and path stay as they are.
//
// Without marks and without --mark-new nothing is held: each line is
// written as it comes and EndGroup writes the line holding one space, so the
// report is as it always was. Otherwise a group is held in memory until it
// ends. PrepareGroupChecks throws as ReadMarks does, ReadLastReport as
// ReadReportGroups does.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checker/checker_options.h"
#include "checker/not_duplicate_marks.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "shell/run_settings.h"

namespace Checker {

struct GroupChecks {
    CheckerOptions options{};
    NotDuplicateMarks marks{};
    bool haveMarks = false;  // the marks file holds at least one group
    bool markNew = false;    // --mark-new
    std::set<std::string> previousKeys{};  // keys of the titles in the groups of the last report
    std::map<std::string, std::vector<std::size_t>> marksOfKey{};  // key -> marks holding it
};

// The --mark-new flag, a choice of the command line only.
inline const std::string MarkNewName = "mark-new";

GroupChecks PrepareGroupChecks(const Shell::RunSettings& settings, const CheckerOptions& options,
                               const Platform::Directory& working);
void ReadLastReport(GroupChecks& checks, const Shell::RunSettings& settings);

// Builds marksOfKey from marks (PrepareGroupChecks does it; tests that fill
// the marks themselves call it).
void IndexMarks(GroupChecks& checks);

// The key of a title as the report shows it.
std::string TitleKey(std::string_view title, const CheckerOptions& options);

struct GroupWriter {
    Platform::BufferedWriter* report = nullptr;
    const GroupChecks* checks = nullptr;
    std::vector<std::string> lines{};  // the group held
    std::int64_t groupsLeftOut = 0;
    std::int64_t groupsBack = 0;       // marked groups written again, with joined titles
    std::int64_t newGroups = 0;
    std::string entry{};
};

void AddGroupLine(GroupWriter& writer, std::string_view workLine);
std::int64_t EndGroup(GroupWriter& writer);

}  // namespace Checker
