// A dbfiles-layer file that includes a shell/ header: must not compile.
#include "dbfiles/index_record.h"
#include "platform/host_files.h"
#include "shell/report_file.h"

int DbfilesIncludesShellProbe() { return DbFiles::RecordSize + static_cast<int>(sizeof(Platform::File)); }
