// Two indexes of any length compared recipe by recipe, against a plain
// reference: each side's recipes sorted by their matched bytes (offsets
// 123-633, compared as bytes) and record number, the equal runs paired in
// order. The recipes come from a small pool of matched-byte parts and of
// first-123-byte parts (length bytes of any value among them), so that
// matches, identical recipes and differences beyond the length bytes all
// occur; the sides reach past the blocks and halves the comparison reads in.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbfiles/index_difference.h"
#include "dbfiles/index_record.h"
#include "platform/directory.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

constexpr int MaxRecipes = 2200;  // past two blocks of 1024, so the halves differ
// Six heads and six tails give at most 36 different recipes, so a side with more than six recipes
// must repeat a tail, and runs of equal matched bytes are common.
constexpr int PoolSize = 6;
constexpr int Head = DbFiles::MatchedBytesFirst;

// One reported difference, or one the reference expects. Record numbers count from 1; 0 stands for
// the side that has no such recipe.
struct Event {
    char kind;  // '~', '-', '+'
    std::int64_t before, after;
    bool operator==(const Event&) const = default;
};

// Compares the decoded fields, not the raw 123 bytes: two heads that differ only past a title's or
// category's length byte count as the same recipe, so such a pair must not be told as changed.
bool Differ(const DbFiles::IndexRecord& a, const DbFiles::IndexRecord& b) {
    if (DbFiles::TitleOf(a) != DbFiles::TitleOf(b)) return true;
    for (int slot = 1; slot <= DbFiles::CategorySlots; ++slot)
        if (DbFiles::CategoryOf(a, slot) != DbFiles::CategoryOf(b, slot)) return true;
    return DbFiles::DeletionMark(a) != DbFiles::DeletionMark(b);
}

std::vector<DbFiles::IndexRecord> MakeSide(FuzzedDataProvider& input, const std::vector<std::vector<std::uint8_t>>& heads,
                                           const std::vector<std::vector<std::uint8_t>>& tails) {
    std::vector<DbFiles::IndexRecord> records(static_cast<std::size_t>(input.ConsumeIntegralInRange<int>(0, MaxRecipes)));
    for (DbFiles::IndexRecord& record : records) {
        // One byte picks both parts. 45 gives head 45 % 6 = 3 and tail (45 / 6) % 6 = 1. Once the
        // input has run out the byte is 0, so the rest of the side repeats head 0 with tail 0.
        const std::uint8_t choice = input.ConsumeIntegral<std::uint8_t>();
        const std::vector<std::uint8_t>& head = heads[choice % PoolSize];
        const std::vector<std::uint8_t>& tail = tails[(choice / PoolSize) % PoolSize];
        std::copy(head.begin(), head.end(), record.bytes.begin());
        std::copy(tail.begin(), tail.end(), record.bytes.begin() + Head);
    }
    return records;
}

std::string FileOf(const std::vector<DbFiles::IndexRecord>& records, std::uint8_t headerByte, int trailing) {
    // The header fills the place of record 0, which puts recipe n at n * RecordSize. The callers
    // keep trailing below RecordSize, so the extra bytes never make up another recipe.
    std::string file(DbFiles::RecordSize, static_cast<char>(headerByte));
    for (const DbFiles::IndexRecord& record : records)
        file.append(reinterpret_cast<const char*>(record.bytes.data()), DbFiles::RecordSize);
    return file + std::string(static_cast<std::size_t>(trailing), 'x');
}

