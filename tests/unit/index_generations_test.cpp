// The kept generations of an index: rotation through ReplaceIndex, the
// original, the listing, restores and what a damaged catalogue leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_file.h"
#include "dbfiles/index_generations.h"
#include "dbfiles/index_replace.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/replace_index.h"

namespace {

using DbFiles::KeptGeneration;
using DbFiles::RestoreOutcome;
using TestSupport::FileExists;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

const std::string Db = ".\\DB\\";

// Appends the header and then one record per recipe, 634 bytes each, so the size is 634 * (recipes
// + 1). Recipe i is made with seed + i, which lets two indexes of equal length still be asked for
// with different seeds.
std::string IndexBytes(int recipes, std::uint32_t seed) {
    std::string bytes;
    std::vector<DbFiles::IndexRecord> records{TestSupport::MakeHeader(seed)};
    for (int i = 0; i < recipes; ++i) records.push_back(TestSupport::MakeRecord("Dish " + std::to_string(i), {"Soups"}, 0, seed + i));
    for (const auto& record : records) bytes.append(reinterpret_cast<const char*>(record.bytes.data()), 634);
    return bytes;
}

// A database whose index went through a series of replacements: content(0)
// is the original, content(i) the index after replacement i.
struct Database {
    // Stands first so that it is constructed before the constructor body creates DB by a relative
    // path, and is destroyed last.
    TestSupport::ScratchDirectory scratch;
    // Number of the latest replacement. Only Replace advances it, so after a Restore the live
    // index need not be Content(replacements).
    int replacements = 0;

    Database() {
        std::filesystem::create_directory("DB");
        WriteWholeFile("DB/INDEX.MME", Content(0));
    }
    // The recipe count cycles through 3, 4, 5, 6 and the seeds lie 100 apart. Content(5) has 3 + 5
    // % 4 = 4 recipes and seed 501, hence 5 records or 3170 bytes. Content(0) and Content(4) are
    // equally long and differ only through their seeds, 1 and 401.
    static std::string Content(int i) { return IndexBytes(3 + i % 4, static_cast<std::uint32_t>(100 * i + 1)); }
    // Day and minute both follow i and wrap to stay valid: Time(3) is 4 March 10:03, Time(90) is 7
    // March 10:30.
    static Platform::LocalDateTime Time(int i) { return {2024, 3, 1 + i % 28, 10, i % 60, 0}; }

    // The next replacement, by the given program.
    void Replace(const std::string& program, int keepCount = 5) {
        // Counted up before use, so the first call writes Content(1) with Time(1), and the index
        // it displaces is Content(replacements - 1).
        ++replacements;
        WriteWholeFile("DB/INDEX.NEW", Content(replacements));
        DbFiles::GenerationKeeping keeping{program, keepCount, Time(replacements)};
        TestSupport::ReplaceWithNewFile(Db, &keeping);
    }
    RestoreOutcome Restore(int number, int keepCount = 5) {
        // Time(90) lies apart from the times of the few replacements a test makes, so a generation
        // stamped with it must come from a restore. The keep count applies here too, since a
        // restore is itself a replacement that keeps what it displaces.
        DbFiles::GenerationKeeping keeping{"velmora", keepCount, Time(90)};
        return DbFiles::RestoreGeneration(Platform::OpenDirectory(Db), number, keeping);
    }
};

std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    // A directory iterator promises no order, and the tests compare whole lists. The sort is by
    // byte, so a lower-case index.org comes after the upper-case names.
    std::sort(names.begin(), names.end());
    return names;
}

// Which replacement's index each listed generation holds, newest first
// (-1: none of them).
std::vector<int> KeptContents() {
    std::vector<int> contents;
    for (const KeptGeneration& generation : DbFiles::ListGenerations(Platform::OpenDirectory(Db))) {
        const std::string bytes = ReadWholeFile("DB/" + generation.fileName);
        int found = -1;
        // Tries the known contents in turn and stops at the first match. A file that is no
        // generated index, such as a hand-written original, runs through to the end and stays -1.
        for (int i = 0; i <= 90 && found < 0; ++i)
            if (bytes == Database::Content(i)) found = i;
        contents.push_back(found);
    }
    return contents;
}

