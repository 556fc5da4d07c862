// IndexAsRead: the identity of the index read and, for one changed just
// before, the fingerprint of its bytes.
#include "dbfiles/index_as_read.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace DbFiles {

namespace {

constexpr std::size_t FingerprintBlock = 1 << 20;
constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ull;  // odd: the product is a bijection

std::uint64_t Step(std::uint64_t state, std::uint64_t word) {
    state ^= word;
    state = (state << 29) | (state >> 35);
    return state * Multiplier;
}

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::uint64_t FingerprintOf(const Platform::File& file) {
    std::vector<unsigned char> block(FingerprintBlock);
    std::uint64_t state = 0;
    std::int64_t length = 0;
    for (;;) {
        const std::size_t got = Platform::ReadAt(file, length, block.data(), block.size());
        if (got == 0) break;
        std::size_t at = 0;
        for (; at + 8 <= got; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, block.data() + at, 8);
            state = Step(state, word);
        }
        // A short read leaves a tail only at the end of the file (ReadAt
        // reads on until the size asked for or the end).
        if (at < got) {
            std::uint64_t word = 0;
            std::memcpy(&word, block.data() + at, got - at);
            state = Step(state, word);
        }
        length += static_cast<std::int64_t>(got);
        if (got < block.size()) break;
    }
    return Step(state, static_cast<std::uint64_t>(length));
}

IndexAsRead TakeIndexAsRead(Platform::File& reader, const Platform::FileIdentity& identity) {
    IndexAsRead read;
    read.file = &reader;
    read.identity = identity;
    if (identity.modifiedSeconds + RecentChangeSeconds > SecondsNow()) {
        read.fingerprinted = true;
        read.fingerprint = FingerprintOf(reader);
    }
    return read;
}

bool StillNamedIndex(const Platform::Directory& directory, const IndexAsRead& read) {
    return Platform::SameFile(read.identity, Platform::IdentityIn(directory, "INDEX.MME", Platform::Links::Follow));
}

bool StillAsRead(const IndexAsRead& read) {
    if (!Platform::SameFile(read.identity, Platform::IdentityOf(*read.file))) return false;
    return !read.fingerprinted || FingerprintOf(*read.file) == read.fingerprint;
}

}  // namespace DbFiles
