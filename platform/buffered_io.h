// Buffered reading and writing of text files made of CR LF lines.
//
// BufferedWriter collects bytes and writes them in large blocks; Finish()
// writes the rest and closes the file, reporting any failure. A writer that is
// destroyed without Finish() drops its buffer (the file is incomplete anyway).
// A writer with utf8 set writes code page 437 text in its UTF-8 form
// (cp437.h); set it right after creating the file.
//
// A writer's file is created through a directory's handle (directory.h,
// OpenFileIn) as CreateTruncate creates it, never through a link; a reader's
// is opened by its DOS path or, with OpenTextFileIn, through a handle.
// Failures name the file's DOS path (directory.dosPath + name).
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

BufferedWriter CreateTextFileIn(const Directory& directory, std::string_view name);  // replaces an existing file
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
