// Whether two DOS paths name the same directory.
//
// IdentifyDirectory(dosPath) resolves the path (ResolveDosPath) and gives the
// identity that SameDirectory compares: the device and inode of what the host
// path names, links followed, so that every spelling of one directory
// (relative or absolute, in another case, through "..", through a symbolic
// link) has the same identity. A path that names nothing, or that cannot be
// looked at, is identified by its text instead: the host path with its
// longest existing part in canonical form (absolute, links, "." and ".."
// resolved) and the rest as written, or the host path as resolved when even
// that fails. Such a path is never the same as one that exists.
//
// Identities order, so that a pass can keep a std::set of the directories it
// has done. A path that holds a NUL byte throws RunTimeError 64, as
// ResolveDosPath does.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

struct DirectoryIdentity {
    bool exists = false;
    std::uint64_t device = 0;  // when it exists
    std::uint64_t inode = 0;
    std::string text;          // when it does not

    auto operator<=>(const DirectoryIdentity&) const = default;
};

DirectoryIdentity IdentifyDirectory(std::string_view dosPath);

bool SameDirectory(std::string_view first, std::string_view second);

}  // namespace Platform
