// The message-table number of the RunTimeError a step throws, 0 when it
// throws none (any other exception goes on to the test).
#pragma once

#include <functional>

#include "platform/run_time_error.h"

namespace TestSupport {

inline int ErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Platform::RunTimeError& error) {
        return error.number;
    }
    return 0;
}

}  // namespace TestSupport