TEST(IndexGenerations, BoundedOverTenReplacementsWithTheOriginalKept) {
    Database database;
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE("replacement " + std::to_string(run));
        database.Replace(run % 2 ? "velmora" : "tazorin");
        EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), Database::Content(run));
        EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), Database::Content(run - 1));
        const std::vector<KeptGeneration> generations = DbFiles::ListGenerations(Platform::OpenDirectory(Db));
        // The first replacement saves Content(0) as the original and makes no numbered generation,
        // so replacement run leaves run - 1 of them, capped at the keep count of 5. The original
        // is not counted against that cap.
        const int numbered = std::min(run - 1, 5);
        ASSERT_EQ(generations.size(), static_cast<std::size_t>(numbered + 1));
        // Newest first, numbered from 1, the original last.
        for (int i = 0; i < numbered; ++i) {
            const KeptGeneration& generation = generations[static_cast<std::size_t>(i)];
            EXPECT_EQ(generation.number, i + 1);
            EXPECT_FALSE(generation.original);
            // Generation i holds the index that replacement run - i displaced, which is one older:
            // after run 10, generation 1 holds Content(9), and its time and program are those of
            // replacement 10.
            EXPECT_EQ(ReadWholeFile("DB/" + generation.fileName), Database::Content(run - 1 - i));
            EXPECT_EQ(generation.replacedAt, Database::Time(run - i));
            EXPECT_EQ(generation.program, (run - i) % 2 ? "velmora" : "tazorin");
            EXPECT_EQ(generation.size, static_cast<std::int64_t>(Database::Content(run - 1 - i).size()));
            // The header takes one record and is no recipe: Content(9) has 3170 bytes, and 3170 /
            // 634 - 1 = 4.
            EXPECT_EQ(generation.recipes, generation.size / 634 - 1);
        }
        const KeptGeneration& original = generations.back();
        EXPECT_TRUE(original.original);
        // The original takes the number after the last numbered generation, so its number grows
        // until the cap is reached: 1 after the first replacement, 6 from the sixth on.
        EXPECT_EQ(original.number, numbered + 1);
        EXPECT_EQ(original.fileName, "INDEX.ORG");
        EXPECT_TRUE(original.recorded);
        EXPECT_EQ(original.program, "velmora");
        EXPECT_EQ(original.replacedAt, Database::Time(1));
        EXPECT_EQ(ReadWholeFile("DB/INDEX.ORG"), Database::Content(0));
    }
    // Nothing else is left in the directory: the sequence went on from 1 to 9.
    EXPECT_EQ(Names("DB"), (std::vector<std::string>{"INDEX.005", "INDEX.006", "INDEX.007", "INDEX.008", "INDEX.009",
                                                     "INDEX.BAK", "INDEX.GEN", "INDEX.MME", "INDEX.ORG"}));
    // The newest generation is INDEX.BAK's file, not a third copy.
    struct stat newest, backup;
    // ASSERT rather than EXPECT, because the inode numbers compared below are only filled in when
    // stat succeeds.
    ASSERT_EQ(::stat("DB/INDEX.009", &newest), 0);
    ASSERT_EQ(::stat("DB/INDEX.BAK", &backup), 0);
    // Equal inode numbers mean two hard links to one file.
    EXPECT_EQ(newest.st_ino, backup.st_ino);
}

