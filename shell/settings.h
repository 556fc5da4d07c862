// The settings records of the three programs, typed views of the option
// values held in ProgramState::optionValues (options-screen order, which is
// also the order of the parameter file's option lines).
#pragma once

#include <string>
#include <vector>

namespace Shell {

struct SorterOptions {
    std::string KeepSortedList = "N";
    std::string SortDatabases = "Y";
    std::string ExpandAmpersand = "N";
    std::string CompressAnd = "N";
    std::string TildeToComma = "N";
    std::string SqueezeSpaces = "N";
    std::string FilterCharacters = std::string(15, ' ');
};

struct ZapperOptions {
    std::string ListNoCategory = "N";
    std::string ZapCategories = "Y";
    std::string RemoveInvalid = "N";
    std::string ChangeSubset = "N";
    std::string RemoveDuplicates = "Y";
    std::string AddNone = "N";
};

struct CheckerOptions {
    std::string KeepSortedList = "N";
    std::string CheckDuplicates = "Y";
    std::string IgnoreSpecial = "N";
    std::string IgnoreNumerics = "N";
    std::string SubsetMatches = "N";
    std::string IncludeFlagged = "N";
};

SorterOptions SorterOptionsFrom(const std::vector<std::string>& values);
ZapperOptions ZapperOptionsFrom(const std::vector<std::string>& values);
CheckerOptions CheckerOptionsFrom(const std::vector<std::string>& values);

std::vector<std::string> ValuesOf(const SorterOptions& options);
std::vector<std::string> ValuesOf(const ZapperOptions& options);
std::vector<std::string> ValuesOf(const CheckerOptions& options);

}  // namespace Shell
