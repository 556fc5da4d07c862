/*
 * Turns 1-based page and row numbers into table entries, and pairs each held path with the
 * spelling a lookup should use. KeepSpelling fills the map that LookupOf reads, so a path never
 * recorded there is looked up in DOS form. WalkPathTable normalises an entry before passing it on.
 */
#include "shell/path_table.h"

#include "platform/run_time_error.h"

namespace Shell {

PathTable CreatePathTable() {
    PathTable table;
    return table;
}

std::string& PathAt(PathTable& table, int page, int row) { return table.Paths[page - 1][row - 1]; }

const std::string& PathAt(const PathTable& table, int page, int row) { return table.Paths[page - 1][row - 1]; }

void KeepSpelling(PathTable& table, const std::string& heldPath, const std::string& spelling) {
    auto [kept, added] = table.Spellings.emplace(heldPath, spelling);
    // Once emptied, a spelling stays empty, since no non-empty one equals "": db, DB, db leaves ""
    // and the lookup falls back to Dos.
    if (!added && kept->second != spelling) kept->second.clear();
}

PathLookup LookupOf(const PathTable& table, const std::string& heldPath) {
    auto kept = table.Spellings.find(heldPath);
    if (kept == table.Spellings.end() || kept->second.empty()) return {heldPath, Platform::NameMatch::Dos};
    return {kept->second, Platform::NameMatch::Exact};
}

void NormaliseEntry(PathTable& table, int page, int row) {
    std::string& entry = PathAt(table, page, row);
    if (entry == ".\\INDEX.MME") entry = ".\\";
}

bool TakesPart(std::string_view text) { return !text.empty(); }

void WalkPathTable(PathTable& table, const std::function<void(int, int, const std::string&)>& visit) {
    for (int page = 1; page <= PathPages; ++page)
        for (int row = 1; row <= PathRows; ++row) {
            NormaliseEntry(table, page, row);
            // A copy, so visit may change the table without altering the path it was given or the
            // one put in the error.
            const std::string path = PathAt(table, page, row);
            if (!TakesPart(path)) continue;
            try {
                visit(page, row, path);
            } catch (Platform::RunTimeError& failure) {
                // A failure that named no file happened in this database.
                if (failure.path.empty()) failure.path = path;
                throw;
            }
        }
}

std::string ReportDisplayName(std::string_view outputPath, std::string_view fileName) {
    // For TITLES.TXT, an output path of ".\" gives TITLES.TXT and "out\" gives OUT\TITLES.TXT.
    if (outputPath.substr(0, 2) == ".\\") return std::string(fileName);
    return UpperCase(outputPath) + std::string(fileName);
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

}  // namespace Shell
