/*
 * Defines the two command-line-only choices and reads them back from the run's settings, where
 * each value is stored under its choice's name.
 */
#include "zapper/zapper_choices.h"

#include "zapper/rename_table.h"

namespace Zapper {

namespace {

// Each constant both declares its choice and serves as the key for reading it back, so the two
// must stay the same.
const char* const CensusName = "census";
const char* const RenameName = "rename";

}  // namespace

Shell::CommandChoice CensusChoice() {
    return {CensusName, "", {"N", "Y"}, "count the recipes of every category into CATSTAT.TXT; change no database",
            Shell::ChoiceKind::Flag};
}

bool IsCensusRun(const Shell::RunSettings& settings) {
    // An absent choice counts as no; only an exact "Y" is yes.
    const auto found = settings.Choices.find(CensusName);
    return found != settings.Choices.end() && found->second == "Y";
}

Shell::CommandChoice RenameChoice() {
    return {RenameName, "FILE", {}, "rename categories by the OLD = NEW lines of FILE before the rules",
            Shell::ChoiceKind::Text, [](const std::string& file) {
                // The table is read here only to check it: an empty result accepts the file, any
                // other text is the error message.
                const RenameTableRead read = ReadRenameTable(file);
                return read.error.empty() ? std::string() : "invalid rename table '" + file + "': " + read.error;
            }};
}

std::string RenameFileOf(const Shell::RunSettings& settings) {
    const auto found = settings.Choices.find(RenameName);
    return found == settings.Choices.end() ? std::string() : found->second;
}

}  // namespace Zapper
