/*
 * Keeps the groups as trees inside one array, with a group's flags packed beside the parent number
 * of its first node. Flags are read through GroupOf, because those left on a node that was hung
 * under another are no longer kept up.
 */
#include "checker/group_forest.h"

#include "platform/run_time_error.h"

namespace Checker {

namespace {

constexpr std::uint32_t ManyTitles = 0x8000'0000u;
constexpr std::uint32_t ManyNodes = 0x4000'0000u;
constexpr std::uint32_t Flags = ManyTitles | ManyNodes;
constexpr std::uint32_t ParentBits = 0x3fff'ffffu;

}  // namespace

std::uint32_t AddNode(GroupForest& forest) {
    const std::size_t node = forest.parents.size();
    if (node > ParentBits) throw Platform::RunTimeError(Platform::ErrorOutOfMemory);
    forest.parents.push_back(static_cast<std::uint32_t>(node));
    return static_cast<std::uint32_t>(node);
}

std::uint32_t GroupOf(GroupForest& forest, std::uint32_t node) {
    std::vector<std::uint32_t>& p = forest.parents;
    for (;;) {
        const std::uint32_t parent = p[node] & ParentBits;
        if (parent == node) return node;
        const std::uint32_t grand = p[parent] & ParentBits;
        // Moves the node under its grandparent and keeps its own flag bits. In the chain 3, 2, 1,
        // 0 a lookup of 3 hangs it under 1 and ends at 0.
        p[node] = (p[node] & Flags) | grand;
        node = grand;
    }
}

void MarkManyTitles(GroupForest& forest, std::uint32_t node) { forest.parents[GroupOf(forest, node)] |= ManyTitles; }

void JoinNodes(GroupForest& forest, std::uint32_t a, std::uint32_t b) {
    a = GroupOf(forest, a);
    b = GroupOf(forest, b);
    // Without this return, joining two nodes of one group could flag a single title as many.
    if (a == b) return;
    if (b < a) std::swap(a, b);
    // The later group hangs under the earlier one, which then holds the
    // nodes and titles of both: at least two.
    forest.parents[b] = (forest.parents[b] & Flags) | a;
    forest.parents[a] |= ManyTitles | ManyNodes;
}

bool WasJoined(GroupForest& forest, std::uint32_t node) {
    return (forest.parents[GroupOf(forest, node)] & ManyNodes) != 0;
}

bool HoldsManyTitles(GroupForest& forest, std::uint32_t node) {
    return (forest.parents[GroupOf(forest, node)] & ManyTitles) != 0;
}

}  // namespace Checker
