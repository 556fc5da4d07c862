/*
 * Moves text between files and a block of memory, so that a short line does not cost a system call
 * of its own. Output passes through the optional UTF-8 conversion into the buffer and reaches the
 * file when the next bytes do not fit, at a flush or at Finish. Input is taken a block at a time
 * and cut into lines, with start and end marking the bytes read but not yet handed out.
 */
#include "platform/buffered_io.h"

#include <cstring>

#include "platform/cp437.h"

namespace Platform {

namespace {
constexpr std::size_t BufferSize = 1 << 18;
}

BufferedWriter CreateTextFileIn(const Directory& directory, std::string_view name) {
    return WriterOnFile(OpenFileIn(directory, name, OpenMode::CreateTruncate));
}

BufferedWriter WriterOnFile(File file) {
    BufferedWriter writer;
    writer.file = std::move(file);
    writer.buffer.resize(BufferSize);
    return writer;
}

void FlushWriter(BufferedWriter& writer) {
    if (writer.used > 0) {
        std::size_t used = writer.used;
        // The count is reset before the write, so after a failed WriteAll a later flush does not
        // write part of these bytes a second time.
        writer.used = 0;
        WriteAll(writer.file, writer.buffer.data(), used);
    }
}

namespace {

// The bytes as they are, through the buffer.
void WriteBytes(BufferedWriter& writer, std::string_view bytes) {
    // Bytes that exactly fill the buffer stay in it. With 262140 of 262144 used, 4 more are
    // copied, while 10 more first flush the 262140 and then go to offset 0.
    if (writer.used + bytes.size() > writer.buffer.size()) {
        FlushWriter(writer);
        // A text larger than the whole buffer goes straight to the file; the flush above must come
        // first to keep the bytes in order.
        if (bytes.size() > writer.buffer.size()) {
            WriteAll(writer.file, bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(writer.buffer.data() + writer.used, bytes.data(), bytes.size());
    writer.used += bytes.size();
}

}  // namespace

void Write(BufferedWriter& writer, std::string_view bytes) {
    if (!writer.utf8) {
        WriteBytes(writer, bytes);
        return;
    }
    std::string converted;
    AppendCp437AsUtf8(converted, bytes);
    WriteBytes(writer, converted);
}

void WriteLine(BufferedWriter& writer, std::string_view line) {
    Write(writer, line);
    Write(writer, "\r\n");
}

void Finish(BufferedWriter& writer) {
    FlushWriter(writer);
    CloseFile(writer.file);
}

BufferedReader OpenTextFile(std::string_view dosPath) {
    BufferedReader reader;
    reader.file = OpenFile(dosPath, OpenMode::Read);
    reader.buffer.resize(BufferSize);
    return reader;
}

BufferedReader OpenTextFileIn(const Directory& directory, std::string_view name) {
    BufferedReader reader;
    reader.file = OpenFileIn(directory, name, OpenMode::Read);
    reader.buffer.resize(BufferSize);
    return reader;
}

bool ReadLine(BufferedReader& reader, std::string& line) {
    line.clear();
    for (;;) {
        if (reader.start == reader.end) {
            if (reader.atEnd) return !line.empty();
            reader.start = 0;
            reader.end = ReadSome(reader.file, reader.buffer.data(), reader.buffer.size());
            if (reader.end == 0) {
                reader.atEnd = true;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return !line.empty();
            }
        }
        const char* begin = reader.buffer.data() + reader.start;
        const char* newline = static_cast<const char*>(std::memchr(begin, '\n', reader.end - reader.start));
        if (newline) {
            line.append(begin, newline);
            reader.start += static_cast<std::size_t>(newline - begin) + 1;
            // The CR is looked for in the line, not in the block, since it may be the last byte of
            // one block and the LF the first of the next.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        // No line end in the rest of this block: it is kept in the line, and the next turn reads
        // on.
        line.append(begin, static_cast<std::size_t>(reader.end - reader.start));
        reader.start = reader.end;
    }
}

void Close(BufferedReader& reader) { CloseFile(reader.file); }

}  // namespace Platform
