// The title screen of start-up step 4: the outer double frame in the normal
// colours, the five-line block-letter banner of the program's display name in
// the highlight colours (from the profile's banner column, with "VELM Version
// 1.00" + eight blanks at the end of its second line and "for Meal-Master (tm)
// 8.0x" at the end of its fourth), the double frame rows 2-12, columns 7-73
// around it, then the credits, description, distribution and trademark
// lines. Ends in the normal colours. Throws RunTimeError(5) when a colour of
// the scheme cannot be shown.
#pragma once

#include <string>
#include <vector>

#include "shell/colour_scheme.h"
#include "shell/program_profile.h"

namespace Shell {

// The five banner lines of a program, as drawn from its banner column.
std::vector<std::string> BannerLines(const ProgramProfile& profile);

void DrawTitleScreen(const ProgramProfile& profile, const ColourScheme& colours);

}  // namespace Shell