TEST(IndexGenerations, KeepCountsFromNoneUpward) {
    // After six replacements the live index is Content(6) and the newest kept one Content(5), so a
    // count of 3 leaves 5, 4, 3 and the original. A count of 0 still leaves the original.
    for (int keep : {0, 1, 3}) {
        SCOPED_TRACE("keep " + std::to_string(keep));
        Database database;
        for (int run = 1; run <= 6; ++run) database.Replace("velmora", keep);
        std::vector<int> expected;
        for (int i = 0; i < keep; ++i) expected.push_back(5 - i);
        expected.push_back(0);
        EXPECT_EQ(KeptContents(), expected);
    }
    // A lower count later drops the surplus at the next replacement.
    Database database;
    for (int run = 1; run <= 6; ++run) database.Replace("velmora", 5);
    database.Replace("velmora", 2);
    // Seven replacements at a count of 5 would have left 6 to 2. The last one, at a count of 2,
    // drops 4, 3 and 2 in one go.
    EXPECT_EQ(KeptContents(), (std::vector<int>{6, 5, 0}));
}

TEST(IndexGenerations, VelmoraThenTazorinThenRestoringTheOriginal) {
    Database database;
    database.Replace("velmora");
    database.Replace("tazorin");
    const std::vector<KeptGeneration> before = DbFiles::ListGenerations(Platform::OpenDirectory(Db));
    ASSERT_EQ(before.size(), 2u);
    // The program recorded is the one that did the replacing, not the one that wrote the kept
    // index: Content(1) came from velmora but was displaced by tazorin.
    EXPECT_EQ(before[0].program, "tazorin");
    EXPECT_EQ(before[1].program, "velmora");
    ASSERT_TRUE(before[1].original);

    // With one numbered generation, number 2 is the original.
    EXPECT_EQ(database.Restore(2), RestoreOutcome::Restored);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), Database::Content(0));
    // The backup follows a restore as it does any replacement: it holds the index that was live
    // just before.
    EXPECT_EQ(ReadWholeFile("DB/INDEX.BAK"), Database::Content(2));
    EXPECT_FALSE(FileExists("DB/INDEX.NEW"));
    // The index the restore replaced is the newest generation now.
    const std::vector<KeptGeneration> after = DbFiles::ListGenerations(Platform::OpenDirectory(Db));
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].program, "velmora (restore)");
    EXPECT_EQ(after[0].replacedAt, Database::Time(90));
    EXPECT_EQ(KeptContents(), (std::vector<int>{2, 1, 0}));
}

