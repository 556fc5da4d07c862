// The lines of the title reports made from title-list work lines
// (TITLES.TXT of both programs, DUPES.TXT).
//
// AppendReportEntry(out, workLine) appends one entry: the 60 title columns
// (61-120), one space, columns 121-127 (the number and the blank after it),
// then everything from column 131 (the database path). So the title fills
// columns 1-60, the number 62-67 and the path starts in column 69. A short
// line is padded with spaces up to its path column; a line end is dropped.
//
// ReportHeading(title, number, database): title from column 1, number from
// column 62, database from column 69.
#pragma once

#include <string>
#include <string_view>

namespace DbFiles {

void AppendReportEntry(std::string& out, std::string_view workLine);
std::string ReportEntry(std::string_view workLine);

std::string ReportHeading(std::string_view title, std::string_view number, std::string_view database);

}  // namespace DbFiles
