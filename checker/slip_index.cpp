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

std::string Reversed(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

bool Meets(const SlipIndex& index, std::string_view a, std::string_view b) {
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
        std::deque<SlipIndex::Kept>& kept = index.byLength[other];
        // A kept key that no longer shares the least front any of its pairs
        // needs shares it with no later key either.
        const std::size_t least = SharedFront(index, std::max(other - 1, MinimumSlipLength));
        while (!kept.empty() && !SharesFront(kept.front().key, key, least)) {
            kept.pop_front();
            --index.kept;
        }
        const std::size_t needed = SharedFront(index, std::min(length, other));
        for (std::size_t at = kept.size(); at > 0; --at) {
            const SlipIndex::Kept& candidate = kept[at - 1];
            if (!SharesFront(candidate.key, key, needed)) break;
            if (Meets(index, candidate.key, key)) meet(candidate.node, node);
        }
    }
    index.byLength[length].push_back({std::string(key), node});
    index.peakKept = std::max(index.peakKept, ++index.kept);
}

}  // namespace Checker
