// The groups of --match=near as a union-find forest: one node per exact
// group (a run of the sorted file that the exact rule keeps together, a
// single title too), joined where two keys are one slip apart.
//
//   GroupForest forest;
//   std::uint32_t node = AddNode(forest);        // in file order: 0, 1, 2, ...
//   MarkManyTitles(forest, node);                // the run holds two titles or more
//   JoinNodes(forest, a, b);
//   GroupOf(forest, node)                        // the group's first node
//   HoldsManyTitles(forest, node)                // its group is a duplicate group
//   WasJoined(forest, node)                      // its group holds more than one node
// A group is named by its first node in file order, so the groups come in
// the order of their first titles. Four bytes per node; path halving keeps
// the lookups short. More than 2^30 nodes is error 7 "Out of memory".
#pragma once

#include <cstdint>
#include <vector>

namespace Checker {

struct GroupForest {
    // Per node: its parent (itself for the first node of a group) in the
    // low 30 bits; on a group's first node the top bit says that the group
    // holds more than one title, the next that it holds more than one node.
    std::vector<std::uint32_t> parents;
};

std::uint32_t AddNode(GroupForest& forest);
void MarkManyTitles(GroupForest& forest, std::uint32_t node);
void JoinNodes(GroupForest& forest, std::uint32_t a, std::uint32_t b);
std::uint32_t GroupOf(GroupForest& forest, std::uint32_t node);
bool HoldsManyTitles(GroupForest& forest, std::uint32_t node);
bool WasJoined(GroupForest& forest, std::uint32_t node);

}  // namespace Checker
