#include "shell/given_path.h"

#include <map>

#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/apply_command_line.h"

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
        return path + HostSeparators(dosPath.substr(best->first.size()));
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

std::string ShellWord(std::string_view text) {
    bool plain = !text.empty();
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::string_view("/._-+,:=@%").find(c) != std::string_view::npos))
            plain = false;
    if (plain) return std::string(text);
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace Shell
