// Whether DOS paths name the same directory.
//
// NameDirectory(dosPath) takes hold of what the path names: the directory
// opened (OpenDirectoryUnasked, directory.h), whose handle's device and inode
// are the one test of "the same directory", so that every spelling of one
// directory (relative or absolute, in another case, through "..", through a
// symbolic link) is the same. A path that names no directory, or one that
// cannot be opened, is named by its text instead: the host path with its
// longest existing part in canonical form (absolute, links, "." and ".."
// resolved) and the rest as written, or the host path as resolved when even
// that fails. Such a path is never the same as one that was opened.
//
// A caller that compares many paths (the duplicate check of a path list)
// names each once and compares the results. A path that holds a NUL byte
// throws RunTimeError 64, as ResolveDosPath does. One with a name that
// stands for two entries is named by its DOS form. match: as for
// OpenDirectory (directory.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/directory.h"

namespace Platform {

struct NamedDirectory {
    Directory directory;  // open when the path names a directory
    std::string text;     // when it does not
};

NamedDirectory NameDirectory(std::string_view dosPath, NameMatch match = NameMatch::Dos);

bool SameDirectory(const NamedDirectory& first, const NamedDirectory& second);

bool SameDirectory(std::string_view first, std::string_view second);

}  // namespace Platform
