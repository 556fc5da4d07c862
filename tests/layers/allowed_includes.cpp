// A dbfiles-layer file that includes only what its layer may see: its own
// folder and platform/. It must compile, so that the probes that include a
// higher layer fail for that include alone.
#include "dbfiles/index_record.h"
#include "platform/host_files.h"

int AllowedIncludesProbe() { return DbFiles::RecordSize + static_cast<int>(sizeof(Platform::File)); }
