// The work files of a run that fails for want of space.
//
// Calling sequence, in a run driver that makes work files:
//   DbFiles::FreeWorkFilesOnDiskFull([&] { ... build, sort, read, delete ... });
// The passes run as they are. When one fails with error 61 "Disk full" (a
// full disk, a used-up quota, a write past the file size limit), TMP001.TXT
// and TMP001.SRT of the current directory are deleted before the error
// travels on to the report: they hold the space the run ran out of. A delete
// that fails is passed over, so the report of the first failure stands.
// Other failures leave the work files as they are, for the next run to
// replace.
#pragma once

#include <functional>

namespace DbFiles {

void FreeWorkFilesOnDiskFull(const std::function<void()>& passes);

}  // namespace DbFiles
