// What the file modules of this layer share: the fault hook and the errors of
// failed calls. Not for use above the platform layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host_files.h"

namespace Platform::HostCalls {

// Asks the fault hook of host_files.h; sets errno and returns false when the
// call must fail.
bool Allowed(FileCall call, const std::string& hostPath);

// Throws the error for errno errorNumber of a call on hostPath, naming
// dosPath. For ENOENT, whether the directory of hostPath exists tells 53
// from 76.
[[noreturn]] void Fail(int errorNumber, const std::string& hostPath, std::string_view dosPath);

// The host path of a name in a directory given by its host path ("." for
// the current directory: the name alone), as the fault hook is asked it.
std::string HostPathInDirectory(const std::string& directoryHostPath, std::string_view name);

// Case-insensitive equality of two names (ASCII letters).
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The entry of a directory listing that `name` stands for: with `exact`, an
// entry of exactly that name when there is one; else the one entry equal to
// it without regard to case; the name itself when there is none (found
// false). Two or more such entries are RunTimeError 75, cause TwoNames,
// naming dosPath and the first two in byte order.
std::string MatchName(const std::vector<std::string>& listing, const std::string& name, bool exact,
                      std::string_view dosPath, bool& found);

}  // namespace Platform::HostCalls
