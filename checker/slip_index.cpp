#include "checker/slip_index.h"

#include <algorithm>

#include "checker/one_slip.h"

namespace Checker {

namespace {

constexpr std::size_t LongestKey = 60;

// The bytes two keys of one slip share at the side the index reads, for a
// pair whose shorter key has `shorter` bytes.
std::size_t SharedFront(const SlipIndex& index, std::size_t shorter) {
    return index.backwards ? (shorter + 1) / 2 - 1 : shorter / 2;
}

bool SharesFront(std::string_view a, std::string_view b, std::size_t count) {
    return a.size() >= count && b.size() >= count && a.substr(0, count) == b.substr(0, count);
}

std::size_t SharedBytes(std::string_view a, std::string_view b, std::size_t from = 0) {
    const std::size_t most = std::min(a.size(), b.size());
    while (from < most && a[from] == b[from]) ++from;
    return from;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Reversed(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

// shared: bytes the fronts are known to share. Where the first bytes that
// differ are two digits, whatever the edit, it touches a digit: no slip
// (the many numbered titles of one name are passed over at once so).
bool Meets(const SlipIndex& index, std::string_view a, std::string_view b, std::size_t shared) {
    const std::size_t differ = SharedBytes(a, b, shared);
    if (differ < a.size() && differ < b.size() && IsDigit(a[differ]) && IsDigit(b[differ])) return false;
    if (!OneEditApart(a, b)) return false;
    return index.backwards ? IsOneSlip(Reversed(a), Reversed(b)) : IsOneSlip(a, b);
}

}  // namespace

SlipIndex FrontIndex() { return SlipIndex{}; }

SlipIndex BackIndex() {
    SlipIndex index;
    index.backwards = true;
    return index;
}

void OfferKey(SlipIndex& index, std::string_view key, std::uint32_t node,
              const std::function<void(std::uint32_t, std::uint32_t)>& meet) {
    const std::size_t length = key.size();
    if (length < MinimumSlipLength || length > LongestKey) return;
    for (std::size_t other = length - 1; other <= length + 1; ++other) {
        if (other < MinimumSlipLength || other > LongestKey) continue;
        SlipIndex::Band& band = index.byLength[other];
        std::vector<SlipIndex::Kept>& kept = band.keys;
        // A kept key that no longer shares the least front any of its pairs
        // needs shares it with no later key either.
        const std::size_t least = SharedFront(index, std::max(other - 1, MinimumSlipLength));
        while (band.first < kept.size() && !SharesFront(kept[band.first].key, key, least)) {
            ++band.first;
            --index.kept;
        }
        if (band.first == kept.size() || (band.first > 256 && band.first * 2 > kept.size())) {
            kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(band.first));
            band.first = 0;
        }
        if (band.first == kept.size()) continue;
        const std::size_t needed = SharedFront(index, std::min(length, other));
        // What the key shares with each kept key, walking back: at least the
        // least of what it shares with the newer one and what that shares
        // with this (exactly that in byte order); measured again where that
        // falls short.
        std::size_t at = kept.size() - 1;
        std::size_t shared = SharedBytes(kept[at].key, key);
        for (;;) {
            if (shared < needed) {
                shared = SharedBytes(kept[at].key, key, shared);
                if (shared < needed) break;
            }
            if (Meets(index, kept[at].key, key, shared)) meet(kept[at].node, node);
            if (at == band.first) break;
            shared = std::min(shared, kept[at].sharedWithOlder);
            --at;
        }
    }
    std::vector<SlipIndex::Kept>& same = index.byLength[length].keys;
    const bool alone = same.size() == index.byLength[length].first;
    same.push_back({std::string(key), node, alone ? 0 : SharedBytes(same.back().key, key)});
    index.peakKept = std::max(index.peakKept, ++index.kept);
}

}  // namespace Checker
