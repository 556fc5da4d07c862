// The settings of velmora, typed, with their defaults. This record is the one
// place the defaults are written: the option table (sorter_option_table.cpp)
// and the profile's default values (velmora_profile.cpp) take them from here.
//
// RunSettings::optionValues holds the same settings in options-screen order
// (which is also the order of the parameter file's option lines) as the
// options screen and the parameter file hold them: "Y"/"N" for the six
// yes/no settings, then the 15 filter characters.
//   SorterOptionsFrom(values) reads them; only "Y" is yes; a value missing
//   at the end takes the default. ValuesOf(options) gives them back.
#pragma once

#include <string>
#include <vector>

#include "shell/option_table.h"  // YesNoValue, IsYes: the "Y"/"N" form

namespace Sorter {

struct SorterOptions {
    bool KeepSortedList = false;
    bool SortDatabases = true;
    bool ExpandAmpersand = false;
    bool CompressAnd = false;
    bool TildeToComma = false;
    bool SqueezeSpaces = false;
    std::string FilterCharacters = std::string(15, ' ');
};

SorterOptions SorterOptionsFrom(const std::vector<std::string>& values);
std::vector<std::string> ValuesOf(const SorterOptions& options);

}  // namespace Sorter
