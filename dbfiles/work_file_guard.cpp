/*
 * Acts only while an exception leaves the guarded scope.
 */
#include "dbfiles/work_file_guard.h"

#include "dbfiles/work_file.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace DbFiles {

WorkFileGuard::~WorkFileGuard() {
    // A guard made during an earlier unwinding still counts only exceptions begun since.
    if (std::uncaught_exceptions() <= exceptionsBefore) return;
    for (const std::string& name : {WorkFileName, SortedFileName}) {
        try {
            Platform::DeleteFileIfExists(name);
        } catch (const Platform::RunTimeError&) {
        }
    }
}

}  // namespace DbFiles
