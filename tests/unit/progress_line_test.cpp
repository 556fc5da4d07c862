// The line a batch run keeps up to date on a terminal: text, bar and counts,
// cut to the terminal's width; the bar and counts its sink shows for a
// frame's counts.
#include "platform/progress_line.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "shell/batch_progress.h"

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

TEST(BatchBar, DoneOfTotalOrTheRunningCountOfAFrame) {
    struct Case {
        Platform::ProgressCounts counts;
        const char* counted;
        double percent;
        const char* text;
    };
    const Case cases[] = {
        {{1234, 3400, 0}, "", 1234 * 100.0 / 3400, "1,234 of 3,400"},
        {{0, 0, 0}, "", 0, "0 of 0"},
        {{3, 4, 5678}, "recipes processed", 75, "5,678 recipes processed"},
        {{7, 0, 9}, "recipes processed", 0, "9 recipes processed"},
    };
    for (const Case& c : cases) {
        const Shell::BatchBar bar = Shell::BatchBarOf(c.counts, c.counted);
        EXPECT_DOUBLE_EQ(bar.percent, c.percent) << c.text;
        EXPECT_EQ(bar.counts, c.text);
    }
    const Shell::BatchBar bar = Shell::BatchBarOf({1234, 3400, 0}, "");
    EXPECT_EQ(Platform::ProgressBarLine("velmora: sorting MAIN\\INDEX.MME", bar.percent, bar.counts, 80),
              "velmora: sorting MAIN\\INDEX.MME  [#######.............]  1,234 of 3,400");
}

// A batch run whose standard error is a pipe that nobody reads goes on: the
// progress it cannot write at once is dropped. The child would be ended by
// its alarm if a write held it.
TEST(ProgressLineOnAFullPipe, DropsProgressInsteadOfWaiting) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        ::dup2(ends[1], 2);
        const int flags = ::fcntl(2, F_GETFL);
        ::fcntl(2, F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(2, block.data(), block.size()) > 0) {
        }
        while (::write(2, "x", 1) > 0) {
        }
        ::fcntl(2, F_SETFL, flags);  // a blocking write would wait for ever now
        for (int database = 0; database < 90; ++database) {
            Platform::StartProgressLine("velmora: sorting DB" + std::to_string(database) + "\\INDEX.MME");
            Platform::ShowProgressBar(50, "1 of 2");
        }
        Platform::EndProgressLine();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "exit");
}

}  // namespace
