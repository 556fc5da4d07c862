// The settings of pondrel, typed, with their defaults. This record is the one
// place the defaults are written: the option table (checker_option_table.cpp)
// and the profile's default values (pondrel_profile.cpp) take them from here.
//
// RunSettings::optionValues holds the same six settings in options-screen
// order (which is also the order of the parameter file's option lines) as
// "Y"/"N", the way the options screen and the parameter file hold them.
//   CheckerOptionsFrom(values) reads them; only "Y" is yes; a value missing at
//   the end takes the default. ValuesOf(options) gives them back.
#pragma once

#include <string>
#include <vector>

#include "checker/match_method.h"
#include "shell/option_table.h"  // YesNoValue, IsYes: the "Y"/"N" form

namespace Checker {

struct CheckerOptions {
    bool KeepSortedList = false;
    bool CheckDuplicates = true;
    bool IgnoreSpecial = false;
    bool IgnoreNumerics = false;
    bool SubsetMatches = false;
    bool IncludeFlagged = false;
    // Not a field of the options screen nor a line of PONR.PRM: the
    // command line's --match (match_method.h), which the run driver sets;
    // CheckerOptionsFrom leaves it exact and ValuesOf does not hold it.
    MatchMethod Match = MatchMethod::Exact;
};

CheckerOptions CheckerOptionsFrom(const std::vector<std::string>& values);
std::vector<std::string> ValuesOf(const CheckerOptions& options);

}  // namespace Checker
