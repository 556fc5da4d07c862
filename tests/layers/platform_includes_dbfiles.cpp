// A platform-layer file that includes a dbfiles/ header: must not compile.
#include "platform/host_files.h"
#include "dbfiles/index_record.h"

int PlatformIncludesDbfilesProbe() { return DbFiles::RecordSize + static_cast<int>(sizeof(Platform::File)); }
