// ZapperRunTotals: the counts and the passed-over databases of one run of
// tazorin, which the passes hand to the run summary.
//
// The run driver (run_zapper.cpp) makes one with everything at zero before
// the passes; the zap pass (or the census pass) adds to it; the summary
// (zapper_summary.h) reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zapper/census_report.h"

namespace Zapper {

// A database that the zap pass left exactly as it was, and why.
struct PassedOverDatabase {
    int page = 1;
    int row = 1;
    std::string path;
    std::string reason;  // "no CATFILE.MME", ...
};

struct ZapperRunTotals {
    std::int64_t changed = 0;  // recipes whose category list changed
    std::int64_t total = 0;    // recipes read by the zap pass
    std::vector<PassedOverDatabase> passedOver;
    std::optional<CensusCounts> census{};  // a census run: its figures (and no zap pass)
};

}  // namespace Zapper
