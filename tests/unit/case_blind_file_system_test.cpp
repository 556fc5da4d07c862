// File systems that ignore letter case, as a DOS database is often kept
// (FAT through fusefat, exFAT through exfat-fuse on a loop device): a name
// asked in upper case reaches the entry under its own spelling, and the
// replaced index keeps the name it was found under, where a rename to the
// upper-case name would have renamed it. Skipped where the tools, /dev/fuse
// or the rights to mount are missing.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "tests/support/replace_index.h"
#include "tests/support/scratch_directory.h"

namespace {

using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

// Runs a command with its output discarded (or, with `out`, read); true when
// it exits 0.
bool Run(const std::vector<std::string>& command, std::string* out = nullptr) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(out ? pipeEnds[1] : quiet, 1);
        ::dup2(quiet, 2);
        ::dup2(quiet, 0);
        // Nothing else keeps the pipe open: a daemon the command leaves
        // running must not hold up the read below.
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::close(quiet);
        std::vector<char*> arguments;
        for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        if (out) out->append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MountedAt(const std::string& point) {
    struct stat inside, above;
    return ::stat(point.c_str(), &inside) == 0 && ::stat((point + "/..").c_str(), &above) == 0 &&
           inside.st_dev != above.st_dev;
}

enum class Kind { Fat, ExFat };

// An image of the file system mounted at "mnt" in the current directory for
// the life of the object; mounted() false when it could not be.
struct CaseBlindMount {
    Kind kind;
    std::string loop;
    CaseBlindMount(Kind k) : kind(k) {
        std::filesystem::create_directory("mnt");
        if (::access("/dev/fuse", R_OK | W_OK) != 0) return;
        if (::truncate("image", 0) != 0 && errno != ENOENT) return;
        WriteWholeFile("image", "");
        if (::truncate("image", 8 << 20) != 0) return;
        if (kind == Kind::Fat) {
            if (Run({"mkfs.vfat", "image"})) Run({"fusefat", "-o", "rw+", "image", "mnt"});
            return;
        }
        std::string device;
        if (!Run({"mkfs.exfat", "image"}) || !Run({"losetup", "-f", "--show", "image"}, &device)) return;
        loop = device.substr(0, device.find('\n'));
        Run({"mount.exfat-fuse", loop, "mnt"});
    }
    ~CaseBlindMount() {
        if (MountedAt("mnt")) Run({"fusermount", "-u", "mnt"});
        if (!loop.empty()) Run({"losetup", "-d", loop});
    }
    bool Mounted() const { return MountedAt("mnt"); }
};

std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CaseBlindFileSystem, TheIndexKeepsTheNameItWasFoundUnder) {
    for (Kind kind : {Kind::Fat, Kind::ExFat}) {
        const char* what = kind == Kind::Fat ? "FAT" : "exFAT";
        SCOPED_TRACE(what);
        TestSupport::ScratchDirectory scratch;
        CaseBlindMount mount(kind);
        if (!mount.Mounted()) {
            std::cout << "[  SKIPPED ] no " << what << " file system could be mounted through FUSE here\n";
            continue;
        }
        std::filesystem::create_directory("mnt/db");
        WriteWholeFile("mnt/db/index.mme", std::string(634 * 2, 'o'));
        ASSERT_EQ(Names("mnt/db"), (std::vector<std::string>{"index.mme"}));
        {
            const Platform::Directory dir = Platform::OpenDirectory(".\\MNT\\DB\\");
            EXPECT_EQ(Platform::NameOnDisk(dir, "INDEX.MME"), "index.mme");
            EXPECT_EQ(Platform::FileSizeIn(dir, "INDEX.MME"), 634 * 2);
        }
        // Twice: the backup and the index both stand the second time.
        for (char fresh : {'n', 'm'}) {
            WriteWholeFile("mnt/db/INDEX.NEW", std::string(634 * 3, fresh));
            TestSupport::ReplaceWithNewFile(".\\MNT\\DB\\");
            EXPECT_EQ(Names("mnt/db"), (std::vector<std::string>{"INDEX.BAK", "index.mme"}));
            EXPECT_EQ(ReadWholeFile("mnt/db/index.mme"), std::string(634 * 3, fresh));
        }
        EXPECT_EQ(ReadWholeFile("mnt/db/INDEX.BAK"), std::string(634 * 3, 'n'));
    }
}

}  // namespace
