// The in-program sort: the same order as a byte-wise sort of the lines
// (checked against `LC_ALL=C sort`), through one run or many, with memory
// bounded by the budget and nothing left behind.
#include <gtest/gtest.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "dbfiles/external_sort.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"
#include "tests/support/interrupt_mark.h"
#include "tests/support/scratch_directory.h"

// Generated lines are written to TMP001.TXT, sorted by DbFiles::SortTextFile into TMP001.SRT and
// held against an answer reached another way: the system sort, std::sort or a literal. Budget,
// fan-in and lines per part vary, so that the same input takes different routes to one result.
// File names are relative, so a ScratchDirectory has to exist before a helper touches a file. The
// failure tests steer the sort through Platform's fault hook, set before the call and cleared
// after it.
extern char** environ;

namespace {

using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

// Lines made to trip a sort up: long equal prefixes, bytes above 127,
// control bytes (NUL included), empty lines and lines that start others.
std::vector<std::string> TrickyLines(int count, std::uint32_t seed) {
    // A fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    // The length 11 is spelled out for the literal and the NUL is added apart. CR and LF must stay
    // out of this alphabet: the tests count line ends and strip CRs on the assumption that lines
    // hold none.
    const std::string alphabet = std::string("AB ab~\x01\x7f\x80\xff\xe9", 11) + std::string(1, '\0');
    std::vector<std::string> stems = {"", "BAKED BEANS", "BAKED BEANS 2", "CHICKEN SOUP WITH RICE AND PEAS"};
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line = stems[random() % stems.size()];
        // Pads to 60 columns, so that lines agree up to there and differ after it: "BAKED BEANS"
        // gets 49 spaces. The min keeps the unsigned subtraction from wrapping if a stem is ever
        // longer than 60.
        if (random() % 3 == 0) line.append(60 - std::min<std::size_t>(60, line.size()), ' ');
        int extra = static_cast<int>(random() % 20);
        for (int k = 0; k < extra; ++k) line += alphabet[random() % alphabet.size()];
        if (random() % 5 == 0) line += line;  // the start of this line is another possible line
        lines.push_back(line);
    }
    return lines;
}

// The last line gets an end too, so the bytes hold exactly one end per line and an empty list
// gives an empty file.
std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + end;
    return bytes;
}

// The output of LC_ALL=C sort on a file of LF lines.
std::string ReferenceSort(const std::string& input) {
    WriteWholeFile("reference.in", input);
    const char* argv[] = {"/usr/bin/sort", "-o", "reference.out", "reference.in", nullptr};
    // This is the child's whole environment. Under another locale sort would compare by collation
    // rules instead of bytes.
    std::vector<std::string> variables = {"LC_ALL=C"};
    std::vector<char*> envp;
    // The pointers lead into the strings of `variables`, which must stay alive and unchanged until
    // the spawn.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child;
    // The text returned on failure holds no LF, so the caller's count of 60000 line ends stops the
    // test.
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), envp.data()) != 0) return "spawn failed";
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string sorted = ReadWholeFile("reference.out");
    // Both files go away again because the caller later checks the exact contents of the
    // directory.
    std::filesystem::remove("reference.in");
    std::filesystem::remove("reference.out");
    return sorted;
}

std::string WithoutCarriageReturns(std::string bytes) {
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    return bytes;
}