TEST(IndexGenerations, ARestoreIsUndoneByRestoringTheNewest) {
    Database database;
    for (int run = 1; run <= 4; ++run) database.Replace("velmora");
    // The list is 3, 2, 1, 0 at this point, so number 3 is Content(1). The restore then puts
    // Content(4) at the head of the list, which is why number 1 undoes it.
    EXPECT_EQ(database.Restore(3), RestoreOutcome::Restored);  // content 1
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), Database::Content(1));
    EXPECT_EQ(database.Restore(1), RestoreOutcome::Restored);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), Database::Content(4));
    // Index 1, which the undo replaced, is kept already: no second copy.
    EXPECT_EQ(KeptContents(), (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST(IndexGenerations, RestoreOfNoGenerationOrOfTheIndexItselfChangesNothing) {
    Database database;
    for (int run = 1; run <= 3; ++run) database.Replace("velmora");
    // A snapshot of each file's name and bytes, catalogue and backup included, to compare with
    // after the refused restores.
    const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> all;
        for (const std::string& name : Names("DB")) all[name] = ReadWholeFile("DB/" + name);
        return all;
    }();
    // Three replacements give the numbers 1 to 3, so 4 is the first beyond the end; 0 and -1 cover
    // the lower side.
    for (int number : {0, -1, 4, 99}) EXPECT_EQ(database.Restore(number), RestoreOutcome::NoSuchGeneration) << number;

    // Generation 1 put back by hand: restoring it finds it in place already.
    WriteWholeFile("DB/INDEX.MME", Database::Content(2));
    EXPECT_EQ(database.Restore(1), RestoreOutcome::AlreadyInPlace);
    // The live index goes back to what the snapshot holds, so any difference left would come from
    // the restores.
    WriteWholeFile("DB/INDEX.MME", Database::Content(3));
    // A file that appeared since makes files.at throw, and one that vanished shows in the count
    // below.
    for (const std::string& name : Names("DB")) EXPECT_EQ(ReadWholeFile("DB/" + name), files.at(name)) << name;
    EXPECT_EQ(Names("DB").size(), files.size());
}

TEST(IndexGenerations, NoGenerationWhenTheReplacementChangesNoByte) {
    Database database;
    database.Replace("velmora");
    database.Replace("velmora");
    const std::string catalogue = ReadWholeFile("DB/INDEX.GEN");
    // These are the bytes already in INDEX.MME after two replacements.
    WriteWholeFile("DB/INDEX.NEW", Database::Content(2));
    DbFiles::GenerationKeeping keeping{"tazorin", 5, Database::Time(3)};
    TestSupport::ReplaceWithNewFile(Db, &keeping);
    EXPECT_EQ(KeptContents(), (std::vector<int>{1, 0}));
    // The catalogue is compared byte for byte, so neither tazorin nor Time(3) may have been
    // written to it.
    EXPECT_EQ(ReadWholeFile("DB/INDEX.GEN"), catalogue);
}

TEST(IndexGenerations, AnIndexKeptAlreadyIsNotKeptTwice) {
    // A replacement killed between keeping the index and the rename leaves
    // the newest generation with the bytes of INDEX.MME; the next replacement
    // takes that one as its own, with its own time and program.
    Database database;
    database.Replace("velmora");
    database.Replace("velmora");
    // Rebuilds the interrupted state: the live Content(2) is already linked as INDEX.002, and the
    // catalogue below lists it under Time(20), a time no completed replacement here uses.
    std::filesystem::create_hard_link("DB/INDEX.MME", "DB/INDEX.002");
    DbFiles::WriteCatalogue(Platform::OpenDirectory(Db), {{0, Database::Time(1), "velmora"}, {1, Database::Time(2), "velmora"},
                                 {2, Database::Time(20), "velmora"}});
    database.Replace("tazorin");
    EXPECT_EQ(KeptContents(), (std::vector<int>{2, 1, 0}));
    const std::vector<KeptGeneration> generations = DbFiles::ListGenerations(Platform::OpenDirectory(Db));
    EXPECT_EQ(generations[0].program, "tazorin");
    // Time(3) in place of Time(20) shows that the existing entry was taken over and restamped.
    EXPECT_EQ(generations[0].replacedAt, Database::Time(3));

    // The same for the original, when the first replacement was killed there.
    Database first;
    // Only the link exists here and no catalogue, so the entry checked below must have been
    // written by the replacement that follows.
    std::filesystem::create_hard_link("DB/INDEX.MME", "DB/INDEX.ORG");
    first.Replace("tazorin");
    ASSERT_EQ(DbFiles::ListGenerations(Platform::OpenDirectory(Db)).size(), 1u);
    EXPECT_TRUE(DbFiles::ListGenerations(Platform::OpenDirectory(Db))[0].recorded);
    EXPECT_EQ(DbFiles::ListGenerations(Platform::OpenDirectory(Db))[0].program, "tazorin");
    EXPECT_EQ(ReadWholeFile("DB/INDEX.ORG"), Database::Content(0));
}

TEST(IndexGenerations, AnOriginalRemovedByTheUserIsNotTakenAgain) {
    Database database;
    database.Replace("velmora");
    std::filesystem::remove("DB/INDEX.ORG");
    database.Replace("velmora");
    database.Replace("velmora");
    EXPECT_FALSE(FileExists("DB/INDEX.ORG"));
    // Content(1) and Content(2) went into numbered generations. Had the missing original been
    // taken anew, Content(1) would have become INDEX.ORG.
    EXPECT_EQ(KeptContents(), (std::vector<int>{2, 1}));
    // Without the catalogue as well, the next index replaced is the original.
    std::filesystem::remove("DB/INDEX.001");
    std::filesystem::remove("DB/INDEX.002");
    std::filesystem::remove("DB/INDEX.GEN");
    database.Replace("tazorin");
    EXPECT_EQ(KeptContents(), (std::vector<int>{3}));
    EXPECT_TRUE(DbFiles::ListGenerations(Platform::OpenDirectory(Db))[0].original);
}

TEST(IndexGenerations, AnOriginalOfAnySpellingCounts) {
    Database database;
    WriteWholeFile("DB/index.org", "kept by hand");
    database.Replace("velmora");
    // INDEX.ORG is absent: the lower-case file already fills that place, so even the first index
    // displaced, Content(0), becomes a numbered generation.
    EXPECT_EQ(Names("DB"), (std::vector<std::string>{"INDEX.001", "INDEX.BAK", "INDEX.GEN", "INDEX.MME", "index.org"}));
    const std::vector<KeptGeneration> generations = DbFiles::ListGenerations(Platform::OpenDirectory(Db));
    ASSERT_EQ(generations.size(), 2u);
    EXPECT_TRUE(generations[1].original);
    EXPECT_FALSE(generations[1].recorded);  // nothing says when it was made
    EXPECT_EQ(ReadWholeFile("DB/INDEX.001"), Database::Content(0));
}

TEST(IndexGenerations, ALostCatalogueForgetsTheNumberedOnesButDeletesNothing) {
    Database database;
    for (int run = 1; run <= 3; ++run) database.Replace("velmora");
    std::filesystem::remove("DB/INDEX.GEN");
    // The original is found by its name; the numbered ones are not listed, and
    // their names are not taken again.
    ASSERT_EQ(DbFiles::ListGenerations(Platform::OpenDirectory(Db)).size(), 1u);
    // INDEX.001 and INDEX.002 still exist, so replacement 4 keeps Content(3) as INDEX.003, and
    // content and name go on matching up to INDEX.009.
    for (int run = 4; run <= 10; ++run) database.Replace("velmora");
    EXPECT_EQ(ReadWholeFile("DB/INDEX.001"), Database::Content(1));
    EXPECT_EQ(ReadWholeFile("DB/INDEX.002"), Database::Content(2));
    // Pruning took INDEX.003 and INDEX.004, which the new catalogue lists, and passed over the two
    // files it does not know.
    EXPECT_EQ(KeptContents(), (std::vector<int>{9, 8, 7, 6, 5, 0}));
    EXPECT_EQ(DbFiles::ListGenerations(Platform::OpenDirectory(Db))[0].fileName, "INDEX.009");
}

TEST(IndexGenerations, ACatalogueLineNamesNothingButAGeneration) {
    Database database;
    for (int run = 1; run <= 2; ++run) database.Replace("velmora");
    WriteWholeFile("DB/NOTES.TXT", "mine");
    // The added lines have the form of entries but name the live index, a file outside the
    // directory and a stranger's file. Were they taken as generations, pruning could delete what
    // they name.
    WriteWholeFile("DB/INDEX.GEN", ReadWholeFile("DB/INDEX.GEN") +
                                       "9 INDEX.MME 2024-03-01 10:00:00 velmora\r\n"
                                       "9 ..\\NOTES.TXT 2024-03-01 10:00:00 velmora\r\n"
                                       "9 NOTES.TXT 2024-03-01 10:00:00 velmora\r\n");
    // A count of 1 makes pruning run again and again, giving the false entries every chance to be
    // dropped along with their files.
    for (int run = 3; run <= 9; ++run) database.Replace("velmora", 1);
    EXPECT_EQ(ReadWholeFile("DB/NOTES.TXT"), "mine");
    EXPECT_EQ(KeptContents(), (std::vector<int>{8, 0}));
}

TEST(IndexGenerations, SequenceNumbersGoOnPastTheLastName) {
    Database database;
    database.Replace("velmora");
    database.Replace("velmora");
    // As if 997 more had been kept and dropped since.
    std::filesystem::rename("DB/INDEX.001", "DB/INDEX.999");
    DbFiles::WriteCatalogue(Platform::OpenDirectory(Db), {{0, Database::Time(1), "velmora"}, {999, Database::Time(2), "velmora"}});
    database.Replace("velmora");
    database.Replace("velmora");
    const std::vector<KeptGeneration> generations = DbFiles::ListGenerations(Platform::OpenDirectory(Db));
    ASSERT_EQ(generations.size(), 4u);
    // After INDEX.999 the names start over at INDEX.001, so INDEX.001 is newer than INDEX.999. The
    // newest-first order therefore has to come from the sequence and not from the file name.
    EXPECT_EQ(generations[0].fileName, "INDEX.002");
    EXPECT_EQ(generations[1].fileName, "INDEX.001");
    EXPECT_EQ(generations[2].fileName, "INDEX.999");
    EXPECT_EQ(KeptContents(), (std::vector<int>{3, 2, 1, 0}));
}

// A sequence at the limit (a catalogue written by hand): the generations are
// numbered anew from the start, each under its name, and every one kept
// later is listed and pruned.
TEST(IndexGenerations, ASequenceAtTheLimitNumbersTheGenerationsAnew) {
    Database database;
    database.Replace("velmora");
    database.Replace("velmora");
    std::filesystem::rename("DB/INDEX.001", "DB/INDEX.999");
    DbFiles::WriteCatalogue(Platform::OpenDirectory(Db),
                            {{0, Database::Time(1), "velmora"}, {DbFiles::MaxSequence, Database::Time(2), "velmora"}});
    for (int run = 3; run <= 9; ++run) database.Replace("velmora");
    const DbFiles::CatalogueLines lines = DbFiles::ReadCatalogueLines(Platform::OpenDirectory(Db));
    // The message is evaluated only when the check fails, that is when unread has an element, so
    // front() is not called on an empty list.
    EXPECT_TRUE(lines.unread.empty()) << lines.unread.front().text;
    // Five numbered generations and the original.
    ASSERT_EQ(lines.entries.size(), 6u);
    EXPECT_LT(lines.entries.back().sequence, 2000);
    // Content(1), the one entered at the limit, and then Content(2) and Content(3) have been
    // pruned in the usual order.
    EXPECT_EQ(KeptContents(), (std::vector<int>{8, 7, 6, 5, 4, 0}));
    EXPECT_FALSE(FileExists("DB/INDEX.999")) << "the generation past the newest five was not pruned";
    EXPECT_EQ(database.Restore(1), RestoreOutcome::Restored);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), Database::Content(8));
}

