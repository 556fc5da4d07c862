// A program run the way a script runs it: no terminal at all.
//
//     TestSupport::PipedEnd end = TestSupport::RunPiped(ProgramPath("pondrel"), directory, {"-b", "db/"});
//     EXPECT_TRUE(end.exited && end.code == 0);
//     EXPECT_EQ(end.out, "...");
//
// The program runs in the given directory in a session of its own (no
// controlling terminal, as under cron or ssh without a tty), standard input
// from /dev/null, standard output and error into pipes that are read until
// the program closes them. A program still running after timeoutSeconds is
// killed and reported as not finished, so that a test fails instead of
// hanging.
#pragma once

#include <string>
#include <vector>

namespace TestSupport {

struct PipedEnd {
    bool finished = false;   // false: killed after the time ran out
    bool exited = false;     // ended by exit(); code holds the status
    int code = -1;
    bool signalled = false;  // ended by a signal; signalNumber holds it
    int signalNumber = 0;
    std::string out;         // everything it wrote to standard output
    std::string err;         // ... and to standard error
};

struct PipedProgram {
    int pid = -1;     // -1: it could not be started
    int out = -1;     // the read ends of its standard output and error
    int err = -1;
};

PipedProgram StartPiped(const std::string& program, const std::string& workingDirectory,
                        const std::vector<std::string>& arguments);
PipedEnd FinishPiped(PipedProgram& running, double timeoutSeconds = 60);

PipedEnd RunPiped(const std::string& program, const std::string& workingDirectory,
                  const std::vector<std::string>& arguments, double timeoutSeconds = 60);

}  // namespace TestSupport
