/*
 * Turns groups of marked keys into lines of text and back, and carries that text to and from the
 * marks file. Reading gathers the whole file first, then cuts it into lines, the lines into keys,
 * and passes each key through MarkKey. Writing only doubles the bars and joins the keys: it does
 * not call MarkKey, so a key goes out just as the caller holds it.
 */
#include "checker/not_duplicate_marks.h"

#include "platform/host_files.h"
#include "platform/temp_file.h"

namespace Checker {

namespace {

constexpr std::string_view Separator = " | ";
constexpr std::size_t KeyColumns = 60;

// A single "|" ends a key, and one space on either side of it goes with
// it; "||" is a "|" of the key.
MarkedGroup ParseLine(std::string_view line) {
    MarkedGroup keys;
    std::string key;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '|') {
            key += line[at];
            continue;
        }
        // A pair has to be looked for before a single bar is taken as the end of a key. Pairs are
        // taken from the left, so "A|||B" gives the keys "A|" and "B".
        if (at + 1 < line.size() && line[at + 1] == '|') {
            key += '|';
            ++at;
            continue;
        }
        if (!key.empty() && key.back() == ' ') key.pop_back();
        keys.push_back(MarkKey(key));
        key.clear();
        if (at + 1 < line.size() && line[at + 1] == ' ') ++at;
    }
    // No bar follows the last key, so it is added here. An empty line therefore gives one empty
    // key, which ParseMarks drops because a group needs two.
    keys.push_back(MarkKey(key));
    return keys;
}

std::string Escaped(const std::string& key) {
    std::string text;
    for (char c : key) {
        text += c;
        if (c == '|') text += '|';
    }
    return text;
}

}  // namespace

std::string MarkKey(std::string_view key) {
    // The cut comes before the trimming, since a cut just after a space would otherwise leave that
    // space at the end.
    std::string held(key.substr(0, KeyColumns));
    for (char& c : held)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    while (!held.empty() && held.back() == ' ') held.pop_back();
    return held;
}

NotDuplicateMarks ParseMarks(std::string_view text) {
    NotDuplicateMarks marks;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        MarkedGroup keys = ParseLine(line);
        if (keys.size() >= 2) marks.groups.push_back(std::move(keys));
        // For a last line without a line feed, end is the size of the text, so start moves past it
        // and the loop stops.
        start = end + 1;
    }
    return marks;
}

std::string FormatMarks(const NotDuplicateMarks& marks) {
    std::string text;
    for (const MarkedGroup& group : marks.groups) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (i > 0) text += Separator;
            text += Escaped(group[i]);
        }
        text += "\r\n";
    }
    return text;
}

NotDuplicateMarks ReadMarks(const Platform::Directory& working) {
    if (Platform::FileSizeIn(working, MarksFileName) < 0) return {};
    Platform::File file = Platform::OpenFileIn(working, MarksFileName, Platform::OpenMode::Read);
    std::string text;
    char block[4096];
    while (true) {
        const std::size_t got = Platform::ReadSome(file, block, sizeof block);
        if (got == 0) break;
        text.append(block, got);
    }
    Platform::CloseFile(file);
    return ParseMarks(text);
}

void SaveMarks(const Platform::Directory& working, const NotDuplicateMarks& marks) {
    const std::string text = FormatMarks(marks);
    Platform::TempFile fresh = Platform::CreateTempFile(working, "NOTDUPES.NEW");
    Platform::WriteAll(fresh.file, text.data(), text.size());
    Platform::CommitTempFile(fresh, MarksFileName);
}

}  // namespace Checker
