// Files planted under the names the programs write or read: a symbolic or
// hard link under INDEX.NEW, a work file, a report, the parameter file's
// temporary, the backup copy or a file of the kept generations (INDEX.GNW,
// INDEX.CPY, a restore's INDEX.NEW) never lets a create write into the file it
// leads to; a FIFO or a device under a name that is read is refused without
// blocking and without being removed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbfiles/external_sort.h"
#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_generations.h"
#include "dbfiles/index_file.h"
#include "dbfiles/new_index.h"
#include "platform/buffered_io.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/colour_file.h"
#include "shell/parameter_file.h"
#include "shell/path_validation.h"
#include "tests/support/error_of.h"
#include "tests/support/program_kind.h"
#include "tests/screen/shell_screen_helpers.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "zapper/category_table.h"

namespace {

using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::ScratchDirectory;
using TestSupport::WriteWholeFile;

const DbFiles::GenerationKeeping Keeping{"velmora", DbFiles::DefaultKeepCount, {2024, 3, 9, 18, 30, 5}};

using TestSupport::ErrorOf;

// What a test plants under a name before the program creates it.
enum class Plant { SymlinkToOutside, SymlinkToIndex, HardLinkToOutside, HardLinkToIndex, DanglingSymlink };

const char* NameOf(Plant plant) {
    switch (plant) {
    case Plant::SymlinkToOutside: return "symbolic link to a file elsewhere";
    case Plant::SymlinkToIndex: return "symbolic link to INDEX.MME";
    case Plant::HardLinkToOutside: return "hard link to a file elsewhere";
    case Plant::HardLinkToIndex: return "hard link to INDEX.MME";
    case Plant::DanglingSymlink: return "symbolic link to a missing file";
    }
    return "";
}

const Plant AllPlants[] = {Plant::SymlinkToOutside, Plant::SymlinkToIndex, Plant::HardLinkToOutside,
                           Plant::HardLinkToIndex, Plant::DanglingSymlink};

// A scratch directory with a database DB/INDEX.MME, a file elsewhere, and
// the plant under one host name.
struct Planted {
    ScratchDirectory scratch;
    std::string index;
    std::string outside;
    Planted() {
        std::filesystem::create_directories("ELSEWHERE");
        TestSupport::WriteIndex("DB", {TestSupport::MakeRecord("Apple pie", {"Baking"}),
                                       TestSupport::MakeRecord("Bean soup", {"Soups"})});
        index = ReadWholeFile("DB/INDEX.MME");
        outside = "notes kept elsewhere\r\n";
        WriteWholeFile("ELSEWHERE/NOTES.TXT", outside);
    }
    void Put(Plant plant, const std::string& hostName) {
        const std::string absolute = scratch.path + "/";
        switch (plant) {
        case Plant::SymlinkToOutside: ASSERT_EQ(::symlink((absolute + "ELSEWHERE/NOTES.TXT").c_str(), hostName.c_str()), 0); break;
        case Plant::SymlinkToIndex: ASSERT_EQ(::symlink((absolute + "DB/INDEX.MME").c_str(), hostName.c_str()), 0); break;
        case Plant::HardLinkToOutside: ASSERT_EQ(::link("ELSEWHERE/NOTES.TXT", hostName.c_str()), 0); break;
        case Plant::HardLinkToIndex: ASSERT_EQ(::link("DB/INDEX.MME", hostName.c_str()), 0); break;
        case Plant::DanglingSymlink: ASSERT_EQ(::symlink((absolute + "ELSEWHERE/NEW.TXT").c_str(), hostName.c_str()), 0); break;
        }
    }
    // Nothing was written through the plant, and the name now holds a file of its own.
    void ExpectUntouched(Plant plant, const std::string& hostName, const std::string& writer) {
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), index) << writer << ", " << NameOf(plant);
        EXPECT_EQ(ReadWholeFile("ELSEWHERE/NOTES.TXT"), outside) << writer << ", " << NameOf(plant);
        EXPECT_FALSE(FileExists("ELSEWHERE/NEW.TXT")) << writer << " created a file through a link";
        struct stat info;
        if (::lstat(hostName.c_str(), &info) == 0) {
            EXPECT_TRUE(S_ISREG(info.st_mode)) << writer << " left a link under " << hostName;
            EXPECT_EQ(info.st_nlink, 1u) << writer << " wrote into a shared inode under " << hostName;
        }
    }
};

