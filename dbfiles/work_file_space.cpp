/*
 * Runs the given passes and turns a disk-full failure into a cleanup before passing it on.
 */
#include "dbfiles/work_file_space.h"

#include "dbfiles/work_file.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace DbFiles {

void FreeWorkFilesOnDiskFull(const std::function<void()>& passes) {
    try {
        passes();
    } catch (const Platform::RunTimeError& error) {
        if (error.number == Platform::ErrorDiskFull) {
            for (const std::string& name : {WorkFileName, SortedFileName}) {
                try {
                    Platform::DeleteFileIfExists(name);
                } catch (const Platform::RunTimeError&) {
                }
            }
        }
        // Rethrows the error the passes raised; one from a failed delete has already been handled.
        throw;
    }
}

}  // namespace DbFiles
