/*
 * Builds the scenes and turns one at a time into a picture by running the real program on scripted
 * keys. The key lists are put together from small pieces when the process starts, and the scene
 * table takes copies of them on first use. RenderScene() sets up a scratch directory, the fixture
 * databases, a cleared screen, the key script and the fault hook, in that order, then runs the
 * program and draws the screen it leaves. Files, screen and fault hook are shared process state,
 * so scenes have to run one after another.
 */
#include "tests/pictures/picture_scenes.h"

#include <cerrno>
#include <stdexcept>

#include "platform/key_decoder.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/flow.h"
#include "tests/pictures/svg_picture.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_keys.h"

namespace Pictures {

namespace {

using Keys = std::deque<std::string>;

const std::string AnyKey = " ";
const std::string Enter = "\x0D";
const std::string Down = Platform::ExtendedKey(Platform::ScanDown);
// Function keys have consecutive scan codes, so F1 + 4 is F5.
const std::string F5 = Platform::ExtendedKey(Platform::ScanF1 + 4);

// The script holds one string per key press, so text is split up: "soups/" becomes six entries.
Keys Typed(const std::string& text) {
    Keys keys;
    for (char c : text) keys.push_back(std::string(1, c));
    return keys;
}

Keys Joined(std::initializer_list<Keys> parts) {
    Keys keys;
    for (const Keys& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// Past the title screen, into the database rows, two more databases typed
// the way a Linux user would (lower case, forward slash).
const Keys ToPathsTyped = Joined({{AnyKey, Down, Down}, Typed("soups/"), {Down}, Typed("baking/"), {Down}});
// Built from ToPathsTyped and F5, so it has to stay below both: constants in one file are
// initialised from top to bottom.
const Keys ToOptions = Joined({ToPathsTyped, {F5}});

struct Recipe {
    const char* title;
    std::vector<std::string> categories;
    std::int16_t mark = 0;
};

// The seed goes to the header and, counted up before use, to the records: seed 11 with ten recipes
// gives 11 to the header and 12 to 21 to the records. The next databases start at 23 and 37, so no
// number occurs twice. A recipe added to the first one would need 22, and a second would collide.
void WriteDatabase(const std::string& directory, const std::vector<Recipe>& recipes, std::uint32_t seed) {
    std::vector<DbFiles::IndexRecord> records{TestSupport::MakeHeader(seed)};
    for (const Recipe& recipe : recipes)
        records.push_back(TestSupport::MakeRecord(recipe.title, recipe.categories, recipe.mark, ++seed));
    TestSupport::WriteIndex(directory, records);
}

// Three small databases with a few titles in common, categories outside the
// table, repeated categories and recipes without any.
void WriteFixtureCollection() {
    // Four recipes use a category one letter short of a table entry ("Dessert", "Appetizer",
    // "Soup", "Cake"), while "Indian", "Irish" and "Cookies" have no near match. Both kinds are
    // needed for the runs that change subsets and remove invalid categories.
    const std::vector<std::string> table = {"Appetizers", "Beef", "Breads", "Cakes", "Chicken", "Desserts",
                                            "Main dish", "Soups", "Vegetables", "None"};
    WriteDatabase(".", {
        {"Shepherd's Pie", {"Main dish", "Beef"}},
        {"French Onion Soup", {"Soups"}},
        {"Banana Bread", {"Breads", "Breads"}},
        {"Apple Crumble", {"Desserts", "Dessert"}},
        {"Chicken Tikka Masala", {"Chicken", "Indian"}},
        {"Deviled Eggs", {"Appetizer"}},
        {"Ratatouille", {}},
        {"Carrot Cake", {"Cakes"}},
        {"Beef Stew", {"Beef", "Main dish", "Beef"}},
        {"Old Stuffing", {"Vegetables"}, 30000},
    }, 11);
    TestSupport::WriteCategoryFile(".", table);
    WriteDatabase("SOUPS", {
        {"Minestrone", {"Soups", "Vegetables"}},
        {"French Onion Soup", {"Soups"}},
        {"Cream of Mushroom Soup", {"Soup"}},
        {"Gazpacho", {}},
        {"Split Pea Soup", {"Soups", "Soups"}},
        {"Chicken Noodle Soup", {"Soups", "Chicken"}},
    }, 23);
    TestSupport::WriteCategoryFile("SOUPS", table);
    WriteDatabase("BAKING", {
        {"Banana Bread", {"Breads"}},
        {"Banana Bread II", {"Breads"}},
        {"Soda Bread", {"Breads", "Irish"}},
        {"Lemon Drizzle Cake", {"Cakes", "Desserts"}},
        {"Carrot Cake", {"Cake"}},
        {"Scones", {}},
        {"Shortbread", {"Desserts", "Cookies"}},
    }, 37);
    TestSupport::WriteCategoryFile("BAKING", table);
}

// Fails writes to paths ending in INDEX.NEW and lets other calls through, so the file can still be
// opened before the disk is "full". The length test comes first because the subtraction would wrap
// around on a shorter path and compare() would throw.
int DiskFullOnNewIndex(Platform::FileCall call, const std::string& hostPath) {
    const std::string name = "INDEX.NEW";
    const bool newIndex =
        hostPath.size() >= name.size() && hostPath.compare(hostPath.size() - name.size(), name.size(), name) == 0;
    return call == Platform::FileCall::Write && newIndex ? ENOSPC : 0;
}

// The fault hook for the length of a scene.
struct FaultInjected {
    explicit FaultInjected(const Scene& scene) {
        if (scene.fault) Platform::SetFaultHook(scene.fault);
    }
    // Clears the hook even when RenderScene() throws, so a fault cannot reach the next scene. As
    // the last local made there, this object is destroyed first, before the scratch directory is
    // removed.
    ~FaultInjected() { Platform::SetFaultHook(nullptr); }
    // A copy would clear the hook when it went away, while the original scene was still running.
    FaultInjected(const FaultInjected&) = delete;
    FaultInjected& operator=(const FaultInjected&) = delete;
};

// The names become file names, so two scenes must not share one. The keys after ToOptions answer
// the options screen from its first question on; a question added to a program shifts the answers
// behind it and needs a change here.
std::vector<Scene> MakeScenes() {
    using TestSupport::ProgramKind;
    const std::string no = "n";
    const std::string yes = "y";
    return {
        {"velmora-title", "velmora: the title screen", ProgramKind::Velmora, {}, SceneEnd::KeysUsedUp},
        {"velmora-paths", "velmora: the database path screen with three databases", ProgramKind::Velmora,
         ToPathsTyped, SceneEnd::KeysUsedUp},
        // A directory that does not exist, and F5 refused because of it.
        {"velmora-path-error", "velmora: the path screen refusing a path that does not exist",
         ProgramKind::Velmora, Joined({{AnyKey, Down, Down}, Typed("soup/"), {F5}}), SceneEnd::KeysUsedUp},
        {"velmora-options", "velmora: the options screen", ProgramKind::Velmora, ToOptions, SceneEnd::KeysUsedUp},
        {"tazorin-options", "tazorin: the options screen", ProgramKind::Tazorin, ToOptions, SceneEnd::KeysUsedUp},
        {"pondrel-options", "pondrel: the options screen", ProgramKind::Pondrel, ToOptions, SceneEnd::KeysUsedUp},
        // Keep the title list, sort: the rest as it is.
        {"velmora-summary", "velmora: the summary after a run", ProgramKind::Velmora,
         Joined({ToOptions, {yes, Enter}}), SceneEnd::ProgramEnded},
        // List recipes without categories, zap, remove invalid ones, change
        // subsets, remove repeats, add None.
        {"tazorin-summary", "tazorin: the summary after a run", ProgramKind::Tazorin,
         Joined({ToOptions, {yes, yes, yes, yes, yes, yes, Enter}}), SceneEnd::ProgramEnded},
        // Keep the title list and check for duplicates, subsets included.
        {"pondrel-summary", "pondrel: the summary after a run", ProgramKind::Pondrel,
         Joined({ToOptions, {yes, yes, no, no, yes, no, Enter}}), SceneEnd::ProgramEnded},
        // The disk fills up while the first new index is written.
        {"velmora-error", "velmora: the error report after a full disk", ProgramKind::Velmora,
         Joined({ToOptions, {Enter}}), SceneEnd::ProgramEnded, DiskFullOnNewIndex},
    };
}

}  // namespace

// Built on the first call, when the key constants above are ready, provided that the call comes
// after static initialisation, as it does from main().
const std::vector<Scene>& AllScenes() {
    static const std::vector<Scene> scenes = MakeScenes();
    return scenes;
}

std::string RenderScene(const Scene& scene) {
    const Shell::ProgramProfile profile = TestSupport::ProfileFor(scene.program);
    TestSupport::ScratchDirectory scratch;
    WriteFixtureCollection();
    // The screen outlives a scene. Without this reset a picture could show colours or text left by
    // the scene before it.
    Platform::SetColour(7, 0);
    Platform::ClearScreen();
    TestSupport::ScriptedKeys script(scene.keys);
    // Installed after the fixtures are written, so that the fault meets the program's own file
    // operations and not the setup.
    FaultInjected fault(scene);
    bool ended = false;
    try {
        Shell::RunProgram(profile);
        // Reached when the program returns by itself. Running out of keys leaves through
        // ScriptEnded and keeps ended false; other exceptions pass on to the caller.
        ended = true;
    } catch (const Platform::ScriptEnded&) {
    }
    if (scene.end == SceneEnd::ProgramEnded && !ended)
        throw std::runtime_error(scene.name + ": the program was still waiting for a key");
    if (scene.end == SceneEnd::KeysUsedUp && ended)
        throw std::runtime_error(scene.name + ": the program ended before its keys were used up");
    // A scene meant to stop at a key has already thrown above if it ended, so this catches a
    // finished program that did not ask for as many keys as the scene supplies.
    if (ended && !script.keys.empty())
        throw std::runtime_error(scene.name + ": the program ended with keys left over");
    return ScreenToSvg(Platform::TheScreen(), scene.title);
}

}  // namespace Pictures
