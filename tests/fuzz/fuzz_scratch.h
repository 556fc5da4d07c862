// A private scratch directory for the fuzz targets that read files.
//
// Calling sequence: ScratchHostPath() or ScratchDosPath() makes the directory
// on first use, under $TMPDIR (or /tmp), and registers its removal, with
// everything in it, at normal process exit (a crash leaves it: tools/run-fuzz
// points TMPDIR at a directory of its own and removes that at the end).
// WriteScratchFile(name, bytes) replaces one file in it. A failure to make
// or write aborts the process: a target that cannot set up its input has
// nothing to report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Fuzz {

// Host path of the directory, without a trailing "/".
const std::string& ScratchHostPath();

// The same directory as a DOS path ending in "\" ("\tmp\recipe-fuzz-X\").
const std::string& ScratchDosPath();

void WriteScratchFile(const std::string& name, std::string_view bytes);

}  // namespace Fuzz
