// WorkFileGuard: the work files do not outlive a run that failed.
//
// Calling sequence, first thing in a run driver that makes work files:
//   DbFiles::WorkFileGuard guard;
//   ... build, sort, read TMP001.SRT, delete it ...
// A normal return leaves everything to the driver. When the driver is left
// by an exception (a run-time error on its way to the error report: a full
// disk, a write past the file size limit, a file that cannot be read), the
// guard deletes TMP001.TXT and TMP001.SRT of the current directory; a delete
// that fails is passed over, so the report of the first failure stands.
#pragma once

#include <exception>

namespace DbFiles {

struct WorkFileGuard {
    int exceptionsBefore = std::uncaught_exceptions();

    WorkFileGuard() = default;
    WorkFileGuard(const WorkFileGuard&) = delete;
    WorkFileGuard& operator=(const WorkFileGuard&) = delete;
    ~WorkFileGuard();
};

}  // namespace DbFiles
