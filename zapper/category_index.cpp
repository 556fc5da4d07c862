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
