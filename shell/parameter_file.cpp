#include "shell/parameter_file.h"

#include "platform/buffered_io.h"
#include "platform/directory.h"
#include "platform/file_identity.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "platform/temp_file.h"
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

// A yes/no line as held: "y" and "n", written by hand, are "Y" and "N".
std::string YesNoFromLine(const std::string& line) { return line == "y" || line == "n" ? UpperCase(line) : line; }

// Writes the lines to "<name>.NEW" and commits it over the file (synced,
// renamed, the directory synced: temp_file.h), so that a failure leaves the
// old file whole and no .NEW behind. A read-only parameter file stays
// read-only: it is opened for writing first, which fails as it would when
// written in place. A symbolic link under the name is left as it is, and
// nothing is written: error 75 with the cause SymbolicLink. Every failure
// names the parameter file, not its temporary.
void ReplaceFileWithLines(const Platform::Directory& working, const std::string& name,
                          const std::vector<std::string>& lines) {
    try {
        if (Platform::IdentityIn(working, name, Platform::Links::DoNotFollow).kind == Platform::FileKind::SymbolicLink)
            throw Platform::RunTimeError(Platform::ErrorPathFileAccess, Platform::DosPathIn(working, name),
                                         Platform::FailureCause::SymbolicLink);
        if (Platform::FileSizeIn(working, name) >= 0) {
            Platform::File probe = Platform::OpenFileIn(working, name, Platform::OpenMode::Append);
            Platform::CloseFile(probe);
        }
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        Platform::TempFile fresh = Platform::CreateTempFile(working, name + ".NEW");
        Platform::WriteAll(fresh.file, text.data(), text.size());
        // Every step of the save is told by the parameter file's name, the
        // directory's sync too: a run absorbs a failed save.
        Platform::CommitTempFile(fresh, name, Platform::SyncAskedAs::FinalName);
    } catch (const Platform::RunTimeError& failure) {
        throw Platform::RunTimeError(failure.number, Platform::DosPathIn(working, name), failure.cause);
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

void EnsureParameterFile(const RunSettings& settings, const Platform::Directory& working) {
    if (Platform::FileSizeIfExists(FileName(settings)) > 0) return;
    bool currentIndexPresent = Platform::FileSizeIfExists("INDEX.MME") > 0;
    ReplaceFileWithLines(working, FileName(settings), DefaultParameterLines(settings, currentIndexPresent));
}

void EnsureParameterFile(const RunSettings& settings) {
    EnsureParameterFile(settings, Platform::OpenCurrentDirectory());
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
        if (IsYesNo(fallback)) line = YesNoFromLine(line);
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

void SaveParameterFile(const RunSettings& settings, const Platform::Directory& working) {
    ReplaceFileWithLines(working, FileName(settings), ParameterLines(settings.optionValues, settings.paths));
}

void SaveParameterFile(const RunSettings& settings) { SaveParameterFile(settings, Platform::OpenCurrentDirectory()); }

}  // namespace Shell
