// A report pass that an interrupt (SIGINT, SIGTERM, SIGHUP) stops keeps what
// its report holds so far.
//
// Calling sequence, in a pass that writes a report:
//   Platform::BufferedWriter report = Shell::CreateReportFile(...);    // and its head
//   KeepReportOnInterrupt(report, [&] {
//       ... the records, each loop calling Platform::StopIfInterrupted() ...
//   });
//   ... the report's tail; Platform::Finish(report);
//
// When the pass leaves by Platform::Interrupted, the report is closed with
// what it holds so far (a report that cannot be closed stays as it is: the
// program ends either way) and the interrupt goes on to the run driver, which
// ends the program by the signal. The owners of the pass's other files have
// put them back in order on the way (an unfinished INDEX.NEW removed,
// INDEX.MME left alone). Any other failure goes on untouched, and the report
// is dropped unfinished (buffered_io.h).
#pragma once

#include <functional>

#include "platform/buffered_io.h"

namespace Shell {

void KeepReportOnInterrupt(Platform::BufferedWriter& report, const std::function<void()>& pass);

}  // namespace Shell
