// The marks file (NOTDUPES.TXT, a file a person edits) on any contents:
// every group read has at least two keys, each at most 60 characters, with
// no trailing space and no a-z; what was read, written and read again comes
// back the same, on disk through SaveMarks and ReadMarks too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "checker/not_duplicate_marks.h"
#include "platform/directory.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

bool SameMarks(const Checker::NotDuplicateMarks& a, const Checker::NotDuplicateMarks& b) {
    return a.groups == b.groups;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Checker::NotDuplicateMarks marks = Checker::ParseMarks(bytes);
    for (const Checker::MarkedGroup& group : marks.groups) {
        FUZZ_REQUIRE(group.size() >= 2);
        for (const std::string& key : group) {
            FUZZ_REQUIRE(key.size() <= 60);
            FUZZ_REQUIRE(key.empty() || key.back() != ' ');
            FUZZ_REQUIRE(key.find('\n') == std::string::npos);
            for (char c : key) FUZZ_REQUIRE(c < 'a' || c > 'z');
        }
    }
    const std::string text = Checker::FormatMarks(marks);
    FUZZ_REQUIRE(SameMarks(Checker::ParseMarks(text), marks));
    FUZZ_REQUIRE(Checker::FormatMarks(Checker::ParseMarks(text)) == text);

    Fuzz::WriteScratchFile(Checker::MarksFileName, bytes);
    const Platform::Directory scratch = Platform::OpenDirectory(Fuzz::ScratchDosPath());
    FUZZ_REQUIRE(SameMarks(Checker::ReadMarks(scratch), marks));
    Checker::SaveMarks(scratch, marks);
    FUZZ_REQUIRE(SameMarks(Checker::ReadMarks(scratch), marks));
    return 0;
}
