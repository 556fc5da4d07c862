/*
 * Builds two directories and a symbolic link in a scratch directory, then asks
 * Platform::SameDirectory about pairs of paths. Spellings that differ in letter case, slash
 * direction, dot parts, starting point or use of the link must count as one directory.
 */
#include "platform/directory_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_directory.h"

namespace {

TEST(DirectoryIdentity, OneDirectoryInEverySpelling) {
    TestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories("mm/main");
    std::filesystem::create_directories("mm/baking");
    std::filesystem::create_directory_symlink("mm/main", "link");
    // An absolute host path rewritten with backslashes, to be matched against the relative
    // spelling.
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
        // Paths that name nothing are compared as texts.
        {"NOWHERE\\", "NOWHERE\\", true},
        {"NOWHERE\\", ".\\NOWHERE\\", false},
        {"NOWHERE\\", "MM\\MAIN\\", false},
    };
    for (const auto& c : cases) {
        // Both orders are asked, because the answer must not depend on which path comes first.
        EXPECT_EQ(Platform::SameDirectory(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(Platform::SameDirectory(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
