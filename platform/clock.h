// The clock: seconds since an arbitrary start, monotonic, sub-millisecond.
#pragma once

namespace Platform {

double NowSeconds();

}  // namespace Platform
