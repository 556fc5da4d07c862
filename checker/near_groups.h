// The groups of --match=near: the exact groups of the sorted work file,
// joined where two keys are one slip apart (one_slip.h), each group then
// written as one, its titles in file order, the groups in the order of
// their first titles.
//
// Calling sequence, in the duplicate search (find_duplicates.cpp):
//   NearSearch search = StartNearSearch(working, titlesGathered);
//   AddNearLine(search, line, startsGroup);  // every line of TMP001.SRT in order;
//                                            // startsGroup: the exact rule made it a head
//   FindSlips(search);                       // the pairs that share the keys' backs
//   std::int64_t members = WriteNearGroups(search, subset, entry, groupEnd);
// AddNearLine makes a node of each exact group (group_forest.h) and offers
// each key once to the front index (slip_index.h); equal keys that the
// subset rule left in two groups are joined. It also writes each key of
// MinimumSlipLength bytes or more backwards, with its node, into TMP003.TXT;
// FindSlips sorts that into TMP003.SRT (dbfiles/external_sort.h) and offers
// the keys to the back index. WriteNearGroups reads TMP001.SRT again, finds
// the same exact groups, and writes every line of a group that slips
// joined, after its group's first node and its own line number and without
// its key columns, to TMP004.TXT; sorted into TMP004.SRT, those are the
// joined groups in order. A third reading of TMP001.SRT then calls
// entry(line) for each line of each group of two titles or more (a joined
// group where its first node comes, from TMP004.SRT, its key columns
// blank) and groupEnd() after each group, and returns the titles written
// after their groups' first titles.
//
// Files: the four are temporary files of this search (platform/temp_file.h)
// in the working directory, removed as soon as they are read, and by their
// owners whatever the ending (a failure, an interrupt, a signal).
//
// Memory: four bytes per exact group, the keys the front and back indexes
// keep (a few at a time: those sharing a front with the key read last), and
// the sorts, whose budget is the usual one less the forest's size.
//
// Failures throw Platform::RunTimeError as the files and the sort do; a
// signal throws Platform::Interrupted (Platform::StopIfInterrupted in every
// loop).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "checker/group_forest.h"
#include "checker/slip_index.h"
#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "platform/temp_file.h"

namespace Checker {

inline const std::string NearKeysName = "TMP003.TXT";
inline const std::string NearKeysSortedName = "TMP003.SRT";
inline const std::string NearGroupsName = "TMP004.TXT";
inline const std::string NearGroupsSortedName = "TMP004.SRT";

struct NearSearch {
    Platform::Directory working;
    GroupForest forest;
    SlipIndex front;
    Platform::TempFile backKeysOwner;
    Platform::BufferedWriter backKeys;
    std::string lastKey;             // the key read last, without its trailing blanks
    std::uint32_t lastKeyNode = 0;
    std::uint32_t node = 0;          // the node of the group read last
    std::int64_t groupLines = 0;     // its lines so far
    std::int64_t lines = 0;
    std::size_t peakKeysKept = 0;    // the most keys either index held at once
};

NearSearch StartNearSearch(const Platform::Directory& working, std::int64_t titlesGathered);

void AddNearLine(NearSearch& search, std::string_view line, bool startsGroup);

void FindSlips(NearSearch& search);

std::int64_t WriteNearGroups(NearSearch& search, bool subset, const std::function<void(std::string_view line)>& entry,
                             const std::function<void()>& groupEnd);

}  // namespace Checker
