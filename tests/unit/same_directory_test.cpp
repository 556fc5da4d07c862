// One directory under every spelling: relative and absolute, other case,
// through "..", through a symbolic link; other directories and missing paths.
#include "platform/same_directory.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <vector>
#include <string>

#include "platform/run_time_error.h"
#include "tests/support/scratch_directory.h"

namespace {

// A host path as an upper-case DOS path with backslashes and a drive.
std::string DosForm(const std::string& hostPath) {
    // The drive goes straight in front of the first character, so the host path has to be
    // absolute: /tmp/a becomes C:\TMP\A.
    std::string dos = "C:";
    // toupper is defined only for unsigned char values and EOF, and a plain char above 127 may be
    // negative, hence the inner cast.
    for (char c : hostPath) dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dos;
}

// Each test gets its own tree, because the framework builds a new fixture object per test. The
// member scratch is constructed before the constructor body runs, and the relative names there
// count on its directory being the current one.
struct SameDirectoryLayout : ::testing::Test {
    TestSupport::ScratchDirectory scratch;
    SameDirectoryLayout() {
        std::filesystem::create_directories("Recipes/Db");
        std::filesystem::create_directories("Other");
        // The link text is resolved from the directory holding the link, so Link leads to
        // Recipes/Db beside it.
        std::filesystem::create_directory_symlink("Recipes/Db", "Link");
    }
};

TEST_F(SameDirectoryLayout, EverySpellingOfOneDirectoryAndNoOther) {
    const std::string root = DosForm(scratch.path);
    struct Case {
        std::string first;
        std::string second;
        bool same;
    };
    // In LINK\..\NOWHERE the step up starts from the link's target, Recipes/Db, and so lands in
    // Recipes, not in the directory that holds the link. That is why it equals RECIPES\NOWHERE
    // although neither exists.
    const Case cases[] = {
        {"RECIPES\\DB\\", "RECIPES\\DB\\", true},
        {".\\RECIPES\\DB\\", "recipes\\db", true},
        {"Recipes/Db/", root + "\\RECIPES\\DB\\", true},
        {".\\OTHER\\..\\RECIPES\\DB\\", "RECIPES\\DB\\", true},
        {"LINK\\", "RECIPES\\DB\\", true},
        {"link", root + "\\other\\..\\recipes\\db", true},
        {".\\", root + "\\", true},
        {"RECIPES\\DB\\..\\", "RECIPES\\", true},
        {"RECIPES\\DB\\", "OTHER\\", false},
        {"RECIPES\\DB\\", "RECIPES\\", false},
        {"LINK\\", ".\\", false},
        // Missing paths compare by their resolved text.
        {"NOWHERE\\", "RECIPES\\DB\\", false},
        {"NOWHERE\\", ".\\NOWHERE\\", true},
        {root + "\\RECIPES\\NOWHERE\\", "LINK\\..\\NOWHERE", true},
        {"RECIPES\\NOWHERE\\", "OTHER\\..\\RECIPES\\NOWHERE", true},
        {"NOWHERE\\", "ELSEWHERE\\", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::SameDirectory(c.first, c.second), c.same) << c.first << " / " << c.second;
        // The answer may not depend on the order of the arguments, so each pair is also asked the
        // other way round.
        EXPECT_EQ(Platform::SameDirectory(c.second, c.first), c.same) << c.second << " / " << c.first;
    }
}

TEST_F(SameDirectoryLayout, NamedDirectoriesKeepAListOfDirectoriesDone) {
    std::vector<Platform::NamedDirectory> done;
    for (const char* path : {"RECIPES\\DB\\", "LINK\\", "recipes\\db\\", "OTHER\\", ".\\OTHER\\", "NOWHERE\\", "NOWHERE\\"}) {
        Platform::NamedDirectory named = Platform::NameDirectory(path);
        bool seen = false;
        for (const Platform::NamedDirectory& other : done) seen = seen || Platform::SameDirectory(other, named);
        if (!seen) done.push_back(std::move(named));
    }
    EXPECT_EQ(done.size(), 3u);
    // Naming a missing path does not throw; it gives an entry whose directory is not open.
    EXPECT_TRUE(Platform::NameDirectory("LINK\\").directory.IsOpen());
    EXPECT_FALSE(Platform::NameDirectory("NOWHERE\\").directory.IsOpen());
}

TEST_F(SameDirectoryLayout, ADirectoryThatGoesAwayIsNoLongerTheSame) {
    const Platform::NamedDirectory before = Platform::NameDirectory("OTHER\\");
    // This remove takes a directory only when it is empty, which holds as nothing is ever put into
    // Other.
    std::filesystem::remove("Other");
    // Both names come from the same text, but the first was taken while the directory existed and
    // the second after it went, so equal text alone must not make them the same.
    EXPECT_FALSE(Platform::SameDirectory(Platform::NameDirectory("OTHER\\"), before));
}

TEST(SameDirectory, APathHoldingANulIsError64) {
    try {
        // The length 3 is needed: built from the pointer alone, the string would end at the NUL
        // and be a plain "A".
        Platform::SameDirectory(std::string("A\0B", 3), "A");
        ADD_FAILURE() << "no failure";
    } catch (const Platform::RunTimeError& error) {
        EXPECT_EQ(error.number, 64);
    }
}

// The spellings a path list may hold, as the duplicate check sees them.
TEST(SameDirectory, SpellingsOfAPathList) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories("mm/main");
    std::filesystem::create_directories("mm/baking");
    std::filesystem::create_directory_symlink("mm/main", "link");
    // Unlike DosForm this keeps the case of the host path and adds no drive, so an absolute path
    // starting with a bare backslash is covered too.
    std::string fromRoot = scratch.path + "/mm/main/";
    for (char& c : fromRoot)
        if (c == '/') c = '\\';
    const struct {
        const char* a;
        std::string b;
        bool same;
    } cases[] = {
        {"MM\\MAIN\\", "MM\\MAIN\\", true},
        {"MM\\MAIN\\", ".\\MM\\MAIN\\", true},
        {"MM\\MAIN\\", "mm/main/", true},
        {"MM\\MAIN\\", "MM\\BAKING\\..\\MAIN\\", true},
        {"MM\\MAIN\\", fromRoot, true},
        {"MM\\MAIN\\", "LINK\\", true},
        {".\\", "MM\\..\\", true},
        {"MM\\MAIN\\", "MM\\BAKING\\", false},
        {"MM\\MAIN\\", "MM\\", false},
        // Paths that name nothing are compared as texts, in canonical form.
        {"NOWHERE\\", "NOWHERE\\", true},
        {"NOWHERE\\", ".\\NOWHERE\\", true},
        {"NOWHERE\\", "MM\\MAIN\\", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::SameDirectory(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(Platform::SameDirectory(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
