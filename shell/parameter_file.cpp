#include "shell/parameter_file.h"

#include "platform/buffered_io.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/program_profile.h"

namespace Shell {

namespace {

const std::string& FileName(const RunSettings& settings) { return settings.profile->parameterFileName; }

// A path line as held: "/" taken as "\", upper case.
std::string PathFromLine(std::string line) {
    for (char& c : line)
        if (c == '/') c = '\\';
    return UpperCase(line);
}

// A yes/no option holds "Y" or "N"; any other text in its line is not one.
bool IsYesNo(const std::string& value) { return value == "Y" || value == "N"; }

// Writes the lines to "<name>.NEW", syncs it and renames it over the file,
// so that a failure leaves the old file whole. A read-only parameter file
// stays read-only: it is opened for writing first, which fails as it would
// when written in place.
void ReplaceFileWithLines(const std::string& name, const std::vector<std::string>& lines) {
    if (Platform::FileSizeIfExists(name) >= 0) {
        Platform::File probe = Platform::OpenFile(name, Platform::OpenMode::Append);
        Platform::CloseFile(probe);
    }
    const std::string newName = name + ".NEW";
    try {
        Platform::BufferedWriter writer = Platform::CreateTextFile(newName);
        for (const std::string& line : lines) Platform::WriteLine(writer, line);
        Platform::FlushWriter(writer);
        Platform::SyncFile(writer.file);
        Platform::Finish(writer);
        Platform::RenameFile(newName, name);
    } catch (const Platform::RunTimeError&) {
        try {
            Platform::DeleteFileIfExists(newName);
        } catch (const Platform::RunTimeError&) {
        }
        throw;
    }
}

}  // namespace

std::vector<std::string> ParameterLines(const std::vector<std::string>& optionValues, const PathTable& paths) {
    std::vector<std::string> lines = optionValues;
    lines.push_back(paths.OutputPath);
    for (int page = 1; page <= PathPages; ++page)
        for (int row = 1; row <= PathRows; ++row) lines.push_back(PathAt(paths, page, row));
    return lines;
}

std::vector<std::string> DefaultParameterLines(const RunSettings& settings, bool currentIndexPresent) {
    PathTable paths = CreatePathTable();
    paths.OutputPath = ".\\";
    if (currentIndexPresent) PathAt(paths, 1, 1) = ".\\";
    return ParameterLines(settings.profile->defaultOptionValues, paths);
}

void EnsureParameterFile(const RunSettings& settings) {
    if (Platform::FileSizeIfExists(FileName(settings)) > 0) return;
    bool currentIndexPresent = Platform::FileSizeIfExists("INDEX.MME") > 0;
    ReplaceFileWithLines(FileName(settings), DefaultParameterLines(settings, currentIndexPresent));
}

void LoadParameterFile(RunSettings& settings) {
    Platform::BufferedReader reader = Platform::OpenTextFile(FileName(settings));
    // The lines there are; a line past the end of the file reads as missing.
    bool ended = false;
    auto next = [&](std::string& line) {
        if (!ended && Platform::ReadLine(reader, line)) return true;
        ended = true;
        line.clear();
        return false;
    };
    const std::vector<std::string>& defaults = settings.profile->defaultOptionValues;
    std::vector<std::string> values;
    for (const std::string& fallback : defaults) {
        std::string line;
        bool present = next(line);
        values.push_back(present && (!IsYesNo(fallback) || IsYesNo(line)) ? line : fallback);
    }
    const std::size_t listField = static_cast<std::size_t>(CharacterListField(settings.profile->optionTable));
    if (listField > 0 && values.size() >= listField && values[listField - 1].size() < CharacterListLength)
        values[listField - 1].resize(CharacterListLength, ' ');
    PathTable paths = CreatePathTable();
    std::string line;
    next(line);
    paths.OutputPath = PathFromLine(line);
    for (int page = 1; page <= PathPages; ++page)
        for (int row = 1; row <= PathRows; ++row) {
            next(line);
            PathAt(paths, page, row) = PathFromLine(line);
        }
    Platform::Close(reader);
    settings.optionValues = std::move(values);
    settings.paths = std::move(paths);
}

void SaveParameterFile(const RunSettings& settings) {
    ReplaceFileWithLines(FileName(settings), ParameterLines(settings.optionValues, settings.paths));
}

}  // namespace Shell
