/*
 * Offers the title matching method as a command line choice and turns the value kept in the run
 * settings into a MatchMethod, or a MatchMethod back into its word.
 */
#include "checker/match_method.h"

namespace Checker {

namespace {

const char* const MatchName = "match";

}  // namespace

Shell::CommandChoice MatchChoice() {
    return {MatchName, "METHOD",
            {"exact", "words", "near"},
            "match titles by METHOD: exact (equal keys), words (the same words in any order) or near (also one "
            "slip apart) (exact)"};
}

MatchMethod MatchMethodOf(const Shell::RunSettings& settings) {
    const auto found = settings.Choices.find(MatchName);
    if (found == settings.Choices.end()) return MatchMethod::Exact;
    if (found->second == "words") return MatchMethod::Words;
    if (found->second == "near") return MatchMethod::Near;
    // The word exact and any word not tested above both end here, so an unknown value quietly
    // means exact.
    return MatchMethod::Exact;
}

std::string MatchMethodName(MatchMethod method) {
    switch (method) {
    case MatchMethod::Words: return "words";
    case MatchMethod::Near: return "near";
    case MatchMethod::Exact: break;
    }
    return "exact";
}

}  // namespace Checker