Shell::ProgramState VelmoraState(const Shell::ProgramProfile& profile) {
    Shell::ProgramState state;
    state.settings.profile = &profile;
    state.settings.optionValues = profile.defaultOptionValues;
    state.settings.paths = Shell::CreatePathTable();
    state.settings.paths.OutputPath = ".\\";
    return state;
}

struct Writer {
    const char* name;
    std::string hostName;  // where the plant goes
    std::function<void()> write;
};

std::vector<Writer> Writers(const Shell::ProgramProfile& velmora) {
    return {
        {"the new index", "DB/INDEX.NEW",
         [] {
             DbFiles::NewIndex writer = DbFiles::OpenNewIndex(Platform::OpenDirectory("DB\\"));
             DbFiles::WriteRecord(writer, TestSupport::MakeHeader());
             DbFiles::FinishNewIndex(writer);
         }},
        {"the work file", "TMP001.TXT",
         [] {
             Platform::BufferedWriter work = Platform::CreateTextFileIn(Platform::OpenCurrentDirectory(), "TMP001.TXT");
             Platform::WriteLine(work, "A WORK LINE");
             Platform::Finish(work);
         }},
        {"a report", "TITLES.TXT",
         [] {
             Platform::BufferedWriter report = Platform::CreateTextFileIn(Platform::OpenCurrentDirectory(), "TITLES.TXT");
             Platform::WriteLine(report, "Apple pie");
             Platform::Finish(report);
         }},
        {"the sorted work file", "TMP001.SRT",
         [] {
             WriteWholeFile("TMP001.TXT", "B\r\nA\r\n");
             DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT");
         }},
        {"a run file of the sort", "TMP001.R01",
         [] {
             std::string lines;
             // More than the smallest budget of the sort (64 KiB): sorted in runs.
             for (int i = 0; i < 8000; ++i) lines += std::to_string(7919 * i % 8000) + " A SORTED LINE\r\n";
             WriteWholeFile("TMP001.TXT", lines);
             DbFiles::SortLimits limits;
             limits.memoryBudget = 1 << 16;
             DbFiles::SortTextFile(Platform::OpenCurrentDirectory(), "TMP001.TXT", "TMP001.SRT", limits);
         }},
        {"the parameter file's temporary", "VELM.PRM.NEW",
         [&velmora] {
             Shell::ProgramState state = VelmoraState(velmora);
             Shell::SaveParameterFile(state.settings);
         }},
        {"the backup copy", "DB/INDEX.BAK", [] { Platform::CopyFile("DB\\INDEX.MME", "DB\\INDEX.BAK"); }},
        {"the next catalogue of kept generations", "DB/INDEX.GNW",
         [] { DbFiles::WriteCatalogue(Platform::OpenDirectory("DB\\"), {{0, {2024, 3, 1, 9, 12, 44}, "velmora"}}); }},
        {"the copy of a kept generation", "DB/INDEX.CPY",
         [] {
             // Where there are no hard links the original is copied.
             Platform::SetFaultHook([](Platform::FileCall call, const std::string&) {
                 return call == Platform::FileCall::Link ? EPERM : 0;
             });
             try {
                 DbFiles::KeepReplacedIndex(Platform::OpenDirectory("DB\\"), Keeping);
             } catch (...) {
                 Platform::SetFaultHook(nullptr);
                 throw;
             }
             Platform::SetFaultHook(nullptr);
         }},
    };
}

