// Buffered reading and writing of text files made of CR LF lines.
//
// BufferedWriter collects bytes and writes them in large blocks; Finish()
// writes the rest and closes the file, reporting any failure. A writer that is
// destroyed without Finish() drops its buffer (the file is incomplete anyway).
// A writer with utf8 set writes code page 437 text in its UTF-8 form
// (cp437.h); set it right after creating the file.
//
// The forms In(directory, name) open the file through a directory's handle
// (directory.h, OpenFileIn): CreateTextFileIn as CreateTruncate creates,
// never through a link; their failures name directory.dosPath + name.
//
// BufferedReader reads one line at a time; the line end (CR LF, or a lone LF)
// is not part of the line. A last line without a line end is still a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"
#include "platform/host_files.h"

namespace Platform {

struct BufferedWriter {
    File file;
    std::vector<char> buffer;
    std::size_t used = 0;
    bool utf8 = false;
};

BufferedWriter CreateTextFile(std::string_view dosPath);   // replaces an existing file
BufferedWriter CreateTextFileIn(const Directory& directory, std::string_view name);
BufferedWriter AppendTextFile(std::string_view dosPath);   // created when missing
BufferedWriter WriterOnFile(File file);                    // a file already open (a TempFile's)
void Write(BufferedWriter& writer, std::string_view bytes);
void WriteLine(BufferedWriter& writer, std::string_view line);  // adds CR LF
void FlushWriter(BufferedWriter& writer);
void Finish(BufferedWriter& writer);                       // flush and close

struct BufferedReader {
    File file;
    std::vector<char> buffer;
    std::size_t start = 0;
    std::size_t end = 0;
    bool atEnd = false;
};

BufferedReader OpenTextFile(std::string_view dosPath);
BufferedReader OpenTextFileIn(const Directory& directory, std::string_view name);
bool ReadLine(BufferedReader& reader, std::string& line);  // false at the end
void Close(BufferedReader& reader);

}  // namespace Platform
