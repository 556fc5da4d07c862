// For tests of interrupted passes: the mark a signal would set
// (Platform::SetInterruptRequested), cleared again when the InterruptMark
// goes, so that the next test starts without it. A fault hook may set the
// mark later while one lives.
#pragma once

#include "platform/signals.h"

namespace TestSupport {

struct InterruptMark {
    InterruptMark() = default;
    explicit InterruptMark(int signalNumber) { Platform::SetInterruptRequested(signalNumber); }
    ~InterruptMark() { Platform::SetInterruptRequested(0); }
    InterruptMark(const InterruptMark&) = delete;
    InterruptMark& operator=(const InterruptMark&) = delete;
};

}  // namespace TestSupport
