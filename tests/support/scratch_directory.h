// A fresh scratch directory per test; the test runs with it as the current
// directory and it is removed afterwards.
#pragma once

#include <string>

namespace TestSupport {

struct ScratchDirectory {
    std::string path;
    std::string previous;
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

// Whole file as bytes; empty when missing.
std::string ReadWholeFile(const std::string& hostPath);
void WriteWholeFile(const std::string& hostPath, const std::string& bytes);
bool FileExists(const std::string& hostPath);

}  // namespace TestSupport
