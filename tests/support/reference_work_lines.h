// Reference versions of the rewrite work line, for tests and fuzz targets:
// plain string code written from the layout (work_file.h), against which the
// programs' in-place line builder and readers are checked.
//
//   RewriteLine(key, title, n): key in columns 1-60, title in 61-120 (each
//     cut or padded with blanks, a line feed written as a space), then
//     " " + n right-aligned in 17 columns + " " and a mark "+CC" for every title column CC (01-60) that
//     held a line feed. No line end.
//   ParseRewriteLine(line): the title columns with their line feeds put back
//     and the number read from column 121 (line end ignored).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbfiles/work_file.h"

namespace TestSupport {

std::string RewriteLine(std::string_view key, std::string_view title, std::int64_t recordNumber);

DbFiles::WorkLine ParseRewriteLine(std::string_view line);

}  // namespace TestSupport
