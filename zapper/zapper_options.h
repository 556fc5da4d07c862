// The settings of tazorin, typed, with their defaults. This record is the one
// place the defaults are written: the option table (zapper_option_table.cpp)
// and the profile's default values (tazorin_profile.cpp) take them from here.
//
// RunSettings::optionValues holds the same six settings in options-screen
// order (which is also the order of the parameter file's option lines) as
// "Y"/"N", the way the options screen and the parameter file hold them.
//   ZapperOptionsFrom(values) reads them; only "Y" is yes; a value missing at
//   the end takes the default. ValuesOf(options) gives them back.
#pragma once

#include <string>
#include <vector>

#include "shell/option_table.h"  // YesNoValue, IsYes: the "Y"/"N" form

namespace Zapper {

struct ZapperOptions {
    bool ListNoCategory = false;
    bool ZapCategories = true;
    bool RemoveInvalid = false;
    bool ChangeSubset = false;
    bool RemoveDuplicates = true;
    bool AddNone = false;
};

ZapperOptions ZapperOptionsFrom(const std::vector<std::string>& values);
std::vector<std::string> ValuesOf(const ZapperOptions& options);

}  // namespace Zapper
