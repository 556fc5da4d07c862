// The three programs by name, for tests that run the same checks on each of
// them, and each program's profile as its entry point in programs/ passes it.
#pragma once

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

}  // namespace TestSupport
