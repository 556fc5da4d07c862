// The sorted file of --match=words: the lines of TMP001.SRT with the words
// key (words_key.h) of their titles in the key columns, sorted again.
//
// SortByWords(working, options) reads TMP001.SRT, writes each line to
// TMP002.TXT with columns 1-60 holding the words key of its title columns
// (without their trailing blanks), blank-padded as the build pads keys, and
// sorts that into TMP002.SRT (dbfiles/external_sort.h), which the duplicate
// search then reads as it reads TMP001.SRT. TMP002.TXT is removed once
// sorted; the SortedFile returned owns TMP002.SRT and removes it when it
// goes. Both are temporary files (platform/temp_file.h): whatever the
// ending, neither is left behind. TMP001.SRT is left as it is, for the
// title list.
//
// Failures throw Platform::RunTimeError as the files and the sort do; a
// signal throws Platform::Interrupted.
#pragma once

#include <string>

#include "checker/checker_options.h"
#include "dbfiles/external_sort.h"
#include "platform/directory.h"

namespace Checker {

inline const std::string WordsFileName = "TMP002.TXT";
inline const std::string WordsSortedName = "TMP002.SRT";

DbFiles::SortedFile SortByWords(const Platform::Directory& working, const CheckerOptions& options);

}  // namespace Checker