TEST(PlantedLinks, NoCreateWritesThroughALink) {
    const Shell::ProgramProfile velmora = Sorter::VelmoraProfile();
    int tried = 0;
    for (const Writer& writer : Writers(velmora))
        for (Plant plant : AllPlants) {
            Planted planted;
            planted.Put(plant, writer.hostName);
            EXPECT_EQ(ErrorOf(writer.write), 0) << writer.name << ", " << NameOf(plant);
            planted.ExpectUntouched(plant, writer.hostName, writer.name);
            ++tried;
        }
    EXPECT_EQ(tried, 45);
}

// A restore writes INDEX.NEW afresh too: the kept generation becomes the
// index, and nothing is written through what stood under INDEX.NEW.
TEST(PlantedLinks, ARestoreWritesNothingThroughALink) {
    for (Plant plant : AllPlants) {
        SCOPED_TRACE(NameOf(plant));
        Planted planted;
        WriteWholeFile("DB/INDEX.ORG", "the original index");
        DbFiles::WriteCatalogue(Platform::OpenDirectory("DB\\"), {{0, {2024, 3, 1, 9, 12, 44}, "velmora"}});
        planted.Put(plant, "DB/INDEX.NEW");
        EXPECT_EQ(DbFiles::RestoreGeneration(Platform::OpenDirectory("DB\\"), 1, Keeping), DbFiles::RestoreOutcome::Restored);
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), "the original index");
        EXPECT_EQ(ReadWholeFile("ELSEWHERE/NOTES.TXT"), planted.outside);
        EXPECT_FALSE(FileExists("ELSEWHERE/NEW.TXT"));
        EXPECT_FALSE(std::filesystem::is_symlink("DB/INDEX.NEW") || FileExists("DB/INDEX.NEW"));
        // The index the restore replaced is kept, whole.
        const auto kept = DbFiles::ListGenerations(Platform::OpenDirectory("DB\\"));
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(ReadWholeFile("DB/" + kept.front().fileName), planted.index);
    }
}

// The create never follows a link, even one that stands under the name when
// the file is created: a dangling link under a missing INDEX.MME of the path
// check is refused rather than followed to make its target.
TEST(PlantedLinks, CreateRefusesALinkUnderTheName) {
    Planted planted;
    std::filesystem::create_directories("NEW");
    ASSERT_EQ(::symlink((planted.scratch.path + "/ELSEWHERE/NEW.TXT").c_str(), "NEW/INDEX.MME"), 0);
    EXPECT_EQ(ErrorOf([] { Platform::OpenFile("NEW\\INDEX.MME", Platform::OpenMode::ReadWriteCreate); }), 75);
    EXPECT_FALSE(FileExists("ELSEWHERE/NEW.TXT"));
    EXPECT_TRUE(std::filesystem::is_symlink("NEW/INDEX.MME"));
}

// A directory under a name to be created is neither removed nor written.
TEST(PlantedLinks, DirectoryUnderTheNameIsRefused) {
    Planted planted;
    std::filesystem::create_directories("TMP001.TXT/inside");
    EXPECT_EQ(ErrorOf([] { Platform::CreateTextFileIn(Platform::OpenCurrentDirectory(), "TMP001.TXT"); }), 75);
    EXPECT_TRUE(std::filesystem::is_directory("TMP001.TXT/inside"));
}

// Entries that are not regular files, reached directly or through a link.
struct NonRegular {
    ScratchDirectory scratch;
    NonRegular() {
        EXPECT_EQ(::mkfifo("PIPE", 0600), 0);
        EXPECT_EQ(::symlink("PIPE", "TO-PIPE"), 0);
        EXPECT_EQ(::symlink("/dev/zero", "TO-ZERO"), 0);
        EXPECT_EQ(::symlink("/dev/null", "TO-NULL"), 0);
        WriteWholeFile("PLAIN", "plain bytes");
        EXPECT_EQ(::symlink("PLAIN", "TO-PLAIN"), 0);
    }
};