// Lines of INDEX.GEN that cannot be read stay in it as they are and take no
// number: the numbers mean what they meant.
TEST(IndexGenerations, ALineThatCannotBeReadStaysAndNumbersNothing) {
    Database database;
    for (int run = 1; run <= 3; ++run) database.Replace("velmora");
    const std::vector<std::string> strange = {"1000000000003 INDEX.003 2024-03-04 10:00:00 velmora", "scribbled"};
    const std::string catalogue = ReadWholeFile("DB/INDEX.GEN");
    // Offset of the catalogue's second line. One strange line goes in there, between readable
    // ones, and the other at the end, closed by a bare \n instead of \r\n.
    const std::size_t second = catalogue.find("\r\n") + 2;
    WriteWholeFile("DB/INDEX.GEN", catalogue.substr(0, second) + strange[0] + "\r\n" + catalogue.substr(second) +
                                       strange[1] + "\n");
    EXPECT_EQ(KeptContents(), (std::vector<int>{2, 1, 0}));
    for (int run = 4; run <= 9; ++run) database.Replace("velmora", 2);
    EXPECT_EQ(KeptContents(), (std::vector<int>{8, 7, 0}));
    std::vector<std::string> unread;
    for (const DbFiles::UnreadLine& line : DbFiles::ReadCatalogueLines(Platform::OpenDirectory(Db)).unread)
        unread.push_back(line.text);
    // Both text and order must survive six rewrites of the catalogue. The text is held without its
    // line ending, so the different endings don't matter here.
    EXPECT_EQ(unread, strange);
    // Number 2 is Content(7), as in the list above; an unreadable line that took a number would
    // shift it.
    EXPECT_EQ(database.Restore(2, 2), RestoreOutcome::Restored);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), Database::Content(7));
}

