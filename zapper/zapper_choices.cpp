#include "zapper/zapper_choices.h"

namespace Zapper {

namespace {

const char* const CensusName = "census";

}  // namespace

Shell::CommandChoice CensusChoice() {
    return {CensusName, "", {}, "count the recipes of every category into CATSTAT.TXT; change no database",
            Shell::ChoiceKind::Flag};
}

bool IsCensusRun(const Shell::RunSettings& settings) { return settings.Choices.count(CensusName) != 0; }

}  // namespace Zapper
