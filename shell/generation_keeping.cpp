/*
 * Takes the time at the moment of the call, so each replacement needs a fresh call.
 */
#include "shell/generation_keeping.h"

#include "platform/local_time.h"
#include "shell/program_profile.h"

namespace Shell {

DbFiles::GenerationKeeping GenerationKeepingOf(const ProgramState& state) {
    return DbFiles::GenerationKeeping{ProgramName(*state.profile), state.KeepCount, Platform::LocalDateTimeNow()};
}

}  // namespace Shell
