// IndexDifference: what changed between two indexes of one database, recipe
// by recipe, for --diff.
//
// Recipes are matched by the bytes no run of ours changes: offsets 123-633
// of the record (MatchedBytes), the part the recipe manager itself uses.
// Where several recipes of one side hold the same such bytes, they are
// matched with those of the other side in record order (the first with the
// first, ...); the ones left over are only on their side. Record 1, the
// header, is not a recipe and is not compared.
//
// A matched pair differs when its title, one of its five category slots (as
// TitleOf and CategoryOf read them) or its deletion mark (the signed value)
// differs; bytes of the title and category fields beyond their length bytes
// do not count. A pair that does not differ but sits at another recipe
// number only got a new number.
//
// Calling sequence:
//   IndexDifferenceSink sink;                    // any of the three may be empty
//   sink.changed = [](const RecipeSide& before, const RecipeSide& after) { ... };
//   sink.onlyBefore = [](const RecipeSide& recipe) { ... };
//   sink.onlyAfter = ...;
//   IndexDifferenceCounts counts = CompareIndexes(dir, "INDEX.003", "INDEX.MME", sink);
// The sink is called for the changed pairs in the order of their recipe
// number before, then for the recipes only before, then for those only
// after, each in recipe-number order.
//
// Cost: each index is read once whole, each record of a changed pair or of
// one side only once more. Both indexes are read, hashed and sorted in parts
// that run at the same time (platform/parallel_parts.h). Memory: 20 bytes
// per recipe of each side (a 64-bit hash of its matched bytes with its
// record number, sorted, and a 64-bit hash of its first 123 bytes), about
// 40 MB for a million recipes against a million, and a block of records per
// part. The hashes only pick the candidates: every reported difference is
// read and compared byte for byte. Two matched-byte parts that differ but
// share their hash (about one chance in ten million at a million recipes a
// side) would be taken for one recipe.
//
// Failures throw Platform::RunTimeError: a missing file 53, a file error as
// the file calls of platform/directory.h give them, no memory for the
// hashes 7. Both files are only read; a trailing partial record is not
// read, as for IndexFile.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "dbfiles/index_record.h"
#include "platform/directory.h"

namespace DbFiles {

inline constexpr int MatchedBytesFirst = 123;  // offsets 123 ... RecordSize - 1

// One recipe of one side: its recipe number (record number - 1) and record.
struct RecipeSide {
    std::int64_t number = 0;
    IndexRecord record;
};

struct IndexDifferenceSink {
    std::function<void(const RecipeSide& before, const RecipeSide& after)> changed;
    std::function<void(const RecipeSide& recipe)> onlyBefore;
    std::function<void(const RecipeSide& recipe)> onlyAfter;
};

struct IndexDifferenceCounts {
    std::int64_t recipesBefore = 0;
    std::int64_t recipesAfter = 0;
    std::int64_t changed = 0;      // matched pairs that differ
    std::int64_t onlyBefore = 0;
    std::int64_t onlyAfter = 0;
    std::int64_t renumbered = 0;   // matched, no difference, another number
    std::int64_t unchanged = 0;    // matched, no difference, the same number
    bool operator==(const IndexDifferenceCounts&) const = default;
};

// Whether a matched pair differs (title, categories, deletion mark).
bool RecipesDiffer(const IndexRecord& before, const IndexRecord& after);

IndexDifferenceCounts CompareIndexes(const Platform::Directory& directory, std::string_view beforeName,
                                     std::string_view afterName, const IndexDifferenceSink& sink);

}  // namespace DbFiles
