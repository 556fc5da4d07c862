/*
 * Decides for each group of the duplicate search whether its lines reach the report and which
 * words follow them. PrepareGroupChecks loads and indexes the marks, ReadLastReport adds the
 * earlier keys when new groups are to be told, and then AddGroupLine takes the lines one by one
 * until EndGroup closes the group. Titles are compared by key alone, so keys match only when they
 * were made under the same options.
 */
#include "checker/group_checks.h"

#include "checker/comparison_key.h"
#include "checker/report_groups.h"
#include "dbfiles/report_entry.h"

namespace Checker {

namespace {

// AddGroupLine and EndGroup both branch on this, so the answer must not change between a group's
// first line and its end; otherwise held lines would be passed over.
bool Holding(const GroupChecks& checks) { return checks.haveMarks || checks.markNew; }

// The title sits in columns 61 to 120 of a work line: a line of 75 characters yields at most 15,
// one of 60 or fewer an empty title.
std::string WorkLineTitle(std::string_view line) {
    std::string_view title = line.size() > 60 ? line.substr(60, 60) : std::string_view();
    const std::size_t last = title.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view() : title.substr(0, last + 1));
}

// Whether one mark holds every key of the group, each as often.
bool MarkedWhole(const GroupChecks& checks, const std::vector<std::string>& keys) {
    // A mark without the first key cannot hold the group, so only the marks indexed under it are
    // tried; keys must not be empty. Against a mark A, A, B the group A, B passes, while A, B, B
    // takes B to -1 and fails.
    const auto first = checks.marksOfKey.find(keys.front());
    if (first == checks.marksOfKey.end()) return false;
    for (std::size_t mark : first->second) {
        std::map<std::string, int> held;
        for (const std::string& key : checks.marks.groups[mark]) ++held[key];
        bool whole = true;
        for (const std::string& key : keys)
            if (--held[key] < 0) {
                whole = false;
                break;
            }
        if (whole) return true;
    }
    return false;
}

}  // namespace

std::string TitleKey(std::string_view title, const CheckerOptions& options) {
    const std::size_t last = title.find_last_not_of(' ');
    return MarkKey(MakeComparisonKey(last == std::string_view::npos ? std::string_view() : title.substr(0, last + 1),
                                     options));
}

void IndexMarks(GroupChecks& checks) {
    checks.marksOfKey.clear();
    checks.haveMarks = !checks.marks.groups.empty();
    for (std::size_t mark = 0; mark < checks.marks.groups.size(); ++mark)
        for (const std::string& key : checks.marks.groups[mark]) {
            std::vector<std::size_t>& list = checks.marksOfKey[key];
            // Marks are visited in rising order, so comparing with the last entry is enough to
            // list a mark once when it holds a key twice. The entries are positions in
            // marks.groups and go stale when that changes.
            if (list.empty() || list.back() != mark) list.push_back(mark);
        }
}

GroupChecks PrepareGroupChecks(const Shell::RunSettings& settings, const CheckerOptions& options,
                               const Platform::Directory& working) {
    GroupChecks checks;
    checks.options = options;
    checks.marks = ReadMarks(working);
    IndexMarks(checks);
    const auto flag = settings.Choices.find(MarkNewName);
    checks.markNew = flag != settings.Choices.end() && flag->second == "Y";
    return checks;
}

void ReadLastReport(GroupChecks& checks, const Shell::RunSettings& settings) {
    if (!checks.markNew) return;
    for (const ReportGroup& group : ReadReportGroups(settings).groups)
        for (const std::string& title : group.titles) checks.previousKeys.insert(TitleKey(title, checks.options));
}

void AddGroupLine(GroupWriter& writer, std::string_view workLine) {
    if (Holding(*writer.checks)) {
        writer.lines.emplace_back(workLine);
        return;
    }
    writer.entry.clear();
    DbFiles::AppendReportEntry(writer.entry, workLine);
    Platform::WriteLine(*writer.report, writer.entry);
}

std::int64_t EndGroup(GroupWriter& writer) {
    const GroupChecks& checks = *writer.checks;
    if (!Holding(checks)) {
        Platform::WriteLine(*writer.report, " ");
        return 0;
    }
    std::vector<std::string> lines;
    // The swap leaves writer.lines empty for the next group, whichever way this one ends.
    lines.swap(writer.lines);
    if (lines.empty()) return 0;
    std::vector<std::string> keys;
    keys.reserve(lines.size());
    for (const std::string& line : lines) keys.push_back(TitleKey(WorkLineTitle(line), checks.options));

    if (checks.haveMarks && MarkedWhole(checks, keys)) {
        ++writer.groupsLeftOut;
        // The head is no member: a group of three lines left out returns 2.
        return static_cast<std::int64_t>(lines.size()) - 1;
    }
    // The keys the related marks hold, with their counts.
    std::map<std::string, int> held;
    std::set<std::size_t> related;
    for (const std::string& key : keys)
        if (const auto found = checks.marksOfKey.find(key); found != checks.marksOfKey.end())
            related.insert(found->second.begin(), found->second.end());
    // Counts add up over the related marks: A, B and A, C together hold A twice, so in a group A,
    // A, B, D only D ends up joined.
    for (std::size_t mark : related)
        for (const std::string& key : checks.marks.groups[mark]) ++held[key];
    bool isNew = checks.markNew;
    for (const std::string& key : keys)
        if (checks.previousKeys.count(key)) {
            isNew = false;
            break;
        }
    if (isNew) ++writer.newGroups;
    if (!related.empty()) ++writer.groupsBack;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        writer.entry.clear();
        DbFiles::AppendReportEntry(writer.entry, lines[i]);
        if (i == 0 && isNew) writer.entry += "  new";
        if (!related.empty() && --held[keys[i]] < 0) writer.entry += "  joined";
        Platform::WriteLine(*writer.report, writer.entry);
    }
    Platform::WriteLine(*writer.report, " ");
    return 0;
}

}  // namespace Checker