// Sorted, since a directory_iterator promises no order and the tests compare whole lists.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ExternalSort, SameOrderAsByteWiseSortThroughOneRunOrMany) {
    // The default of 65536 lines per part is above the 60000 lines sorted here, so the cases that
    // keep it cannot fill one part; 1000, 500 and 100 are far below.
    struct Case {
        std::size_t budget;
        int fanIn;
        std::size_t linesPerPart = std::size_t(1) << 16;
    };
    TestSupport::ScratchDirectory scratch;
    const std::vector<std::string> lines = TrickyLines(60000, 5);
    // The reference is made from LF lines: with CR LF, sort would count the CR as part of the line
    // and put "A\x01" before "A", as 0x01 is below 0x0D.
    const std::string expected = ReferenceSort(Joined(lines, "\n"));
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 60000);
    // One run; many runs merged at once; many runs merged in several passes.
    // Runs sorted in parts on threads, merged on the threads (a large
    // budget) and one line at a time (the entries more than an eighth of it).
    for (Case c : {Case{64u << 20, 32}, Case{256u << 10, 32}, Case{64u << 10, 3}, Case{64u << 10, 2},
                   Case{64u << 20, 32, 1000}, Case{256u << 10, 32, 500}, Case{64u << 10, 3, 100}}) {
        SCOPED_TRACE("budget " + std::to_string(c.budget) + ", fan-in " + std::to_string(c.fanIn) + ", part " +
                     std::to_string(c.linesPerPart));
        WriteWholeFile("TMP001.TXT", Joined(lines, "\r\n"));
        EXPECT_EQ(DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT",
                                        {c.budget, c.fanIn, c.linesPerPart}),
                  60000);
        const std::string sorted = ReadWholeFile("TMP001.SRT");
        // The CRs are counted before they are stripped, otherwise output with bare LF ends would
        // pass the comparison below.
        EXPECT_EQ(std::count(sorted.begin(), sorted.end(), '\r'), 60000);
        // EXPECT_TRUE on the comparison keeps a mismatch from printing both texts, which run to
        // 60000 lines.
        EXPECT_TRUE(WithoutCarriageReturns(sorted) == expected);
        EXPECT_EQ(Names(), (std::vector<std::string>{"TMP001.SRT", "TMP001.TXT"}));
    }
}

TEST(ExternalSort, DegenerateInputs) {
    TestSupport::ScratchDirectory scratch;
    std::vector<std::vector<std::string>> inputs;
    inputs.push_back(std::vector<std::string>(30000, std::string(140, 'A')));  // all equal, long
    std::vector<std::string> ascending, descending, twoValues, mostlyOnePrefix;
    for (int i = 0; i < 30000; ++i) {
        char number[16];
        // Eight digits with leading zeros make byte order equal number order: "00000009" comes
        // before "00000010".
        std::snprintf(number, sizeof number, "%08d", i);
        ascending.push_back(std::string(60, 'K') + number);
        // "B" is the start of "B\0", so the order rests on length and on the NUL being counted as
        // a byte. The explicit 2 keeps that NUL in the string.
        twoValues.push_back(i % 2 ? "B" : std::string("B\0", 2));
        // One long shared start, left early by a few lines and ended early by others.
        std::string line = std::string(48, 'T') + number;
        // At i = 5 column 14 becomes 'A', which sorts before the 'T' lines; at i = 102 column 21
        // becomes 'U', which sorts after them. The column is at most 38, inside the 48 shared
        // ones.
        if (i % 97 == 5) line.replace(9 + i % 30, 1, i % 2 ? "A" : "U");
        // At i = 7 the line is cut to 27 'T's, the start of most others. The cut is at most 54 of
        // the 56 bytes, so it always shortens.
        if (i % 89 == 7) line.resize(20 + i % 35);
        mostlyOnePrefix.push_back(line);
    }
    descending.assign(ascending.rbegin(), ascending.rend());
    inputs.push_back(ascending);
    inputs.push_back(descending);
    inputs.push_back(twoValues);
    inputs.push_back(mostlyOnePrefix);
    // The first input is 30000 lines of 142 bytes with their ends, 4.26 million bytes: well inside
    // 64 MB and over 30 times the 128 KB budget.
    for (std::size_t budget : {std::size_t(64) << 20, std::size_t(128) << 10}) {
        for (std::size_t linesPerPart : {std::size_t(1) << 16, std::size_t(700)}) {
            for (const auto& lines : inputs) {
                std::vector<std::string> expected = lines;
                // std::string compares chars as unsigned bytes and puts a shorter line before one
                // that it starts, the same order the sort must give.
                std::sort(expected.begin(), expected.end());
                WriteWholeFile("TMP001.TXT", Joined(lines, "\r\n"));
                DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT",
                                      {budget, 4, linesPerPart});
                EXPECT_TRUE(ReadWholeFile("TMP001.SRT") == Joined(expected, "\r\n")) << lines.front();
            }
        }
    }
}

