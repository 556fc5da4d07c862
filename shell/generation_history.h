// The lines of a database's history as `--history DIR` prints them on
// standard output: a heading, the index in use, then one line per kept
// index, newest first.
//
//   "  N  REPLACED             BY                      RECIPES         BYTES  FILE"
//   "  -  (in use)             -                             3 recipes        2,536 bytes  INDEX.MME  current"
//   "  1  2024-03-09 18:30:05  tazorin                 100,000 recipes   63,400,634 bytes  INDEX.007"
//   "  6  2024-03-01 09:12:44  velmora                 100,000 recipes   63,400,634 bytes  INDEX.ORG  original"
//
// The number (the one --restore takes) right-aligned in 3 columns, the local
// date and time it was replaced, the program that replaced it (padded to 20;
// a longer name takes the room it needs), the recipe count in 9 columns and
// the size in 11, both with thousands separators, the file that holds it,
// and "original" for the original. An original without a catalogue line
// shows "(date not recorded)" and the program "-". No line end.
//
// The heading names the columns, each over its values; the index in use
// takes no number (--restore takes the numbers of the kept ones alone).
//
// A line of INDEX.GEN that cannot be read takes no number and tells where
// it stands, after all the others:
//   "  -  (line not readable)  -                     line 3 of INDEX.GEN"
#pragma once

#include <cstdint>
#include <string>

#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_generations.h"

namespace Shell {

std::string HistoryHeading();
std::string FormatCurrentHistoryLine(std::int64_t size);
std::string FormatHistoryLine(const DbFiles::KeptGeneration& generation);
std::string FormatUnreadHistoryLine(const DbFiles::UnreadLine& line);

}  // namespace Shell
