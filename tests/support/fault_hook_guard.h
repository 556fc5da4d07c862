// Takes the file layer's fault hook away again when a test's scope ends,
// also when an assertion leaves it early.
#pragma once

#include "platform/host_files.h"

namespace TestSupport {

struct FaultHookGuard {
    ~FaultHookGuard() { Platform::SetFaultHook(nullptr); }
};

}  // namespace TestSupport
