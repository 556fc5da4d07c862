// Long random key streams (fixed seeds) into the path screen and the options
// screen: nothing may crash, and the state must stay consistent after every
// stretch of keys — no path in two places once the F5 sweep has passed, the
// used entries together after a Delete, no file left behind by the checks,
// option values always of their kind.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "shell/options_screen.h"
#include "shell/path_screen.h"
#include "shell/path_table.h"
#include "tests/screen/shell_screen_helpers.h"

namespace {

using namespace ShellTest;
using Shell::NextScreen;
using TestSupport::ProgramKind;

// Keys with weights: navigation often, typing often, the rare keys rarely.
struct WeightedKey {
    std::string key;
    int weight;
};

// Each key goes into the pool as many times as its weight, so a uniform draw from the pool is a
// weighted draw of keys: a weight of 8 comes up eight times as often as a weight of 1.
std::vector<std::string> Pool(const std::vector<WeightedKey>& keys) {
    std::vector<std::string> pool;
    for (const auto& k : keys)
        for (int i = 0; i < k.weight; ++i) pool.push_back(k.key);
    return pool;
}

// The frequent letters and the backslash spell the names the test creates on disk, so that random
// typing also hits real directories and not just missing ones.
const std::vector<std::string>& PathScreenKeys() {
    static const std::vector<std::string> pool = Pool({
        {"A", 6}, {"B", 6}, {"C", 6}, {"D", 3}, {"X", 2}, {"\\", 6}, {"/", 3}, {".", 3}, {":", 1}, {" ", 1},
        {"4", 1}, {"8", 1}, {"6", 1}, {"2", 1}, {"Y", 1}, {"N", 1}, {"}", 1}, {"~", 1}, {"\x7F", 1},
        {Backspace, 8}, {Tab, 8}, {Enter, 4}, {ShiftTab, 3}, {"\x0F", 1}, {Up, 4}, {Down, 6}, {Left, 2},
        {Right, 2}, {Home, 2}, {End, 2}, {PageUp, 3}, {PageDown, 3}, {Insert, 4}, {Delete, 4},
        {F(1), 1}, {F(3), 2}, {F(5), 2}, {F(9), 1}, {F(2), 1}, {F(10), 1}, {Esc, 1}, {Platform::UnknownKey, 1},
    });
    return pool;
}

// Y and N dominate, but other letters, digits and signs are mixed in, so that each kind of field
// is also offered keys that do not belong in it.
const std::vector<std::string>& OptionsScreenKeys() {
    static const std::vector<std::string> pool = Pool({
        {"Y", 8}, {"N", 8}, {"y", 2}, {"n", 2}, {Tab, 6}, {Up, 4}, {Down, 4}, {Backspace, 3}, {ShiftTab, 2},
        {Home, 2}, {End, 2}, {Enter, 2}, {F(1), 1}, {F(5), 1}, {F(9), 1}, {Esc, 1}, {"4", 1}, {"6", 1},
        {"_", 3}, {"{", 2}, {"\"", 2}, {";", 1}, {"?", 1}, {"=", 1}, {"@", 1}, {"-", 2}, {"~", 2},
        {"a", 1}, {"Z", 1}, {"7", 1}, {PageDown, 1}, {Insert, 1}, {"\x1F", 1}, {Platform::UnknownKey, 1},
    });
    return pool;
}

// The generator is taken by reference so that successive stretches continue one stream; a copy
// would replay the same keys each time. The distribution includes both its bounds, hence size() -
// 1, which needs a pool that is not empty.
std::deque<std::string> Stretch(std::mt19937& random, const std::vector<std::string>& pool, int length) {
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::deque<std::string> keys;
    for (int i = 0; i < length; ++i) keys.push_back(pool[pick(random)]);
    return keys;
}

// Repeated paths are kept, page by page in table order; the check for duplicates compares this
// count with that of a set.
std::vector<std::string> UsedPaths(const Shell::PathTable& table) {
    std::vector<std::string> used;
    for (const auto& page : table.Paths)
        for (const auto& path : page)
            if (!path.empty()) used.push_back(path);
    return used;
}

// The gap carries over from page to page: an empty last row on one page followed by a used first
// row on the next counts as apart. An empty table passes.
bool UsedEntriesTogether(const Shell::PathTable& table) {
    bool gapSeen = false;
    for (const auto& page : table.Paths)
        for (const auto& path : page) {
            if (path.empty()) gapSeen = true;
            else if (gapSeen) return false;
        }
    return true;
}

// Page and row count from 1. UsedPaths drops empty entries, so path.back() has a character to
// read.
void ExpectConsistentTable(const Shell::ProgramState& state) {
    ASSERT_GE(state.screens.CurrentPage, 1);
    ASSERT_LE(state.screens.CurrentPage, 9);
    ASSERT_GE(state.screens.CurrentRow, 1);
    ASSERT_LE(state.screens.CurrentRow, 10);
    for (const std::string& path : UsedPaths(state.settings.paths)) {
        ASSERT_EQ(path.back(), '\\') << "a stored path ends in a backslash: " << path;
        ASSERT_LE(path.size(), 52u) << path;
        // A lone backslash would pass both checks above, so it is ruled out by itself.
        ASSERT_NE(path, "\\");
    }
}

TEST(RandomKeys, PathScreenStaysConsistent) {
    for (ProgramKind kind : AllPrograms) {
        SCOPED_TRACE(ProgramName(kind));
        TestSupport::ScratchDirectory scratch;
        MakeDatabase("A");
        MakeDatabase("B");
        MakeDatabase("C");
        MakeDatabase("A/B");
        // D is a directory without a database made in it and X is a plain file, so typed paths can
        // also meet these two cases.
        std::filesystem::create_directories("D");
        TestSupport::WriteWholeFile("X", "not a directory");
        // Taken after the setup, so any later difference comes from the screen runs.
        const std::set<std::string> before = Listing();

        Shell::ProgramState state = FreshState(kind);
        // Adding the kind gives each program its own stream, the same on every run.
        std::mt19937 random(20240611u + static_cast<unsigned>(kind));
        int sweepsPassed = 0;
        // One state lives through all 1500 stretches of 40 keys, 60000 keys per program, so each
        // stretch starts from whatever the previous one left.
        for (int stretch = 0; stretch < 1500; ++stretch) {
            std::deque<std::string> keys = Stretch(random, PathScreenKeys(), 40);
            const std::string lastKey = keys.back();
            std::optional<NextScreen> next = RunScreen(Shell::ShowPathScreen, state, keys);
            if (next == NextScreen::RunDriver) state.marks.AbortRequested = false;  // an Esc: carry on
            if (next == NextScreen::OptionsScreen) {
                ++sweepsPassed;
                std::vector<std::string> used = UsedPaths(state.settings.paths);
                std::set<std::string> distinct(used.begin(), used.end());
                // A repeated path shrinks the set: three used entries with one repeated give 2
                // against 3.
                ASSERT_EQ(distinct.size(), used.size()) << "no path in two places after the sweep";
            }
            ExpectConsistentTable(state);
            // The entries are checked only when Delete was the last key drawn and the screen did
            // not hand over to another; keys after a Delete could open a gap again.
            if (lastKey == Delete && !next && state.screens.ActiveWindow == Shell::Window::Databases) {
                ASSERT_TRUE(UsedEntriesTogether(state.settings.paths))
                    << "after a Delete the used entries are together";
            }
            // This compares at stretches 0, 100 and so on up to 1400; the check after the loop
            // covers the rest.
            if (stretch % 100 == 0) {
                ASSERT_EQ(Listing(), before) << "the checks leave nothing behind";
            }
        }
        EXPECT_EQ(Listing(), before);
        // Without a single passed sweep the duplicate check above would never have run, and the
        // test would pass without testing it.
        EXPECT_GT(sweepsPassed, 0) << "the stream reached the options screen";
    }
}

TEST(RandomKeys, OptionsScreenKeepsValuesOfTheirKind) {
    for (ProgramKind kind : AllPrograms) {
        SCOPED_TRACE(ProgramName(kind));
        TestSupport::ScratchDirectory scratch;
        Shell::ProgramState state = FreshState(kind);
        const auto& fields = state.settings.profile->optionTable.fields;
        std::mt19937 random(77u + static_cast<unsigned>(kind));
        for (int stretch = 0; stretch < 4000; ++stretch) {
            std::optional<NextScreen> next =
                RunScreen(Shell::ShowOptionsScreen, state, Stretch(random, OptionsScreenKeys(), 25));
            if (next == NextScreen::RunDriver) state.marks.AbortRequested = false;
            ASSERT_GE(state.screens.CurrentOption, 1);
            // CurrentOption counts from 1, so the number of fields is itself a valid value.
            ASSERT_LE(state.screens.CurrentOption, static_cast<int>(fields.size()));
            ASSERT_EQ(state.settings.optionValues.size(), fields.size());
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const std::string& value = state.settings.optionValues[i];
                if (fields[i].kind == Shell::FieldKind::YesNo) {
                    ASSERT_TRUE(value == "Y" || value == "N") << "field " << i + 1 << ": " << value;
                } else {
                    // A field that is not yes/no keeps exactly 15 characters whatever is typed or
                    // erased.
                    ASSERT_EQ(value.size(), 15u);
                    for (char c : value)
                        ASSERT_FALSE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                            << "no letters or digits in the list: " << value;
                }
            }
            if (kind == ProgramKind::Velmora) {
                // Indexes 2 and 3 are fields 3 and 4; both may be N, but not both Y.
                ASSERT_FALSE(state.settings.optionValues[2] == "Y" && state.settings.optionValues[3] == "Y")
                    << "fields 3 and 4 exclude";
            }
        }
        // This test puts no files in the scratch directory, so anything listed came from the
        // screen.
        EXPECT_TRUE(Listing().empty());
    }
}

}  // namespace