// The reference: sorted by the matched bytes, then by record.
std::vector<std::size_t> SortedOrder(const std::vector<DbFiles::IndexRecord>& records) {
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The order starts out ascending and the sort is stable, so recipes with equal matched bytes
    // stay in record order. The values are indexes from 0, one less than the record numbers.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::memcmp(records[a].bytes.data() + Head, records[b].bytes.data() + Head, DbFiles::RecordSize - Head) < 0;
    });
    return order;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::vector<std::uint8_t>> heads, tails;
    for (int i = 0; i < PoolSize; ++i) {
        std::vector<std::uint8_t> head = input.ConsumeBytes<std::uint8_t>(Head);
        // Short input is filled up with the pool index, so the heads still differ when no bytes
        // are left.
        head.resize(Head, static_cast<std::uint8_t>(i));
        heads.push_back(head);
        std::vector<std::uint8_t> tail(DbFiles::RecordSize - Head, 0x33);
        // Every tail is 0x33 but for one byte holding its pool index, 0 to 5. No two tails are
        // therefore equal, and the deciding byte can be anywhere, the last of the record included.
        tail[static_cast<std::size_t>(input.ConsumeIntegralInRange<int>(0, DbFiles::RecordSize - Head - 1))] =
            static_cast<std::uint8_t>(i);
        tails.push_back(tail);
    }
    const std::vector<DbFiles::IndexRecord> before = MakeSide(input, heads, tails);
    const std::vector<DbFiles::IndexRecord> after = MakeSide(input, heads, tails);
    // The two headers are filled with different bytes, 1 and 2, and the partial last records may
    // differ in length; neither may show up as a difference.
    Fuzz::WriteScratchFile("INDEX.001", FileOf(before, 1, input.ConsumeIntegralInRange<int>(0, DbFiles::RecordSize - 1)));
    Fuzz::WriteScratchFile("INDEX.MME", FileOf(after, 2, input.ConsumeIntegralInRange<int>(0, DbFiles::RecordSize - 1)));

    std::vector<Event> told;
    DbFiles::IndexDifferenceSink sink;
    sink.changed = [&](const DbFiles::RecipeSide& b, const DbFiles::RecipeSide& a) {
        // The whole record is compared, head included, so a right number handed over with another
        // record's bytes is caught.
        FUZZ_REQUIRE(std::memcmp(b.record.bytes.data(), before[b.number - 1].bytes.data(), DbFiles::RecordSize) == 0);
        FUZZ_REQUIRE(std::memcmp(a.record.bytes.data(), after[a.number - 1].bytes.data(), DbFiles::RecordSize) == 0);
        told.push_back({'~', b.number, a.number});
    };
    sink.onlyBefore = [&](const DbFiles::RecipeSide& r) {
        FUZZ_REQUIRE(std::memcmp(r.record.bytes.data(), before[r.number - 1].bytes.data(), DbFiles::RecordSize) == 0);
        told.push_back({'-', r.number, 0});
    };
    sink.onlyAfter = [&](const DbFiles::RecipeSide& r) {
        FUZZ_REQUIRE(std::memcmp(r.record.bytes.data(), after[r.number - 1].bytes.data(), DbFiles::RecordSize) == 0);
        told.push_back({'+', 0, r.number});
    };
    const DbFiles::IndexDifferenceCounts counts =
        DbFiles::CompareIndexes(Platform::OpenDirectory(Fuzz::ScratchDosPath()), "INDEX.001", "INDEX.MME", sink);

    DbFiles::IndexDifferenceCounts expected;
    expected.recipesBefore = static_cast<std::int64_t>(before.size());
    expected.recipesAfter = static_cast<std::int64_t>(after.size());
    std::vector<Event> changed, onlyBefore, onlyAfter;
    const std::vector<std::size_t> b = SortedOrder(before), a = SortedOrder(after);
    std::size_t i = 0, j = 0;
    while (i < b.size() || j < a.size()) {
        // A side that has run out counts as the greater, so what is left of the other is
        // unmatched; memcmp is reached only while both have a recipe.
        const int order = i == b.size()   ? 1
                          : j == a.size() ? -1
                                          : std::memcmp(before[b[i]].bytes.data() + Head, after[a[j]].bytes.data() + Head,
                                                        DbFiles::RecordSize - Head);
        if (order < 0) {
            onlyBefore.push_back({'-', static_cast<std::int64_t>(b[i++]) + 1, 0});
        } else if (order > 0) {
            onlyAfter.push_back({'+', 0, static_cast<std::int64_t>(a[j++]) + 1});
        } else {
            // Equal runs pair off from the front. With three equal recipes before and two after,
            // the first two pair up and the third falls to onlyBefore on a later turn.
            const std::size_t x = b[i++], y = a[j++];
            if (Differ(before[x], after[y]))
                changed.push_back({'~', static_cast<std::int64_t>(x) + 1, static_cast<std::int64_t>(y) + 1});
            else
                ++(x == y ? expected.unchanged : expected.renumbered);
        }
    }
    // The merge ran in matched-byte order, but the events are expected by record number. No number
    // occurs twice within a list, so a plain sort leaves no ties.
    const auto byBefore = [](const Event& p, const Event& q) { return p.before < q.before; };
    std::sort(changed.begin(), changed.end(), byBefore);
    std::sort(onlyBefore.begin(), onlyBefore.end(), byBefore);
    std::sort(onlyAfter.begin(), onlyAfter.end(), [](const Event& p, const Event& q) { return p.after < q.after; });
    expected.changed = static_cast<std::int64_t>(changed.size());
    expected.onlyBefore = static_cast<std::int64_t>(onlyBefore.size());
    expected.onlyAfter = static_cast<std::int64_t>(onlyAfter.size());
    std::vector<Event> all = changed;
    all.insert(all.end(), onlyBefore.begin(), onlyBefore.end());
    all.insert(all.end(), onlyAfter.begin(), onlyAfter.end());
    // The order counts too: changed first, then only before, then only after. Unchanged and
    // renumbered recipes make no event and are checked through the counts alone.
    FUZZ_REQUIRE(told == all);
    FUZZ_REQUIRE(counts == expected);
    return 0;
}
