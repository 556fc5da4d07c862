/*
 * Tallies category names database by database, with all state in the CategoryCensus passed in.
 * Table entries and recipe slots both go through NameEntry, which finds or adds the name, then
 * CurrentDatabaseEntry, which finds or adds its tally for the newest database. That database is
 * the last in census.databases, so BeginCensusDatabase must run before any CountCensusRecipe, and
 * databases cannot be interleaved.
 */
#include "zapper/category_census.h"

#include <algorithm>
#include <string_view>

namespace Zapper {

namespace {

// The reference points into census.names: a later call that adds a name may move the vector, so
// finish with it first.
CensusName& NameEntry(CategoryCensus& census, std::string_view name) {
    census.key.assign(name);
    auto found = census.where.find(census.key);
    if (found != census.where.end()) return census.names[found->second];
    census.where.emplace(census.key, census.names.size());
    census.names.push_back(CensusName{census.key, 0, {}});
    return census.names.back();
}

NameInDatabase& CurrentDatabaseEntry(CategoryCensus& census, CensusName& name) {
    const int database = static_cast<int>(census.databases.size()) - 1;
    // Databases are only appended, so a tally for the current one can only be the last; this also
    // keeps the list in database order.
    if (name.databases.empty() || name.databases.back().database != database)
        name.databases.push_back(NameInDatabase{database, 0, false});
    return name.databases.back();
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void BeginCensusDatabase(CategoryCensus& census, const std::string& path, const CategoryTable* table,
                         const std::string& noTable) {
    CensusDatabase database;
    database.path = path;
    database.hasTable = table != nullptr;
    database.noTable = table != nullptr ? "" : noTable;
    census.databases.push_back(database);
    if (table == nullptr) return;
    census.databases.back().tableNames = static_cast<std::int64_t>(table->Names.size());
    for (const std::string& entry : table->Names) CurrentDatabaseEntry(census, NameEntry(census, entry)).inTable = true;
}

void CountCensusRecipe(CategoryCensus& census, const DbFiles::IndexRecord& record) {
    CensusDatabase& database = census.databases.back();
    if (DbFiles::IsFlaggedForDeletion(record)) {
        ++database.flagged;
        return;
    }
    ++database.recipes;
    std::string_view seen[DbFiles::CategorySlots];
    int count = 0;
    for (int slot = 0; slot < DbFiles::CategorySlots; ++slot) {
        // A length byte, then the name: slot 2 has its length at 61 + 24 = 85 and its text from
        // 86.
        const std::size_t at = 61 + 12 * static_cast<std::size_t>(slot);
        const std::size_t length = std::min<std::size_t>(record.bytes[at], DbFiles::CategoryWidth);
        if (length == 0) continue;
        const std::string_view name(reinterpret_cast<const char*>(record.bytes.data() + at + 1), length);
        if (std::find(seen, seen + count, name) != seen + count) continue;
        seen[count++] = name;
        CensusName& entry = NameEntry(census, name);
        ++entry.recipes;
        ++CurrentDatabaseEntry(census, entry).recipes;
    }
    if (count == 0) ++database.withoutCategory;
}

// The pointers go stale once census.names grows, so sort after all counting is done.
std::vector<const CensusName*> SortedCensusNames(const CategoryCensus& census) {
    std::vector<const CensusName*> sorted;
    sorted.reserve(census.names.size());
    for (const CensusName& name : census.names) sorted.push_back(&name);
    std::sort(sorted.begin(), sorted.end(), [](const CensusName* a, const CensusName* b) {
        const std::string_view x = a->name, y = b->name;
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
            if (Upper(x[i]) != Upper(y[i]))
                return static_cast<unsigned char>(Upper(x[i])) < static_cast<unsigned char>(Upper(y[i]));
        // Reached when one name is a prefix of the other, case aside: Beef precedes BEEFS. At
        // equal length bytes decide, so BEEF precedes Beef.
        if (x.size() != y.size()) return x.size() < y.size();
        return x < y;
    });
    return sorted;
}

const NameInDatabase* InDatabase(const CensusName& name, int database) {
    for (const NameInDatabase& entry : name.databases)
        if (entry.database == database) return &entry;
    return nullptr;
}

}  // namespace Zapper
