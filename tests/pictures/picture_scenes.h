// The screens shown in the user guide, each driven in-process with scripted
// keys on a small fixture collection.
//
//   for (const Pictures::Scene& scene : Pictures::AllScenes())
//       std::string svg = Pictures::RenderScene(scene);
//
// RenderScene() makes a fresh scratch directory, writes the fixture
// collection into it (".\" with SOUPS\ and BAKING\ below it, so that every
// path on screen is relative and the pictures do not depend on where they
// are made), runs the program with the scene's keys until the keys are used
// up or the program ends (with the scene's fault, if any, injected into the
// file operations), and returns the screen as SVG. The scratch
// directory is removed afterwards. A scene whose program ends before its keys
// are used up, or that does not end when it should, throws std::runtime_error.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "shell/program_profile.h"
#include "tests/support/program_kind.h"

namespace Pictures {

enum class SceneEnd {
    KeysUsedUp,    // the picture is the screen waiting for the next key
    ProgramEnded,  // the picture is the last screen of the program
};

struct Scene {
    std::string name;   // file name without ".svg"
    std::string title;  // accessible name of the picture
    TestSupport::ProgramKind program;
    std::deque<std::string> keys;  // in the DOS form of the key table
    SceneEnd end;
    // Asked before every file operation while the scene runs (host_files.h):
    // an errno value fails the call. Empty: nothing fails.
    std::function<int(Platform::FileCall, const std::string& hostPath)> fault = {};
};

const std::vector<Scene>& AllScenes();

std::string RenderScene(const Scene& scene);

}  // namespace Pictures
