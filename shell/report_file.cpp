/*
 * Creates a report through an open handle of its directory, after splitting the report path into
 * directory and name. One static HeldOutput is shared by all calls: OutputDirectoryOfRun turns the
 * holding on, and its destructor resets everything. In between, CreateReportFile reuses the held
 * handle as long as the directory text stays the same; outside that span the handle belongs to the
 * single call.
 */
#include "shell/report_file.h"

#include <string>
#include <utility>

#include "platform/directory.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"
#include "shell/database_locks.h"

namespace Shell {

namespace {

// The directory of a report path, as spelt ("" for none), and the name after it.
struct ReportPlace {
    std::string directory;
    std::string name;
};

// The separator stays with the directory: "C:\MM\CAT.TXT" gives "C:\MM\" and "CAT.TXT", and
// "C:CAT.TXT" gives "C:", which is not mistaken for a path without a directory.
ReportPlace PlaceOf(const std::string& dosPath) {
    const std::size_t separator = dosPath.find_last_of("\\/:");
    if (separator == std::string::npos) return {"", dosPath};
    return {dosPath.substr(0, separator + 1), dosPath.substr(separator + 1)};
}

// The output directory held for the run.
struct HeldOutput {
    bool inRun = false;
    std::string dosDirectory;
    Platform::Directory directory;
};

HeldOutput& Held() {
    static HeldOutput held;
    return held;
}

// The report's directory opened; its failures name the report.
Platform::Directory OpenReportDirectory(const RunSettings& settings, const ReportPlace& place,
                                        const std::string& reportPath) {
    if (place.directory.empty()) return WorkingDirectoryOfRun(settings);
    try {
        const PathLookup lookup = LookupOf(settings.paths, place.directory);
        return Platform::OpenDirectoryUnasked(lookup.path, lookup.match);
    } catch (const Platform::RunTimeError& failure) {
        throw Platform::RunTimeError(failure.number, reportPath, failure.cause);
    }
}

}  // namespace

Platform::BufferedWriter CreateReportFile(const RunSettings& settings, std::string_view name) {
    const std::string reportPath = Platform::DosJoin(settings.paths.OutputPath, name);
    const ReportPlace place = PlaceOf(reportPath);
    HeldOutput& held = Held();
    Platform::Directory opened;
    const Platform::Directory* directory = &opened;
    // Compared as spelt: another spelling of the same directory is opened anew and takes the held
    // one's place.
    if (held.inRun && held.directory.IsOpen() && held.dosDirectory == place.directory) {
        directory = &held.directory;
    } else {
        opened = OpenReportDirectory(settings, place, reportPath);
        if (held.inRun) {
            held.dosDirectory = place.directory;
            held.directory = std::move(opened);
            // The move has emptied the local handle, so the creation below must use the held one.
            directory = &held.directory;
        }
    }
    Platform::BufferedWriter writer = Platform::CreateTextFileIn(*directory, place.name);
    writer.utf8 = settings.Utf8Reports;
    return writer;
}

OutputDirectoryOfRun::OutputDirectoryOfRun() { Held().inRun = true; }

OutputDirectoryOfRun::~OutputDirectoryOfRun() { Held() = HeldOutput(); }

}  // namespace Shell
