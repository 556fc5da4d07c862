// The counts one run of this program keeps for its summary.
#pragma once

#include <cstdint>

namespace Checker {

struct CheckerRun {
    std::int64_t titlesGathered = 0;   // lines the build wrote, the base of the screen percentages
    std::int64_t titlesRead = 0;       // lines FindDuplicates read
    std::int64_t duplicatesFound = 0;  // group members written after their head
};

}  // namespace Checker
