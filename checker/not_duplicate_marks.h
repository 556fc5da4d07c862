// The groups a person has judged not to be duplicates: NOTDUPES.TXT in the
// working directory, beside PONR.PRM. The recipe manager reads only its own
// files (INDEX.MME, CATFILE.MME and their kin) and passes this one by.
//
// The file is plain text, one group a line: the comparison keys of the
// group's titles (comparison_key.h, made from each title as the report shows
// it), one key per title, in the report's order, joined by " | " ("|"
// within a key is written "||"; a single "|" ends a key, taking one space on
// either side with it, so a key may begin with spaces). A group of
// three titles with one key has that key three times: a fourth title of the
// same key is a title new to the group. Lines end in CR LF when written; a
// lone LF is read too. When read, a-z are taken as A-Z (the keys are upper
// case), a key is cut to 60 characters and loses its trailing spaces, and a
// line of fewer than two keys (an empty line, a note) is passed over, so a
// person may edit the file freely.
//
// ParseMarks(text) and FormatMarks(marks) are the two directions of the
// text; ReadMarks(working) reads the file (no file: no marks; its failures
// throw Platform::RunTimeError), SaveMarks(working, marks) writes it through
// a Platform::TempFile "NOTDUPES.NEW" committed over it (temp_file.h), so a
// failure or a signal leaves the previous file whole. Marks that are empty
// still leave the file, empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

namespace Checker {

inline const std::string MarksFileName = "NOTDUPES.TXT";

// One group marked not duplicates: its keys, one per title.
using MarkedGroup = std::vector<std::string>;

struct NotDuplicateMarks {
    std::vector<MarkedGroup> groups;
};

NotDuplicateMarks ParseMarks(std::string_view text);
std::string FormatMarks(const NotDuplicateMarks& marks);

// A key as the file holds it: a-z upper-cased, cut to 60, trailing spaces gone.
std::string MarkKey(std::string_view key);

NotDuplicateMarks ReadMarks(const Platform::Directory& working);
void SaveMarks(const Platform::Directory& working, const NotDuplicateMarks& marks);

}  // namespace Checker
