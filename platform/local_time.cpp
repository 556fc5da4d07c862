/*
 * Breaks the system clock's time down into local calendar fields, or returns the untouched default
 * when either step fails.
 */
#include "platform/local_time.h"

#include <time.h>

namespace Platform {

LocalDateTime LocalDateTimeNow() {
    LocalDateTime now;
    time_t seconds = ::time(nullptr);
    struct tm parts;
    if (seconds == static_cast<time_t>(-1) || ::localtime_r(&seconds, &parts) == nullptr) return now;
    // struct tm counts years from 1900 and months from 0: 124 becomes 2024.
    now.year = parts.tm_year + 1900;
    now.month = parts.tm_mon + 1;
    now.day = parts.tm_mday;
    now.hour = parts.tm_hour;
    now.minute = parts.tm_min;
    now.second = parts.tm_sec;
    return now;
}

}  // namespace Platform
