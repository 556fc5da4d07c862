// The local date and time of the wall clock, to the second: for records of
// when something happened, never for measuring how long (see clock.h).
#pragma once

namespace Platform {

struct LocalDateTime {
    int year = 0;    // 1970 ...
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
    int second = 0;  // 0-60 (a leap second)

    bool operator==(const LocalDateTime&) const = default;
};

// Now, in the local time zone. Never fails: a clock that cannot be read or
// converted gives the all-zero date.
LocalDateTime LocalDateTimeNow();

}  // namespace Platform
