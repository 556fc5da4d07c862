#include "shell/given_path.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/apply_command_line.h"
#include "shell/path_table.h"

namespace Shell {

namespace {

// The paths given, by the DOS form they are held in.
std::map<std::string, std::string>& Given() {
    static std::map<std::string, std::string> given;
    return given;
}

// The first spelling of a directory given twice stands for both.
void Note(const std::string& argument) {
    if (!argument.empty()) Given().emplace(HeldPath(argument), argument);
}

std::string HostSeparators(std::string_view path) {
    std::string host(path);
    for (char& c : host)
        if (c == '\\') c = '/';
    return host;
}

// The names of rest, the end of dosPath, each spelled as on disk where it
// is there: the last names of the whole path resolved.
std::string RestAsOnDisk(std::string_view dosPath, std::string_view rest) {
    std::string shown = HostSeparators(rest);
    if (shown.empty()) return shown;
    const bool directory = shown.back() == '/';
    if (directory) shown.pop_back();
    std::string resolved;
    try {
        resolved = Platform::ResolveDosPath(dosPath);
    } catch (const Platform::RunTimeError&) {
        return HostSeparators(rest);
    }
    const std::size_t names = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '/')) + 1;
    std::size_t from = resolved.size();
    for (std::size_t k = 0; k < names && from != std::string::npos && from > 0; ++k) from = resolved.rfind('/', from - 1);
    const std::string tail = from == std::string::npos ? resolved : resolved.substr(from + 1);
    if (tail.size() != shown.size() || !std::equal(tail.begin(), tail.end(), shown.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
        return HostSeparators(rest);
    return directory ? tail + "/" : tail;
}

}  // namespace

void NoteGivenPaths(const CommandLine& line) {
    Given().clear();
    for (const std::string& database : line.databases) Note(database);
    if (line.outputGiven) Note(line.outputPath);
    Note(line.generationDirectory);
}

std::string GivenPath(std::string_view dosPath) {
    // The longest directory given that the path lies in.
    const std::pair<const std::string, std::string>* best = nullptr;
    for (const auto& entry : Given())
        if (dosPath.substr(0, entry.first.size()) == entry.first && (!best || entry.first.size() > best->first.size()))
            best = &entry;
    if (best) {
        std::string path = best->second;
        if (path.back() != '/' && path.back() != '\\') path += '/';
        return path + RestAsOnDisk(dosPath, dosPath.substr(best->first.size()));
    }
    if (dosPath.empty()) return "./";
    std::string host;
    try {
        host = Platform::ResolveDosPath(dosPath);
    } catch (const Platform::RunTimeError&) {
        host = HostSeparators(dosPath);
    }
    if ((dosPath.back() == '\\' || dosPath.back() == '/') && host.back() != '/') host += '/';
    return host;
}

std::string WithGivenPaths(std::string_view line, const RunSettings& settings) {
    std::vector<std::string> paths;
    // The output directory as the reports' lines name it (ReportDisplayName):
    // under ".\" by the file name alone.
    const std::string output = UpperCase(settings.paths.OutputPath);
    if (!output.empty() && output.substr(0, 2) != ".\\") paths.push_back(output);
    PathTable walked = settings.paths;
    WalkPathTable(walked, [&](int, int, const std::string& path) { paths.push_back(path); });
    std::string shown;
    for (std::size_t at = 0; at < line.size();) {
        const bool wordStart = at == 0 || line[at - 1] == ' ';
        const std::string* found = nullptr;
        for (const std::string& path : paths)
            if (wordStart && line.substr(at, path.size()) == path && (!found || path.size() > found->size()))
                found = &path;
        if (!found) {
            shown += line[at++];
            continue;
        }
        shown += GivenPath(*found);
        at += found->size();
    }
    return shown;
}

}  // namespace Shell
