// The groups of a DUPES.TXT as a run wrote it, read back: for what is new
// since the last report (group_checks.h), for --not-duplicates and for the
// review screen.
//
// ParseReportGroups(lines) takes the report's lines (their ends dropped):
// everything up to the line of dashes under the heading is the head; after it, each
// entry line is a title of the current group (its columns 1-60 without
// trailing spaces, as the entry shows it, the number and the database after
// it), a line holding one space ends the group, and the closing line
// "<n> potential duplicates found" ends the report. Words after the
// database path (the marks "new" and "joined") do not change the title.
//
// ReadReportGroups(settings, utf8) reads output path + "DUPES.TXT" of the
// settings; a report in UTF-8 (utf8 set, as --utf8 writes it) is read back
// into code page 437. No report: found is false. Other failures throw
// Platform::RunTimeError.
#pragma once

#include <string>
#include <vector>

#include "shell/run_settings.h"

namespace Checker {

struct ReportGroup {
    std::vector<std::string> titles;   // as the entries show them, trailing spaces gone
    std::vector<std::string> entries;  // the whole entry lines
};

struct ReportGroups {
    bool found = false;
    std::vector<ReportGroup> groups;
};

ReportGroups ParseReportGroups(const std::vector<std::string>& lines);
ReportGroups ReadReportGroups(const Shell::RunSettings& settings);

// UTF-8 text as --utf8 writes it back to code page 437; bytes that are no
// such text stay as they are.
std::string Cp437FromUtf8(std::string_view text);

}  // namespace Checker
