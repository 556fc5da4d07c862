// The index that finds the keys one slip apart (one_slip.h) among keys
// offered in sorted order, without comparing all pairs.
//
// Two keys one edit apart, the shorter m bytes long, share their first
// m / 2 bytes (when the edit lies after them) or their last (m + 1) / 2 - 1
// bytes (when it lies before): an edit cannot touch both. So one index over
// the keys in byte order finds the pairs sharing the front, and another over
// the keys written backwards, in the byte order of those, finds the pairs
// sharing the back. In byte order the keys that share a front of q bytes
// follow one another, so each index keeps per key length only the keys that
// still share enough of a front with the key offered last; each key is
// compared only with the keys of the lengths one below, equal and one above
// that share the front its pair needs.
//
// Calling sequence:
//   SlipIndex index = FrontIndex();   // or BackIndex(): keys written backwards
//   OfferKey(index, key, node, meet); // for every key, in byte order
// meet(nodeA, nodeB) is called for every pair of one slip that the key
// offered makes with a key offered before (a pair may come from both
// indexes). Keys shorter than MinimumSlipLength (or longer than 60 bytes)
// are passed over. Offering a key out of order only loses pairs.
//
// Memory: the keys kept, which share a front with the last key offered;
// IndexPeakKeys(index) is the most it held at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Checker {

struct SlipIndex {
    struct Kept {
        std::string key;
        std::uint32_t node = 0;
        std::size_t sharedWithOlder = 0;  // the bytes its front shares with the key kept before it
    };
    // The keys of one length kept, oldest first, from `first` on (the ones
    // before it dropped, and removed now and then).
    struct Band {
        std::vector<Kept> keys;
        std::size_t first = 0;
    };
    bool backwards = false;              // keys written backwards: compared as written forwards
    std::array<Band, 61> byLength;
    std::size_t kept = 0;
    std::size_t peakKept = 0;
};

SlipIndex FrontIndex();
SlipIndex BackIndex();

void OfferKey(SlipIndex& index, std::string_view key, std::uint32_t node,
              const std::function<void(std::uint32_t, std::uint32_t)>& meet);

inline std::size_t IndexPeakKeys(const SlipIndex& index) { return index.peakKept; }

}  // namespace Checker
