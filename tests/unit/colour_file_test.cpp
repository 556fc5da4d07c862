/*
 * Checks how the bytes of colors.mmf become the eight colours of a scheme, what loading does with
 * a missing or empty file, and which colours the scheme check refuses. Slots turns a scheme into a
 * list in the order of the file's bytes, so a whole scheme is compared at once. The loading tests
 * each need a scratch directory first, because the file is found by its bare name.
 */
#include "shell/colour_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_time_error.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::FileExists;
using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

// The order is that of the bytes in the file. The expected lists below rely on it.
std::vector<int> Slots(const Shell::ColourScheme& c) {
    return {c.NormalFg, c.NormalBg, c.SpareFg, c.SpareBg, c.HighlightFg, c.HighlightBg, c.BarFg, c.BarBg};
}

TEST(ColourFile, BytesSetTheSlotsTheyHave) {
    // Bytes beyond the eighth are ignored, as the row of ten shows. The lengths are given because
    // a zero byte would otherwise end the string early.
    const struct {
        std::string bytes;
        std::vector<int> slots;
    } cases[] = {
        {"", {7, 0, 7, 0, 15, 0, 0, 7}},
        {std::string("\x0E\x01\x00\x00\x0F\x01\x01\x03", 8), {14, 1, 0, 0, 15, 1, 1, 3}},
        {std::string("\x02\x04\x05", 3), {2, 4, 5, 0, 15, 0, 0, 7}},  // short: the rest keep defaults
        {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10), {1, 2, 3, 4, 5, 6, 7, 8}},
        {std::string("\xFF\x80", 2), {255, 128, 7, 0, 15, 0, 0, 7}},  // unsigned bytes
    };
    for (const auto& c : cases) {
        // A new scheme for each row: short input leaves slots untouched, so a reused one would
        // carry over colours from the row before.
        Shell::ColourScheme scheme;
        Shell::ApplyColourBytes(scheme, c.bytes);
        EXPECT_EQ(Slots(scheme), c.slots) << c.bytes.size() << " bytes";
    }
}

TEST(ColourFile, MissingFileIsNotCreatedAndEmptyFileIsDeleted) {
    {
        // Each block has its own directory, so a file left by one case cannot reach the next.
        ScratchDirectory scratch;
        Shell::ColourScheme scheme;
        Shell::LoadColourFile(scheme);
        EXPECT_EQ(Slots(scheme), Slots(Shell::ColourScheme{}));
        EXPECT_FALSE(FileExists("colors.mmf"));
    }
    {
        ScratchDirectory scratch;
        WriteWholeFile("colors.mmf", "");
        Shell::ColourScheme scheme;
        Shell::LoadColourFile(scheme);
        EXPECT_EQ(Slots(scheme), Slots(Shell::ColourScheme{}));
        // The load itself removes the empty file, and the scheme keeps its defaults.
        EXPECT_FALSE(FileExists("colors.mmf"));
    }
    {
        ScratchDirectory scratch;
        WriteWholeFile("COLORS.MMF", std::string("\x0E\x01", 2));  // found whatever its case
        Shell::ColourScheme scheme;
        Shell::LoadColourFile(scheme);
        EXPECT_EQ(scheme.NormalFg, 14);
        EXPECT_EQ(scheme.NormalBg, 1);
    }
}

TEST(ColourFile, SchemeCheckRefusesWhatTheConsoleCannotShow) {
    // The rows sit at the edges: the normal and bar foregrounds go up to 31, the highlight
    // foreground and the backgrounds only to 15, and the spare pair is accepted even at 255.
    const struct {
        int Shell::ColourScheme::*slot;
        int value;
        bool ok;
    } cases[] = {
        {&Shell::ColourScheme::NormalFg, 31, true},     {&Shell::ColourScheme::NormalFg, 32, false},
        {&Shell::ColourScheme::NormalBg, 15, true},     {&Shell::ColourScheme::NormalBg, 16, false},
        {&Shell::ColourScheme::HighlightFg, 15, true},  {&Shell::ColourScheme::HighlightFg, 16, false},
        {&Shell::ColourScheme::HighlightBg, 16, false}, {&Shell::ColourScheme::BarFg, 31, true},
        {&Shell::ColourScheme::BarFg, 200, false},      {&Shell::ColourScheme::BarBg, 16, false},
        {&Shell::ColourScheme::SpareFg, 255, true},     {&Shell::ColourScheme::SpareBg, 255, true},
    };
    for (const auto& c : cases) {
        Shell::ColourScheme scheme;
        // The other slots keep their defaults, so the verdict depends on this one value.
        scheme.*c.slot = c.value;
        if (c.ok) {
            EXPECT_NO_THROW(Shell::CheckColourScheme(scheme)) << c.value;
        } else {
            try {
                Shell::CheckColourScheme(scheme);
                // A check that returns instead of throwing has to fail the row here.
                ADD_FAILURE() << c.value << " accepted";
            } catch (const Platform::RunTimeError& error) {
                EXPECT_EQ(error.number, 5);
            }
        }
    }
}

}  // namespace
