#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace Platform {

namespace {

constexpr int CleanupSlots = 64;
constexpr std::size_t LongestCleanupName = 63;

struct CleanupSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 listed
    int directoryDescriptor = -1;
    char name[LongestCleanupName + 1] = {};
};

CleanupSlot cleanupSlots[CleanupSlots];

}  // namespace

int AddCleanupEntry(int directoryDescriptor, const char* name) {
    std::size_t length = std::strlen(name);
    if (length > LongestCleanupName) return -1;
    for (int i = 0; i < CleanupSlots; ++i) {
        int expected = 0;
        if (!cleanupSlots[i].state.compare_exchange_strong(expected, 1)) continue;
        cleanupSlots[i].directoryDescriptor = directoryDescriptor;
        std::memcpy(cleanupSlots[i].name, name, length + 1);
        cleanupSlots[i].state.store(2);
        return i;
    }
    return -1;
}

void RemoveCleanupEntry(int slot) {
    if (slot < 0 || slot >= CleanupSlots) return;
    cleanupSlots[slot].state.store(0);
}

void RunCleanupEntries() {
    for (CleanupSlot& slot : cleanupSlots) {
        int expected = 2;
        if (!slot.state.compare_exchange_strong(expected, 1)) continue;
        ::unlinkat(slot.directoryDescriptor, slot.name, 0);
        slot.state.store(0);
    }
}

}  // namespace Platform
