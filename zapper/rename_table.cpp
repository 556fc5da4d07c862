/*
 * Turns a text of OLD = NEW lines into a table that maps each old name straight to its final name,
 * and applies that table to a recipe's category values. ReadRenameTable only fetches the text
 * within the size limit and hands it to ParseRenameTable, which does all the checking. Chains are
 * resolved while parsing, so ApplyRenames needs one lookup per value and cannot run into a loop.
 * Failures travel in the error field, and a read with an error carries an empty table.
 */
#include "zapper/rename_table.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace Zapper {

namespace {

std::string_view Trimmed(std::string_view text) {
    // The result is a view into the caller's text, so it must not outlive that text. Trimming "\r"
    // is what lets a line end in CR LF.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string LineError(std::size_t line, const std::string& text) { return "line " + std::to_string(line) + ": " + text; }

struct Rename {
    std::string to;
    std::size_t line = 0;
};

}  // namespace

// Works in two passes: the first collects the renames as written, the second follows the chains.
// The second has to wait for the whole text, because a line may rename to a name that is itself
// renamed further down.
RenameTableRead ParseRenameTable(std::string_view text) {
    RenameTableRead read;
    std::map<std::string, Rename> renames;  // OLD -> NEW as written, and its line
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed needs its own case: npos + 1 wraps to 0, which would
        // give the same text again and never end the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The comment is cut off before "=" is looked for, so an "=" inside a comment does no harm
        // and a name cannot contain "#".
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || line.find('=', equals + 1) != std::string_view::npos) {
            read.error = LineError(lineNumber, "give OLD = NEW, one '=' between two names");
            return read;
        }
        const std::string from(Trimmed(line.substr(0, equals)));
        const std::string to(Trimmed(line.substr(equals + 1)));
        if (from.empty() || to.empty()) {
            read.error = LineError(lineNumber, "give OLD = NEW, one '=' between two names");
            return read;
        }
        // ApplyRenames copies the new name into a value's bytes without a length check of its own,
        // so it relies on this limit.
        for (const std::string& name : {from, to})
            if (name.size() > DbFiles::CategoryWidth) {
                read.error = LineError(lineNumber, "'" + name + "' is longer than 11 characters");
                return read;
            }
        const auto found = renames.find(from);
        if (found != renames.end()) {
            // The first of the identical lines stays in the map, so a later conflict message names
            // that line.
            if (found->second.to == to) continue;
            read.error = LineError(lineNumber, "'" + from + "' is renamed a second time (line " +
                                                   std::to_string(found->second.line) + ")");
            return read;
        }
        renames.emplace(from, Rename{to, lineNumber});
    }
    // Each chain followed to its end; a chain that comes back to a name it
    // passed loops, and is reported at the last line of the loop.
    for (const auto& [from, first] : renames) {
        // The pointers refer to keys of the map, which stay where they are because the map is not
        // changed any more.
        std::vector<const std::string*> path = {&from};
        std::string at = first.to;
        while (true) {
            const auto next = renames.find(at);
            if (next == renames.end()) break;
            const auto seen = std::find_if(path.begin(), path.end(), [&](const std::string* name) { return *name == at; });
            if (seen != path.end()) {
                std::size_t last = 0;
                std::string loop;
                for (auto step = seen; step != path.end(); ++step) {
                    last = std::max(last, renames.at(**step).line);
                    loop += **step + " = ";
                }
                read.error = LineError(last, "the renames go round in a loop: " + loop + at);
                // Chains that ended properly before this one are already in the table; they are
                // dropped so that an error never comes with half a table.
                read.table.to.clear();
                return read;
            }
            path.push_back(&next->first);
            at = next->second.to;
        }
        read.table.to.emplace(from, at);
    }
    return read;
}

RenameTableRead ReadRenameTable(const std::string& dosPath) {
    std::string text;
    try {
        Platform::File file = Platform::OpenFile(dosPath, Platform::OpenMode::Read);
        // One byte more than allowed is asked for, so that a file over the limit shows itself by
        // filling it, without being read to its end.
        text.resize(RenameFileLimit + 1);
        std::size_t got = 0;
        // A read may bring fewer bytes than asked for, so it is repeated from the new offset until
        // the buffer is full or nothing more comes.
        while (got < text.size()) {
            const std::size_t some = Platform::ReadAt(file, static_cast<std::int64_t>(got), text.data() + got, text.size() - got);
            if (some == 0) break;
            got += some;
        }
        Platform::CloseFile(file);
        text.resize(got);
    } catch (const Platform::RunTimeError&) {
        RenameTableRead read;
        read.error = "cannot read the file";
        return read;
    }
    if (text.size() > RenameFileLimit) {
        RenameTableRead read;
        read.error = "longer than " + std::to_string(RenameFileLimit) + " bytes";
        return read;
    }
    return ParseRenameTable(text);
}

// Works in three steps: rename each slot, clear the repeats this caused, then close the gaps. When
// no name matches, the values stay exactly as they were, gaps and repeats included.
bool ApplyRenames(const RenameTable& table, SlotValues& values) {
    if (table.to.empty()) return false;
    bool renamed[DbFiles::CategorySlots] = {};
    bool any = false;
    std::string key;
    for (int k = 0; k < DbFiles::CategorySlots; ++k) {
        SlotValue& value = values[static_cast<std::size_t>(k)];
        if (value.length == 0) continue;
        key.assign(value.View());
        const auto found = table.to.find(key);
        if (found == table.to.end()) continue;
        // Clearing first keeps the tail of a longer old name from staying behind a shorter new
        // one.
        value.bytes.fill(0);
        std::memcpy(value.bytes.data(), found->second.data(), found->second.size());
        value.length = static_cast<std::uint8_t>(found->second.size());
        renamed[k] = any = true;
    }
    if (!any) return false;
    // A value a rename made equal to another: the higher slot goes.
    for (int j = 1; j < DbFiles::CategorySlots; ++j) {
        SlotValue& value = values[static_cast<std::size_t>(j)];
        if (value.length == 0) continue;
        // Only pairs with a renamed member are compared, so a repeat the recipe already had is
        // left alone. With Pie = Pies, the slots Pie, Beef, Pies become Pies, Beef, Pies; the
        // third equals the renamed first and is cleared, leaving Pies, Beef.
        for (int i = 0; i < j; ++i)
            if ((renamed[i] || renamed[j]) && values[static_cast<std::size_t>(i)] == value) {
                value = SlotValue{};
                break;
            }
    }
    SlotValues packed{};
    std::size_t next = 0;
    for (const SlotValue& value : values)
        if (value.length != 0) packed[next++] = value;
    values = packed;
    return true;
}

}  // namespace Zapper
