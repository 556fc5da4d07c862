#include "platform/early_sync.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/run_time_error.h"

namespace Platform {

EarlySync StartEarlySync() { return EarlySync{true}; }

void RequestEarlySync(EarlySync& early, const File& file) {
    if (!early.active || !file.IsOpen()) return;
    int result;
    do {
        result = ::sync_file_range(file.descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return;
    // Not a file this call can flush (ESPIPE), or no such call here.
    if (errno == ESPIPE || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) {
        early.active = false;
        return;
    }
    throw RunTimeError(ErrorNumberForErrno(errno), file.dosPath);
}

void FinishEarlySync(EarlySync&) {}

}  // namespace Platform
