/*
 * Keeps one scratch directory per process: both paths are function-local statics, the DOS one
 * derived from the host one, and writes go through the host path.
 */
#include "tests/fuzz/fuzz_scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Fuzz {

namespace {

std::string MakeDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/recipe-fuzz-XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) {
        std::perror("recipe fuzz scratch directory");
        std::abort();
    }
    return pattern;
}

void RemoveDirectory() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing; an exception leaving an atexit
    // handler would terminate the process.
    std::filesystem::remove_all(ScratchHostPath(), ignored);
}

}  // namespace

const std::string& ScratchHostPath() {
    static const std::string path = MakeDirectory();
    // Registered after the string is made, so it runs before the string goes.
    static const bool removalRegistered = std::atexit(RemoveDirectory) == 0;
    (void)removalRegistered;
    return path;
}

const std::string& ScratchDosPath() {
    static const std::string path = [] {
        std::string dos = ScratchHostPath();
        for (char& c : dos)
            if (c == '/') c = '\\';
        // The trailing separator lets callers append a bare file name.
        return dos + "\\";
    }();
    return path;
}

void WriteScratchFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(ScratchHostPath() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the check below also catches a write that fails only now.
    out.close();
    if (!out) {
        std::perror("recipe fuzz scratch file");
        std::abort();
    }
}

}  // namespace Fuzz