TEST(IndexGenerations, CopiesWhereThereAreNoHardLinks) {
    Database database;
    // EPERM is what link gives on a file system without hard links. Here it makes each attempt
    // fail, so keeping has to fall back to copying.
    Platform::SetFaultHook([](Platform::FileCall call, const std::string&) {
        return call == Platform::FileCall::Link ? EPERM : 0;
    });
    for (int run = 1; run <= 8; ++run) database.Replace("velmora", 3);
    // With three numbered generations, number 4 is the original. The restore keeps Content(8) and
    // pushes out Content(5).
    EXPECT_EQ(database.Restore(4, 3), RestoreOutcome::Restored);
    // Cleared before the checks, since a failing ASSERT leaves the test at once and the hook would
    // still be set for the next one.
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), Database::Content(0));
    EXPECT_EQ(KeptContents(), (std::vector<int>{8, 7, 6, 0}));
    for (const KeptGeneration& generation : DbFiles::ListGenerations(Platform::OpenDirectory(Db))) {
        struct stat info;
        ASSERT_EQ(::stat(("DB/" + generation.fileName).c_str(), &info), 0);
        // A link count of 1 shows that each generation is a file of its own, sharing nothing with
        // INDEX.BAK.
        EXPECT_EQ(info.st_nlink, 1u) << generation.fileName;
    }
}