TEST(ExternalSort, LineEndsAndSmallFiles) {
    struct Case {
        std::string input, output;
    };
    // The line end takes no part in the order: "A" comes before "A\x01" although CR is the larger
    // byte. Inputs with a NUL carry an explicit length, or the literal would end at the first one.
    const Case cases[] = {
        {"", ""},
        {"B\r\nA", "A\r\nB\r\n"},                      // last line without a line end
        {"B\nA\r\n\r\n", "\r\nA\r\nB\r\n"},             // lone LF, empty line
        {"AB\r\nA\r\nA \r\nA\x01\r\n", "A\r\nA\x01\r\nA \r\nAB\r\n"},
        {"\xe9\r\nz\r\n\x7f\r\n", "z\r\n\x7f\r\n\xe9\r\n"},
        {std::string("A\0B\r\nA\r\nA\0\r\n", 12), std::string("A\r\nA\0\r\nA\0B\r\n", 12)},
    };
    for (std::size_t budget : {std::size_t(64) << 20, std::size_t(1) << 16}) {
        for (const Case& c : cases) {
            TestSupport::ScratchDirectory scratch;
            WriteWholeFile("TMP001.TXT", c.input);
            // The old output must be replaced even when the input is empty; its 13 bytes would
            // show behind a shorter result that was written over it.
            WriteWholeFile("TMP001.SRT", "stale lines\r\n");
            DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT", {budget, 32});
            EXPECT_EQ(ReadWholeFile("TMP001.SRT"), c.output) << c.input;
        }
    }
}

TEST(ExternalSort, FailuresLeaveNoRunFilesAndNoOutput) {
    TestSupport::ScratchDirectory scratch;
    EXPECT_THROW(
        {
            try {
                // No input has been written yet. The inner catch checks the number and throws on,
                // so that EXPECT_THROW can check the type.
                DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT");
            } catch (const Platform::RunTimeError& error) {
                EXPECT_EQ(error.number, 53);
                throw;
            }
        },
        Platform::RunTimeError);

    const std::string input = Joined(TrickyLines(60000, 9), "\r\n");
    // The target is matched as part of a path, so "TMP001.R0" takes in TMP001.R03 and its
    // neighbours under one count of writes. `error` is the run-time error number expected for
    // `errnoValue`.
    struct Case {
        std::string target;
        int after;  // writes to let through first
        int errnoValue, error;
    };
    // Where a target is never written, `error` stays 0 and the case fails, so each case also shows
    // that the sort gets as far as that file.
    for (Case c : {Case{"TMP001.R0", 0, ENOSPC, 61}, Case{"TMP001.R0", 3, EIO, 57}, Case{"TMP001.R1", 0, ENOSPC, 61},
                   Case{"TMP001.SRT", 0, ENOSPC, 61}, Case{"TMP001.SRT", 1, EIO, 57}}) {
        WriteWholeFile("TMP001.TXT", input);
        int writes = 0;
        Platform::SetFaultHook([&](Platform::FileCall call, const std::string& path) {
            if (call != Platform::FileCall::Write || path.find(c.target) == std::string::npos) return 0;
            // With `after` at 3, writes 0, 1 and 2 go through and the fourth and later ones fail.
            // Returning 0 lets a call proceed.
            return writes++ >= c.after ? c.errnoValue : 0;
        });
        int error = 0;
        try {
            DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT", {64u << 10, 3});
        } catch (const Platform::RunTimeError& failure) {
            error = failure.number;
        }
        // The hook refers to this turn's `writes` and `c`, so it must go before they do.
        Platform::SetFaultHook(nullptr);
        EXPECT_EQ(error, c.error) << c.target;
        EXPECT_EQ(Names(), std::vector<std::string>{"TMP001.TXT"}) << c.target;
        EXPECT_EQ(ReadWholeFile("TMP001.TXT"), input);
    }
}

