/*
 * Builds the lines of the kept index table as text, without line ends and without printing. The
 * heading and the three kinds of row share the column widths below, with two spaces between
 * columns, so a width changed here moves them together. The two fixed texts that stand in for a
 * date are not padded and have to match DateWidth by their own length.
 */
#include "shell/generation_history.h"

#include <algorithm>

#include "dbfiles/generation_catalogue.h"
#include "dbfiles/index_record.h"
#include "shell/number_picture.h"

namespace Shell {

namespace {

constexpr std::size_t NumberWidth = 3;
constexpr std::size_t DateWidth = 19;  // "YYYY-MM-DD HH:MM:SS"
constexpr std::size_t ProgramWidth = 20;
constexpr std::size_t RecipesWidth = 9;
constexpr std::size_t SizeWidth = 11;

// Text wider than the column is returned whole, pushing the rest of its row right: at width 3,
// "12" gets one space in front and "1000" none.
std::string RightAligned(std::string text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string LeftAligned(std::string text, std::size_t width) {
    // The test is needed because resize would cut a longer text.
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

}  // namespace

std::string HistoryHeading() {
    // The 8 and 6 blanks stand over the words " recipes" and " bytes" that the rows carry after
    // their figures.
    return RightAligned("N", NumberWidth) + "  " + LeftAligned("REPLACED", DateWidth) + "  " +
           LeftAligned("BY", ProgramWidth) + "  " + RightAligned("RECIPES", RecipesWidth) + "        " + "  " +
           RightAligned("BYTES", SizeWidth) + "      " + "  FILE";
}

std::string FormatCurrentHistoryLine(std::int64_t size) {
    DbFiles::KeptGeneration current;
    current.fileName = "INDEX.MME";
    // A negative size, which is how a missing file is told, is shown as 0.
    current.size = std::max<std::int64_t>(size, 0);
    // One record is not counted as a recipe, and the division drops an incomplete one: five
    // records give 4 recipes. An empty file would give -1, hence the floor of 0.
    current.recipes = std::max<std::int64_t>(0, current.size / DbFiles::RecordSize - 1);
    std::string line = RightAligned("-", NumberWidth) + "  " + LeftAligned("(in use)", DateWidth) + "  " +
                       LeftAligned("-", ProgramWidth);
    line += "  " + RightAligned(GroupDigits(current.recipes), RecipesWidth) + " recipes";
    line += "  " + RightAligned(GroupDigits(current.size), SizeWidth) + " bytes";
    return line + "  " + current.fileName + "  current";
}

std::string FormatHistoryLine(const DbFiles::KeptGeneration& generation) {
    std::string line = RightAligned(std::to_string(generation.number), NumberWidth);
    // The substitute text is 19 characters long, the same as a full date and time, so the next
    // column stays in place.
    line += "  " + (generation.recorded ? DbFiles::FormatDateTime(generation.replacedAt) : std::string("(date not recorded)"));
    line += "  " + LeftAligned(generation.recorded ? generation.program : std::string("-"), ProgramWidth);
    line += "  " + RightAligned(GroupDigits(generation.recipes), RecipesWidth) + " recipes";
    line += "  " + RightAligned(GroupDigits(generation.size), SizeWidth) + " bytes";
    line += "  " + generation.fileName;
    if (generation.original) line += "  original";
    return line;
}

std::string FormatUnreadHistoryLine(const DbFiles::UnreadLine& line) {
    return RightAligned("-", NumberWidth) + "  (line not readable)  " + LeftAligned("-", ProgramWidth) + "  line " +
           std::to_string(line.lineNumber) + " of " + DbFiles::CatalogueName;
}

}  // namespace Shell
