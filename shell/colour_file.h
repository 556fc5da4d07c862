// The colour file colors.mmf in the current directory: byte k (k = 1..8) is
// the colour number of ColourScheme slot k; bytes after the eighth are
// ignored.
//
// LoadColourFile(scheme) is start-up step 3. A missing file leaves the
// defaults and creates nothing; an empty file is deleted and the defaults
// stay. Something that is not a regular file (a FIFO, a device) is neither
// read nor deleted: error 75. A file of 1 to 7 bytes sets the slots it has; the others keep their
// defaults. A failing read throws the error of the file operation.
//
// CheckColourScheme(scheme) throws RunTimeError(5) ("Illegal function") when
// a colour cannot be shown: a foreground above 31, a background above 15, or
// a highlight foreground above 15 (blinking adds 16 to it). Start-up checks
// at once, so such a file stops the program with a message before any screen
// rather than in the middle of one. The spare slots are not used and not
// checked.
#pragma once

#include <string>

#include "shell/colour_scheme.h"

namespace Shell {

inline const std::string ColourFileName = "colors.mmf";

// Sets the slots of scheme from the bytes of a colour file's contents.
void ApplyColourBytes(ColourScheme& scheme, const std::string& bytes);

void LoadColourFile(ColourScheme& scheme);

void CheckColourScheme(const ColourScheme& scheme);

}  // namespace Shell