// Every open refuses them with error 75 at once (a FIFO without a writer
// would block a plain open for ever), and leaves them in place.
TEST(NonRegularFiles, RefusedWithoutBlockingAndKept) {
    NonRegular entries;
    const Platform::OpenMode modes[] = {Platform::OpenMode::Read, Platform::OpenMode::ReadWriteCreate,
                                        Platform::OpenMode::Append};
    for (const char* name : {"PIPE", "TO-PIPE", "TO-ZERO", "TO-NULL"})
        for (Platform::OpenMode mode : modes) {
            EXPECT_EQ(ErrorOf([&] { Platform::OpenFile(name, mode); }), 75) << name;
            struct stat info;
            EXPECT_EQ(::lstat(name, &info), 0) << name << " was removed";
        }
    EXPECT_TRUE(S_ISFIFO([] {
        struct stat info {};
        ::lstat("PIPE", &info);
        return info.st_mode;
    }()));
    // A symbolic link to a regular file is read through; Append does not follow it.
    Platform::File file = Platform::OpenFile("TO-PLAIN", Platform::OpenMode::Read);
    char bytes[5];
    EXPECT_EQ(Platform::ReadAt(file, 0, bytes, sizeof bytes), 5u);
    EXPECT_EQ(std::string(bytes, 5), "plain");
    EXPECT_EQ(::fcntl(file.descriptor, F_GETFL) & O_NONBLOCK, 0) << "left non-blocking";
    EXPECT_EQ(ErrorOf([] { Platform::OpenFile("TO-PLAIN", Platform::OpenMode::Append); }), 75);
    EXPECT_EQ(ReadWholeFile("PLAIN"), "plain bytes");
}

// The files the programs read by fixed names: an INDEX.MME or colors.mmf that
// is a FIFO or a link to a device is refused, not taken for an empty file and
// deleted.
TEST(NonRegularFiles, ColourFileAndIndexAreNotDeletedAsEmpty) {
    NonRegular entries;
    ASSERT_EQ(::rename("PIPE", "colors.mmf"), 0);
    Shell::ColourScheme scheme;
    EXPECT_EQ(ErrorOf([&] { Shell::LoadColourFile(scheme); }), 75);
    EXPECT_TRUE(FileExists("colors.mmf"));
    ASSERT_EQ(::unlink("colors.mmf"), 0);
    ASSERT_EQ(::rename("TO-ZERO", "colors.mmf"), 0);
    EXPECT_EQ(ErrorOf([&] { Shell::LoadColourFile(scheme); }), 75);
    EXPECT_TRUE(std::filesystem::is_symlink("colors.mmf"));

    Shell::ProgramState state = ShellTest::FreshState(TestSupport::ProgramKind::Velmora);
    std::filesystem::create_directories("FIFO");
    ASSERT_EQ(::mkfifo("FIFO/INDEX.MME", 0600), 0);
    std::filesystem::create_directories("ZERO");
    ASSERT_EQ(::symlink("/dev/zero", "ZERO/INDEX.MME"), 0);
    Shell::PathAt(state.settings.paths, 1, 2) = "FIFO\\";
    Shell::PathAt(state.settings.paths, 1, 3) = "ZERO\\";
    state.screens.ActiveWindow = Shell::Window::Databases;
    for (int row : {2, 3}) {
        Shell::ValidateEntry(state, 1, row);
        EXPECT_TRUE(state.screens.PathError) << row;
        EXPECT_EQ(state.marks.LastError, 75) << row;
    }
    EXPECT_TRUE(FileExists("FIFO/INDEX.MME"));
    EXPECT_TRUE(std::filesystem::is_symlink("ZERO/INDEX.MME"));

    ASSERT_EQ(::mkfifo("FIFO/CATFILE.MME", 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", "ZERO/CATFILE.MME"), 0);
    for (const char* directory : {"FIFO\\", "ZERO\\"}) {
        EXPECT_EQ(ErrorOf([&] { Zapper::LoadCategoryTable(Platform::OpenDirectory(directory)); }), 75) << directory;
    }
    EXPECT_TRUE(FileExists("FIFO/CATFILE.MME"));
}

}  // namespace
