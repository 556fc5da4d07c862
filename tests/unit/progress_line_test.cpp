// The line a batch run keeps up to date on a terminal: text, bar and counts,
// cut to the terminal's width.
#include "platform/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgressBarLine, TextBarAndCountsCutInTheMiddleToTheWidth) {
    struct Case {
        std::string text;
        double percent;
        std::string counts;
        int width;
        std::string expected;
    };
    const std::string text = "velmora: sorting MAIN\\INDEX.MME";
    const Case cases[] = {
        {text, 0, "", 80, text},
        {text, 0, "0 of 400", 80, text + "  [....................]  0 of 400"},
        {text, 50, "200 of 400", 80, text + "  [##########..........]  200 of 400"},
        {text, 99.9, "399 of 400", 80, text + "  [###################.]  399 of 400"},
        {text, 100, "400 of 400", 80, text + "  [####################]  400 of 400"},
        // Outside 0-100 the bar stays within its cells.
        {text, 250, "9 of 4", 80, text + "  [####################]  9 of 4"},
        {text, -5, "x", 80, text + "  [....................]  x"},
        // Too wide: the text loses its middle, the line keeps width - 1 columns.
        {text, 50, "200 of 400", 60, "velmora: s...\\INDEX.MME  [##########..........]  200 of 400"},
        {text, 0, "", 20, "velmora:...NDEX.MME"},
        {text, 0, "", 21, "velmora:...INDEX.MME"},
        // Narrower than the bar: cut at the end, never wider than the terminal.
        {text, 50, "200 of 400", 20, "  [##########......"},
        {text, 0, "", 1, ""},
        {text, 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.counts);
        const std::string line = Platform::ProgressBarLine(c.text, c.percent, c.counts, c.width);
        EXPECT_EQ(line, c.expected);
        EXPECT_LE(line.size(), static_cast<std::size_t>(c.width > 0 ? c.width - 1 : 0));
    }
}

}  // namespace
