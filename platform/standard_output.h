// Standard output and error as the programs print on them: whole texts,
// written at once, and what became of them.
//
// Calling sequence (shell/program_start.cpp):
//   GuardStandardStreams()     first of all: a standard input, output or
//                              error that is closed gets /dev/null opened
//                              read-only in its place, so that no file the
//                              program opens later takes its number (a
//                              summary would go into an index); writes to
//                              it then fail as on a closed descriptor.
//   DiscardStandardOutput()    for -q: /dev/null takes standard output's
//                              place, so that nothing printed reaches it.
//   Print(stream, text)        fwrite and fflush; the first failure on
//                              standard output is remembered with its cause.
//   StandardOutputFailed()     after the last text: whether anything
//                              written to standard output was lost (it
//                              flushes stdout first);
//   StandardOutputFailure()    then the cause of the first failure ("No
//                              space left on device", "Bad file
//                              descriptor"), "" when it is not known (a
//                              write through stdio directly).
// Nothing here throws.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace Platform {

void GuardStandardStreams();

void DiscardStandardOutput();

void Print(std::FILE* stream, std::string_view text);

bool StandardOutputFailed();
std::string StandardOutputFailure();

}  // namespace Platform
