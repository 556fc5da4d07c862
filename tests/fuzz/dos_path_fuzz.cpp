// DOS path resolution on paths built from the names of a small tree, in any
// letter case, with "\" or "/", doubled separators and "." steps, and any
// bytes between, as DOS names or with the directories spelled (Exact): the
// host path names the entry a plain walk of the tree finds (for a spelled
// directory the exact name first; else the one entry equal in any case, else
// the name as spelled), a name equal to two entries is refused as the walk
// refuses it, and the host path never holds a NUL byte, which would cut the
// path short and name another file.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

// The tree: case variants side by side, a file among the directories.
const char* const Entries[] = {"MM", "mm", "Mm/Desserts", "MM/DESSERTS", "MM/desserts", "MM/Soups",
                               "MM/DESSERTS/INDEX.MME", "mm/index.mme", "Mm/Desserts/Index.Mme", "MM/NOTES.TXT"};
const char* const Words[] = {"MM", "DESSERTS", "SOUPS", "INDEX.MME", "NOTES.TXT", "CATFILE.MME", ".", "X"};

void MakeTree() {
    static bool made = false;
    if (made) return;
    const std::string root = Fuzz::ScratchHostPath();
    for (const char* entry : Entries) {
        std::string path = root + "/" + entry;
        if (std::string(entry).find('.') != std::string::npos) std::ofstream(path) << "recipes";
        else std::filesystem::create_directories(path);
    }
    made = true;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

// The walk written out: one name after the other from the scratch directory,
// the first `exact` of them spelled; "" when a name stands for two entries.
std::string PlainResolve(const std::vector<std::string>& names, std::size_t exact) {
    std::string current = Fuzz::ScratchHostPath();
    bool missing = false;
    std::size_t index = 0;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        const bool spelled = index++ < exact;
        std::string matched = name;
        std::error_code ignored;
        if (!missing && name != "." && name != ".." && std::filesystem::is_directory(current, ignored) &&
            !(spelled && std::filesystem::exists(std::filesystem::symlink_status(current + "/" + name, ignored)))) {
            std::vector<std::string> candidates;
            for (const auto& entry : std::filesystem::directory_iterator(current)) {
                std::string entryName = entry.path().filename().string();
                if (EqualIgnoringCase(entryName, name)) candidates.push_back(entryName);
            }
            if (candidates.size() > 1) return "";
            if (!candidates.empty()) matched = candidates.front();
        }
        current += "/" + matched;
        if (!missing && !std::filesystem::exists(std::filesystem::symlink_status(current, ignored))) missing = true;
    }
    return current;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MakeTree();
    FuzzedDataProvider input(data, size);
    std::vector<std::string> names;
    std::string dosPath = Fuzz::ScratchDosPath();
    const int steps = input.ConsumeIntegralInRange<int>(0, 6);
    for (int k = 0; k < steps; ++k) {
        std::string name;
        if (input.ConsumeIntegralInRange<int>(0, 4) == 0) {
            name = input.ConsumeRandomLengthString(12);
        } else {
            name = Words[input.ConsumeIntegralInRange<int>(0, 7)];
            for (char& c : name)
                if (c >= 'A' && c <= 'Z' && input.ConsumeBool()) c = static_cast<char>(c + 32);
        }
        for (char& c : name)
            if (c == '/') c = '\\';
        std::size_t start = 0;
        for (std::size_t cut; (cut = name.find('\\', start)) != std::string::npos; start = cut + 1)
            names.push_back(name.substr(start, cut - start));
        names.push_back(name.substr(start));
        dosPath += name;
        int separator = input.ConsumeIntegralInRange<int>(0, 3);
        if (k + 1 < steps || separator == 0) dosPath += separator == 1 ? "/" : separator == 2 ? "\\\\" : "\\";
    }

    // Spelled: the directories of the path, every name but a last one
    // without a separator after it.
    const bool spelled = input.ConsumeBool();
    std::size_t exact = 0;
    if (spelled) {
        for (const std::string& name : names) exact += name.empty() ? 0 : 1;
        const char last = dosPath.empty() ? '\\' : dosPath.back();
        if (exact > 0 && last != '\\' && last != '/') --exact;
    }
    const std::string expected = PlainResolve(names, exact);
    std::string host;
    try {
        host = Platform::ResolveDosPath(dosPath, spelled ? Platform::NameMatch::Exact : Platform::NameMatch::Dos);
    } catch (const Platform::RunTimeError& error) {
        if (error.cause == Platform::FailureCause::TwoNames) {
            FUZZ_REQUIRE(error.number == Platform::ErrorPathFileAccess && error.names.size() == 2);
            FUZZ_REQUIRE(expected.empty());
            return 0;
        }
        FUZZ_REQUIRE(error.number == Platform::ErrorBadFilename && dosPath.find('\0') != std::string::npos);
        return 0;
    }
    FUZZ_REQUIRE(host.find('\0') == std::string::npos);
    FUZZ_REQUIRE(host == expected);
    return 0;
}
