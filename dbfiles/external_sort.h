// External merge sort of a text file of lines, with bounded memory.
//
// Calling sequence:
//   DbFiles::SortedFile sorted = SortIntoTempFile(working, "TMP001.TXT", "TMP001.SRT");
//   ... read TMP001.SRT; sorted.file owns it (platform/temp_file.h) ...
// or, for a caller that keeps the output as its own file:
//   std::int64_t lines = SortTextFile(directory, "TMP001.TXT", "TMP001.SRT");
//
// Lines are compared as unsigned bytes without their line ends (CR LF or a
// lone LF); a line that is the start of another sorts first. Every line of
// the input appears once in the output, each ending in CR LF. A last line
// without a line end is still a line.
//
// Memory: the input is cut into runs that fit the budget (line bytes plus 16
// bytes of sort entry per line); each run is sorted in memory. An input that
// fits one run is written straight to the output. A large run is sorted in
// parts on several threads (SortLimits::linesPerPart lines a part at least)
// and the parts merged as it is written, on the threads too when their
// entries take an eighth of the budget at most (a second list of entries
// beyond it). Otherwise the runs are
// written beside the input, named after it with the extension ".R01",
// ".R02", ... ("TMP001.TXT" gives "TMP001.R01"), merged at most maxFanIn at a
// time (larger merges go through intermediate runs) and removed. The merge
// inputs share the same budget, so peak memory does not grow with the input.
// A run file holds its lines front coded: each as the count of first bytes
// it shares with the line before it, the count of the rest (both base 128,
// low bits first) and the rest, with no line end.
//
// Files: the output and every run file are Platform::TempFile, created new
// (what stood under the name removed first, never written through a link).
// SortIntoTempFile hands the output's owner to the caller, which removes it
// when it goes; SortTextFile releases it to the caller as a plain file.
//
// Failure: any file error throws Platform::RunTimeError; the run files and
// the incomplete output are removed by their owners; the input is left as
// it is. A line longer than the budget is error 7 "Out of memory". A signal
// that asks the program to end stops the sort between two steps
// (Platform::StopIfInterrupted): the run files and the incomplete output are
// removed the same way and Platform::Interrupted goes on to the caller. An
// ending on a signal removes them through the cleanup list (signals.h).
// Neither input nor output is ever read whole into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/directory.h"
#include "platform/temp_file.h"

namespace DbFiles {

struct SortLimits {
    // Bytes for one run or one merge. 40 MiB keeps a whole rewrite of a
    // million recipes under 64 MB of memory and still sorts 1,000,000 title
    // lines faster than `sort -S 64M`.
    std::size_t memoryBudget = std::size_t(40) << 20;
    int maxFanIn = 32;                                 // runs merged at one time
    // Lines of a run for each thread that sorts it (platform/parallel_parts.h).
    std::size_t linesPerPart = std::size_t(1) << 16;
};

// The sorted output and its count of lines.
struct SortedFile {
    Platform::TempFile file;
    std::int64_t lines = 0;
};

// Sorts the lines of the file inputName of directory into a new file
// outputName there (replacing what stood under the name), the run files
// beside the input.
SortedFile SortIntoTempFile(const Platform::Directory& directory, std::string_view inputName,
                            std::string_view outputName, const SortLimits& limits = {});

// Sorts the lines of the file inputName of directory into outputName there
// (created or replaced), which stays as the caller's file. Returns the
// number of lines.
std::int64_t SortTextFile(const Platform::Directory& directory, std::string_view inputName,
                          std::string_view outputName, const SortLimits& limits = {});

}  // namespace DbFiles
