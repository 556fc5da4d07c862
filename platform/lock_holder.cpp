/*
 * Finds which process holds a flock on a directory by searching the text of /proc/locks for the
 * directory's device and inode. HolderOfLock reads that text and passes it to HolderInLockList,
 * which splits it into lines and words and returns the first matching entry; the program name is
 * then read from /proc by pid.
 */
#include "platform/lock_holder.h"

#include <sys/sysmacros.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <vector>

namespace Platform {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

template <typename Number>
bool ParsedWhole(std::string_view text, Number& value, int base = 10) {
    // from_chars stops without an error at the first foreign character after a number, so the end
    // is compared too: "12x" is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "fe:00:10969234": the device's major and minor in hex, the inode.
bool SameFile(std::string_view field, std::uint64_t device, std::uint64_t inode) {
    // In the example above, fe gives major 254, 00 gives minor 0, and the inode is read as
    // decimal.
    const std::size_t first = field.find(':');
    const std::size_t second = first == std::string_view::npos ? first : field.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    unsigned int major = 0, minor = 0;
    std::uint64_t number = 0;
    if (!ParsedWhole(field.substr(0, first), major, 16) ||
        !ParsedWhole(field.substr(first + 1, second - first - 1), minor, 16) ||
        !ParsedWhole(field.substr(second + 1), number))
        return false;
    return number == inode && major == ::major(static_cast<dev_t>(device)) &&
           minor == ::minor(static_cast<dev_t>(device));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened counts as empty text, in which no lock is found.
    if (!in) return "";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

LockHolder HolderInLockList(std::string_view locks, std::uint64_t device, std::uint64_t inode, LockKind wanted) {
    LockHolder holder;
    std::size_t start = 0;
    while (start < locks.size()) {
        std::size_t end = locks.find('\n', start);
        if (end == std::string_view::npos) end = locks.size();
        const std::vector<std::string_view> words = Words(locks.substr(start, end - start));
        start = end + 1;
        // "1:" "FLOCK" "ADVISORY" "WRITE" pid device:inode ...; waiters have "->" after the number.
        if (words.size() < 6 || words[1] != "FLOCK") continue;
        // A shared request conflicts only with an exclusive lock, so READ entries are passed over
        // for it.
        if (wanted == LockKind::Shared && words[3] != "WRITE") continue;
        int pid = 0;
        // HolderOfLock takes a pid of 0 or less as no holder found, so such an entry is never
        // returned.
        if (!ParsedWhole(words[4], pid) || pid <= 0 || !SameFile(words[5], device, inode)) continue;
        holder.pid = pid;
        return holder;
    }
    return holder;
}

LockHolder HolderOfLock(const Directory& directory, LockKind wanted) {
    LockHolder holder = HolderInLockList(ReadAll("/proc/locks"), directory.device, directory.inode, wanted);
    if (holder.pid <= 0) return holder;
    // The process may have ended since the list was read; its pid is then returned with an empty
    // name.
    std::string name = ReadAll("/proc/" + std::to_string(holder.pid) + "/comm");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    holder.program = name;
    return holder;
}

}  // namespace Platform
