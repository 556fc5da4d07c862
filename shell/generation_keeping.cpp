#include "shell/generation_keeping.h"

#include "platform/local_time.h"
#include "shell/program_profile.h"

namespace Shell {

DbFiles::GenerationKeeping GenerationKeepingOf(const RunSettings& settings) {
    return DbFiles::GenerationKeeping{ProgramName(*settings.profile), settings.KeepCount, Platform::LocalDateTimeNow()};
}

}  // namespace Shell
