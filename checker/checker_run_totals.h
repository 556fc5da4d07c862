// CheckerRunTotals: the counts of one run of pondrel, which the passes hand
// to one another and to the run summary.
//
// The run driver (run_checker.cpp) makes one with everything at zero; the
// gathering adds titlesGathered, the duplicate search sets the others;
// the title list and the summary (checker_summary.h) read them.
#pragma once

#include <cstdint>

namespace Checker {

struct CheckerRunTotals {
    std::int64_t titlesGathered = 0;   // lines the build wrote, the base of the screen percentages
    std::int64_t titlesRead = 0;       // lines FindDuplicates read
    std::int64_t duplicatesFound = 0;  // group members written after their head
    // The checks of the groups (group_checks.h): whether marks were in force
    // and --mark-new given, the groups left out, marked groups come back
    // with joined titles, and groups marked new.
    bool marksInForce = false;
    bool newMarked = false;
    std::int64_t groupsLeftOut = 0;
    std::int64_t groupsBack = 0;
    std::int64_t newGroups = 0;
};

}  // namespace Checker
