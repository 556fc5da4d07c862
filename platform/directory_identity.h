// Whether two DOS directory paths name one directory on the host.
//
// SameDirectory(a, b) resolves both paths (ResolveDosPath, host_files.h) and
// compares the device and inode numbers of what they name, so "MAIN\",
// ".\MAIN\", "..\MM\MAIN\" and a symbolic link to it are one directory. When
// either path names nothing that exists (or cannot be looked up), the texts
// are compared instead, exactly. Nothing is created or changed; nothing
// fails.
#pragma once

#include <string_view>

namespace Platform {

bool SameDirectory(std::string_view dosPathA, std::string_view dosPathB);

}  // namespace Platform
