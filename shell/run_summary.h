// The summary a run ends with, as data: the lines the summary screen shows
// under the plain header, in order ("" for an empty line).
//
// Calling sequence, at the end of every run driver (section 3000):
//   RunSummary summary = the program's summary record (sorter/sorter_summary.h,
//                        zapper/zapper_summary.h, checker/checker_summary.h);
//   DrawRunSummary(profile, colours, summary)  the summary screen: the plain
//                        header, then each line from row 4 on, one after the
//                        other (a line longer than 80 columns runs on into the
//                        next row);
//   the driver returns the record; a batch run prints SummaryText(summary)
//   on standard output (batch_run.h).
// The program's summary makes its lines fit above the notice bar on row 23
// (NextSummaryRow); a batch run prints every line of the record, whatever
// the screen shows. Nothing here fails.
#pragma once

#include <string>
#include <vector>

#include "shell/colour_scheme.h"

namespace Shell {

struct ProgramProfile;

struct RunSummary {
    std::vector<std::string> lines;
};

inline constexpr int FirstSummaryRow = 4;
// The last row a summary may use: row 23 is the notice bar.
inline constexpr int LastSummaryRow = 22;

// The row on which a further line would start once the lines so far are
// drawn from row 4 (at most 25, where the screen ends).
int NextSummaryRow(const RunSummary& summary);

void DrawRunSummary(const ProgramProfile& profile, const ColourScheme& colours, const RunSummary& summary);

// The text of the summary as a batch run prints it: each line in the pieces
// of 80 columns the screen shows it in, each piece without the blanks at
// its ends and ended by "\n"; the pieces that are empty left out.
std::string SummaryText(const RunSummary& summary);

}  // namespace Shell
