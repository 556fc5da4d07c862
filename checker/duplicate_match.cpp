/*
 * Decides whether two work lines belong together, first by their key columns and then, if asked,
 * by searching for one trimmed key in the other line. It works on views without copying, so a
 * result of TrimmedKey is valid only while the line's text is.
 */
#include "checker/duplicate_match.h"

namespace Checker {

namespace {

constexpr std::size_t KeyColumns = 60;

// The key columns, padded with spaces for a short line.
bool KeysEqual(std::string_view a, std::string_view b) {
    std::string_view keyA = a.substr(0, KeyColumns);
    std::string_view keyB = b.substr(0, KeyColumns);
    std::size_t common = keyA.size() < keyB.size() ? keyA.size() : keyB.size();
    if (keyA.substr(0, common) != keyB.substr(0, common)) return false;
    // At most one key has text left here. "CAKE" equals "CAKE" followed by spaces, but "CAKE S"
    // leaves " S" and differs.
    std::string_view rest = keyA.size() > common ? keyA.substr(common) : keyB.substr(common);
    return rest.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string_view TrimmedKey(std::string_view line) {
    std::string_view key = line.substr(0, KeyColumns);
    std::size_t last = key.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : key.substr(0, last + 1);
}

bool LinesMatch(std::string_view head, std::string_view line, bool subset) {
    if (KeysEqual(head, line)) return true;
    if (!subset) return false;
    return head.find(TrimmedKey(line)) != std::string_view::npos ||
           line.find(TrimmedKey(head)) != std::string_view::npos;
}

}  // namespace Checker
