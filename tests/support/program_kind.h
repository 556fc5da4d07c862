// The three programs by name, for tests that run the same checks on each of
// them, and each program's profile as its entry point in programs/ passes it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "checker/pondrel_profile.h"
#include "shell/program_profile.h"
#include "sorter/velmora_profile.h"
#include "zapper/tazorin_profile.h"

namespace TestSupport {

enum class ProgramKind { Velmora, Tazorin, Pondrel };

inline Shell::ProgramProfile ProfileFor(ProgramKind kind) {
    switch (kind) {
    case ProgramKind::Velmora: return Sorter::VelmoraProfile();
    case ProgramKind::Tazorin: return Zapper::TazorinProfile();
    case ProgramKind::Pondrel: break;
    }
    return Checker::PondrelProfile();
}

// The one profile of each program for the life of a test binary (a state
// points at its profile).
inline const Shell::ProgramProfile& ProfileOf(ProgramKind kind) {
    static const Shell::ProgramProfile velmora = ProfileFor(ProgramKind::Velmora);
    static const Shell::ProgramProfile tazorin = ProfileFor(ProgramKind::Tazorin);
    static const Shell::ProgramProfile pondrel = ProfileFor(ProgramKind::Pondrel);
    return kind == ProgramKind::Velmora ? velmora : kind == ProgramKind::Tazorin ? tazorin : pondrel;
}

// A state as a pass gets it from the run driver: the program's profile, the
// option values given (the defaults when none are), output to ".", no
// database paths.
inline Shell::ProgramState RunState(ProgramKind kind, std::vector<std::string> optionValues = {}) {
    Shell::ProgramState state;
    state.settings.profile = &ProfileOf(kind);
    state.settings.optionValues =
        optionValues.empty() ? state.settings.profile->defaultOptionValues : std::move(optionValues);
    state.settings.paths.OutputPath = ".\\";
    return state;
}

}  // namespace TestSupport
