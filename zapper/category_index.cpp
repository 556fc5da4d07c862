#include "zapper/category_index.h"

#include <algorithm>

#include "shell/path_table.h"

namespace Zapper {

namespace {

// The first entry of a sorted list that is above `after`, or -1.
int FirstAbove(const std::vector<int>& entries, int after) {
    auto found = std::upper_bound(entries.begin(), entries.end(), after);
    return found == entries.end() ? -1 : *found;
}

int Lower(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

void BuildAutomaton(CategoryIndex& index) {
    index.byteClass.assign(256, 0);
    for (const std::string& name : index.upperNames)
        for (char c : name) {
            int& byteClass = index.byteClass[static_cast<unsigned char>(c)];
            if (byteClass == 0) byteClass = index.classCount++;
        }
    const int width = index.classCount;
    // The trie of the names; -1 marks a missing child until the links fill it.
    index.transitions.assign(width, -1);
    index.lowestEnding.assign(1, NoEntry);
    for (int entry = 0; entry < static_cast<int>(index.upperNames.size()); ++entry) {
        int state = 0;
        for (char c : index.upperNames[entry]) {
            int slot = state * width + index.byteClass[static_cast<unsigned char>(c)];
            if (index.transitions[slot] < 0) {
                index.transitions[slot] = static_cast<int>(index.lowestEnding.size());
                index.transitions.resize(index.transitions.size() + width, -1);
                index.lowestEnding.push_back(NoEntry);
            }
            state = index.transitions[slot];
        }
        index.lowestEnding[state] = std::min(index.lowestEnding[state], entry);
    }
    // Breadth first: every state learns the names that end in its longest
    // proper suffix, and every missing move follows that suffix's move.
    std::vector<int> suffix(index.lowestEnding.size(), 0);
    std::vector<int> queue;
    for (int c = 0; c < width; ++c) {
        int& next = index.transitions[c];
        if (next < 0) next = 0;
        else if (next > 0) queue.push_back(next);
    }
    for (std::size_t at = 0; at < queue.size(); ++at) {
        int state = queue[at];
        index.lowestEnding[state] = std::min(index.lowestEnding[state], index.lowestEnding[suffix[state]]);
        for (int c = 0; c < width; ++c) {
            int& next = index.transitions[state * width + c];
            int fallback = index.transitions[suffix[state] * width + c];
            if (next < 0) {
                next = fallback;
            } else {
                suffix[next] = fallback;
                queue.push_back(next);
            }
        }
    }
    // Bytes of no name lead back to the start.
    for (std::size_t state = 0; state < index.lowestEnding.size(); ++state) index.transitions[state * width] = 0;
}

// The lowest entry whose whole name occurs inside the value.
int LowestContained(const CategoryIndex& index, std::string_view upperValue) {
    int state = 0;
    int best = NoEntry;
    for (char c : upperValue) {
        state = index.transitions[state * index.classCount + index.byteClass[static_cast<unsigned char>(c)]];
        best = std::min(best, index.lowestEnding[state]);
    }
    return best == NoEntry ? -1 : best;
}

}  // namespace

CategoryIndex BuildCategoryIndex(const CategoryTable& table) {
    CategoryIndex index;
    const int count = static_cast<int>(table.Names.size());
    index.names = table.Names;
    index.upperNames.reserve(count);
    index.entriesBySubstring.reserve(static_cast<std::size_t>(count) * 16);
    for (int entry = 0; entry < count; ++entry) {
        const std::string upper = Shell::UpperCase(table.Names[entry]);
        index.upperNames.push_back(upper);
        index.exactNames.insert(table.Names[entry]);
        index.entriesByName[upper].push_back(entry);
        for (std::size_t start = 0; start < upper.size(); ++start)
            for (std::size_t length = 1; start + length <= upper.size(); ++length) {
                std::vector<int>& holders = index.entriesBySubstring[upper.substr(start, length)];
                if (holders.empty() || holders.back() != entry) holders.push_back(entry);
            }
    }
    BuildAutomaton(index);
    // A chain only moves to later entries, so it is resolved from the last one back.
    index.chainEnd.assign(count, 0);
    for (int entry = count - 1; entry >= 0; --entry) {
        int next = FirstMatch(index, index.upperNames[entry], entry);
        index.chainEnd[entry] = next < 0 ? entry : index.chainEnd[next];
    }
    return index;
}

int FirstMatch(const CategoryIndex& index, std::string_view upperValue, int after) {
    int best = -1;
    // Entries that hold the whole value.
    if (auto found = index.entriesBySubstring.find(std::string(upperValue)); found != index.entriesBySubstring.end())
        best = FirstAbove(found->second, after);
    // Entries whose whole name occurs inside the value.
    if (after < 0) return Lower(best, LowestContained(index, upperValue));
    std::string piece;
    for (std::size_t start = 0; start < upperValue.size(); ++start)
        for (std::size_t length = 1; start + length <= upperValue.size(); ++length) {
            piece.assign(upperValue.substr(start, length));
            auto found = index.entriesByName.find(piece);
            if (found != index.entriesByName.end()) best = Lower(best, FirstAbove(found->second, after));
        }
    return best;
}

int ChainEnd(const CategoryIndex& index, int entry) { return index.chainEnd[entry]; }

bool HoldsExactly(const CategoryIndex& index, const std::string& value) { return index.exactNames.contains(value); }

}  // namespace Zapper