// The sort stops by Platform::Interrupted, which the run driver turns into
// the end by the signal.
TEST(ExternalSort, SignalRemovesRunFilesAndOutputAndStopsTheSort) {
    TestSupport::ScratchDirectory scratch;
    const std::string input = Joined(TrickyLines(60000, 4), "\r\n");
    WriteWholeFile("TMP001.TXT", input);
    {
        TestSupport::InterruptMark mark;
        // The signal arrives while the third run is written.
        Platform::SetFaultHook([](Platform::FileCall call, const std::string& path) {
            if (call == Platform::FileCall::Write && path.find("TMP001.R03") != std::string::npos)
                Platform::SetInterruptRequested(SIGINT);
            // The write itself is let through: the sort has to notice the request by itself, not
            // through a failed call.
            return 0;
        });
        EXPECT_THROW(DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT", {64u << 10, 3}), Platform::Interrupted);
        Platform::SetFaultHook(nullptr);
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"TMP001.TXT"});
    EXPECT_EQ(ReadWholeFile("TMP001.TXT"), input);
}

// A value in kilobytes from /proc/self/status ("VmHWM:", "VmRSS:").
long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The field must include its colon, as atol starts right behind it, skips the blanks and stops
    // at " kB". A field that is not found gives -1.
    while (std::getline(status, line))
        if (line.compare(0, field.size(), field) == 0) return std::atol(line.c_str() + field.size());
    return -1;
}

// Realistic title-list lines: 60-column key, 60-column title, number, path.
void WriteWorkLines(const std::string& path, long count) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937 random(21);
    const char* words[] = {"CHICKEN", "SOUP", "BAKED", "BEANS", "APPLE", "PIE", "WITH", "AND", "RICE", "SALAD", "CAKE"};
    std::string line;
    for (long i = 0; i < count; ++i) {
        line.clear();
        while (line.size() < 40) line += std::string(words[random() % 11]) + " ";
        // The words stop at 47 columns at most, 39 plus "CHICKEN ", so this pads and never cuts.
        line.resize(60, ' ');
        line += line.substr(0, 60);
        line += "  1,234    C:\\MM\\DB" + std::to_string(random() % 90) + "\\\r\n";
        out << line;
    }
}

TEST(ExternalSort, PeakMemoryStaysBoundedForTwoMillionLines) {
    TestSupport::ScratchDirectory scratch;
    // Each line has 143 or 144 bytes, so the file is over 286 million bytes; holding it whole
    // would break the limit checked below.
    WriteWorkLines("TMP001.TXT", 2000000);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        // The child starts with what the test process holds: give back the
        // free heap, restart the high-water mark and count from here.
        ::malloc_trim(0);
        // Writing 5 resets the peak that VmHWM reports. The temporary stream closes at the end of
        // the statement, so this takes effect before VmRSS is read.
        std::ofstream("/proc/self/clear_refs") << "5";
        long before = StatusKilobytes("VmRSS:");
        // Stays -1 if the sort throws. The exception must not leave the child's branch, or the
        // child would carry on as a second test runner.
        long lines = -1;
        try {
            lines = static_cast<long>(DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT"));
        } catch (...) {
        }
        long report[3] = {lines, StatusKilobytes("VmHWM:"), before};
        (void)!::write(pipeEnds[1], report, sizeof report);
        ::_exit(0);
    }
    long report[3] = {0, 0, 0};
    (void)!::read(pipeEnds[0], report, sizeof report);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(report[0], 2000000);
    // A missing VmHWM comes back as -1, which would slip under the limit in the next check.
    EXPECT_GT(report[1], 0);
    EXPECT_LT(report[1] - report[2], 100 * 1024)
        << "peak resident set " << report[1] << " kB, " << report[2] << " kB before the sort";
    // The input already ends its lines with CR LF, so sorting may reorder bytes but not add or
    // drop any.
    EXPECT_EQ(std::filesystem::file_size("TMP001.SRT"), std::filesystem::file_size("TMP001.TXT"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"TMP001.SRT", "TMP001.TXT"}));
}

}  // namespace
