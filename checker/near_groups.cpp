#include "checker/near_groups.h"

#include <algorithm>

#include "checker/duplicate_match.h"
#include "checker/one_slip.h"
#include "dbfiles/external_sort.h"
#include "dbfiles/work_file.h"
#include "platform/signals.h"

namespace Checker {

namespace {

constexpr std::size_t NumberColumns = 10;
constexpr std::size_t KeyColumns = 60;

// The sort's usual budget less what the forest holds, so that the search
// stays within the memory the exact search takes; never below 8 MiB.
DbFiles::SortLimits LimitsBeside(const GroupForest& forest) {
    DbFiles::SortLimits limits;
    const std::size_t forestBytes = forest.parents.capacity() * sizeof(std::uint32_t);
    const std::size_t least = std::size_t(8) << 20;
    limits.memoryBudget = limits.memoryBudget > forestBytes + least ? limits.memoryBudget - forestBytes : least;
    return limits;
}

// Ten digits, leading zeros: the numbers of nodes and lines, so that the
// lines sort by them.
void AppendNumber(std::string& text, std::uint64_t number) {
    char digits[NumberColumns];
    for (std::size_t i = NumberColumns; i > 0; --i, number /= 10) digits[i - 1] = static_cast<char>('0' + number % 10);
    text.append(digits, NumberColumns);
}

std::uint64_t NumberAt(std::string_view text) {
    std::uint64_t number = 0;
    for (char c : text.substr(0, NumberColumns)) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    return number;
}

void EndGroup(NearSearch& search) {
    if (search.groupLines > 1) MarkManyTitles(search.forest, search.node);
}

std::function<void(std::uint32_t, std::uint32_t)> Joiner(NearSearch& search) {
    return [&search](std::uint32_t a, std::uint32_t b) { JoinNodes(search.forest, a, b); };
}

}  // namespace

NearSearch StartNearSearch(const Platform::Directory& working, std::int64_t titlesGathered) {
    NearSearch search;
    search.working = Platform::DuplicateDirectory(working);
    search.forest.parents.reserve(static_cast<std::size_t>(std::max<std::int64_t>(titlesGathered, 1)));
    search.backKeysOwner = Platform::CreateTempFile(search.working, NearKeysName);
    search.backKeys = Platform::WriterOnFile(std::move(search.backKeysOwner.file));
    return search;
}

void AddNearLine(NearSearch& search, std::string_view line, bool startsGroup) {
    if (startsGroup || search.lines == 0) {
        if (search.lines > 0) EndGroup(search);
        search.node = AddNode(search.forest);
        search.groupLines = 0;
    }
    ++search.groupLines;
    const std::string_view key = TrimmedKey(line);
    if (search.lines++ > 0 && key == search.lastKey) {
        // The subset rule can leave equal keys in two groups: they are one.
        if (search.lastKeyNode != search.node) JoinNodes(search.forest, search.lastKeyNode, search.node);
        return;
    }
    search.lastKey.assign(key);
    search.lastKeyNode = search.node;
    if (key.size() < MinimumSlipLength) return;
    OfferKey(search.front, key, search.node, Joiner(search));
    std::string back(key.rbegin(), key.rend());
    back += ' ';
    AppendNumber(back, search.node);
    Platform::WriteLine(search.backKeys, back);
}

void FindSlips(NearSearch& search) {
    if (search.lines > 0) EndGroup(search);
    search.groupLines = 0;
    search.peakKeysKept = IndexPeakKeys(search.front);
    search.front = SlipIndex{};
    Platform::Finish(search.backKeys);
    DbFiles::SortedFile sorted =
        DbFiles::SortIntoTempFile(search.working, NearKeysName, NearKeysSortedName, LimitsBeside(search.forest));
    Platform::DiscardTempFile(search.backKeysOwner);
    SlipIndex back = BackIndex();
    Platform::BufferedReader reader = Platform::OpenTextFileIn(search.working, NearKeysSortedName);
    std::string line;
    const auto join = Joiner(search);
    while (Platform::ReadLine(reader, line)) {
        Platform::StopIfInterrupted();
        if (line.size() < NumberColumns + 1) continue;
        const std::size_t keyLength = line.size() - NumberColumns - 1;
        OfferKey(back, std::string_view(line).substr(0, keyLength),
                 static_cast<std::uint32_t>(NumberAt(std::string_view(line).substr(keyLength + 1))), join);
    }
    Platform::Close(reader);
    Platform::DiscardTempFile(sorted.file);
    search.peakKeysKept = std::max(search.peakKeysKept, IndexPeakKeys(back));
}

std::int64_t WriteNearGroups(NearSearch& search, bool subset, const std::function<void(std::string_view line)>& entry,
                             const std::function<void()>& groupEnd) {
    // A reading of TMP001.SRT that finds the exact groups again, node by
    // node, as the first reading found them.
    struct Reading {
        Platform::BufferedReader sorted;
        std::string head, line;
        std::int64_t number = -1;
        std::uint32_t node = 0;
        bool startsNode = false;
        bool Next(bool subset) {
            Platform::StopIfInterrupted();
            if (!Platform::ReadLine(sorted, line)) return false;
            startsNode = ++number == 0 || !LinesMatch(head, line, subset);
            if (startsNode) {
                if (number > 0) ++node;
                head = line;
            }
            return true;
        }
    };

    // The groups that slips joined lie apart in the file: their lines, after
    // the group's first node and their line number, sorted into TMP004.SRT.
    Platform::TempFile groupsOwner = Platform::CreateTempFile(search.working, NearGroupsName);
    Platform::BufferedWriter groups = Platform::WriterOnFile(std::move(groupsOwner.file));
    {
        Reading reading;
        reading.sorted = Platform::OpenTextFileIn(search.working, DbFiles::SortedFileName);
        std::string out;
        while (reading.Next(subset)) {
            if (!WasJoined(search.forest, reading.node)) continue;
            out.clear();
            AppendNumber(out, GroupOf(search.forest, reading.node));
            AppendNumber(out, static_cast<std::uint64_t>(reading.number));
            // Its key columns are not written in the report: left out here.
            if (reading.line.size() > KeyColumns) out.append(reading.line, KeyColumns);
            Platform::WriteLine(groups, out);
        }
        Platform::Close(reading.sorted);
    }
    Platform::Finish(groups);
    DbFiles::SortedFile joined =
        DbFiles::SortIntoTempFile(search.working, NearGroupsName, NearGroupsSortedName, LimitsBeside(search.forest));
    Platform::DiscardTempFile(groupsOwner);

    // The groups in the order of their first nodes: a group of one node
    // from the file as it stands, a joined one from TMP004.SRT at its first
    // node, where it is the next there.
    Platform::BufferedReader joinedLines = Platform::OpenTextFileIn(search.working, NearGroupsSortedName);
    std::string joinedLine;
    std::string entryLine(KeyColumns, ' ');  // a line of the work file again, its key blank
    bool haveJoined = Platform::ReadLine(joinedLines, joinedLine);
    std::int64_t members = 0;
    std::int64_t lines = 0;  // of the group being written
    auto endGroup = [&] {
        if (lines == 0) return;
        members += lines - 1;
        lines = 0;
        groupEnd();
    };
    Reading reading;
    reading.sorted = Platform::OpenTextFileIn(search.working, DbFiles::SortedFileName);
    bool writing = false;  // the node read holds a duplicate group of its own
    while (reading.Next(subset)) {
        if (reading.startsNode) {
            endGroup();
            writing = false;
            const std::uint32_t group = GroupOf(search.forest, reading.node);
            if (WasJoined(search.forest, reading.node)) {
                if (group != reading.node) continue;
                std::string first;
                AppendNumber(first, group);
                while (haveJoined && std::string_view(joinedLine).substr(0, NumberColumns) == first) {
                    entryLine.resize(KeyColumns);
                    entryLine.append(joinedLine, 2 * NumberColumns);
                    entry(entryLine);
                    ++lines;
                    haveJoined = Platform::ReadLine(joinedLines, joinedLine);
                    Platform::StopIfInterrupted();
                }
                endGroup();
                continue;
            }
            writing = HoldsManyTitles(search.forest, reading.node);
        }
        if (!writing) continue;
        entry(reading.line);
        ++lines;
    }
    endGroup();
    Platform::Close(reading.sorted);
    Platform::Close(joinedLines);
    Platform::DiscardTempFile(joined.file);
    return members;
}

}  // namespace Checker
