/*
 * Turns the steady clock into fractional seconds, meaningful only as differences.
 */
#include "platform/clock.h"

#include <chrono>

namespace Platform {

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace Platform