TEST(IndexGenerations, AFailureToKeepLeavesTheIndexUnreplaced) {
    Database database;
    database.Replace("velmora");
    // Set only after the first replacement, so the original is kept normally. EIO, unlike EPERM,
    // doesn't mean that links are unsupported, and limiting it to paths with INDEX.0 hits the
    // numbered generation.
    Platform::SetFaultHook([](Platform::FileCall call, const std::string& path) {
        return call == Platform::FileCall::Link && path.find("INDEX.0") != std::string::npos ? EIO : 0;
    });
    // Stays 0 if nothing is thrown, so a replacement that went through would fail the check for
    // 57.
    int error = 0;
    try {
        database.Replace("velmora");
    } catch (const Platform::RunTimeError& failure) {
        error = failure.number;
    }
    Platform::SetFaultHook(nullptr);
    EXPECT_EQ(error, 57);
    // Keeping comes before the rename, so its failure stops the replacement while Content(1) is
    // still live.
    EXPECT_EQ(ReadWholeFile("DB/INDEX.MME"), Database::Content(1));
    EXPECT_EQ(KeptContents(), (std::vector<int>{0}));
}

TEST(IndexGenerations, WithoutKeepingTheReplacementKeepsNothing) {
    Database database;
    WriteWholeFile("DB/INDEX.NEW", Database::Content(1));
    // Without the keeping argument INDEX.BAK is still made, but no original, numbered generation
    // or catalogue.
    TestSupport::ReplaceWithNewFile(Db);
    EXPECT_EQ(Names("DB"), (std::vector<std::string>{"INDEX.BAK", "INDEX.MME"}));
    EXPECT_TRUE(DbFiles::ListGenerations(Platform::OpenDirectory(Db)).empty());
    // Even a count of 0 finds nothing to drop here; the backup is no generation and stays.
    DbFiles::DropOldGenerations(Platform::OpenDirectory(Db), 0);
    EXPECT_EQ(Names("DB"), (std::vector<std::string>{"INDEX.BAK", "INDEX.MME"}));
}

}  // namespace
