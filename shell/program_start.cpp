#include "shell/program_start.h"

#include <cstdio>
#include <string>

#include "platform/signals.h"
#include "shell/command_options.h"
#include "shell/diff_command.h"
#include "shell/flow.h"
#include "shell/generation_commands.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

void Print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int StartProgram(const ProgramProfile& profile, int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const ParsedCommandLine parsed = ParseCommandLine(ProgramCommandOptions(profile), arguments);
    if (!parsed.error.empty()) {
        Print(stderr, UsageErrorText(profile, parsed.error));
        return 2;
    }
    switch (parsed.line.action) {
    // A failed write (a full disk behind the redirection) is status 1.
    case CommandAction::Help: Print(stdout, HelpText(profile)); return std::ferror(stdout) ? 1 : 0;
    case CommandAction::Version: Print(stdout, VersionText(profile)); return std::ferror(stdout) ? 1 : 0;
    case CommandAction::History: return PrintHistory(profile, parsed.line);
    case CommandAction::Diff: return DiffFromCommandLine(profile, parsed.line);
    case CommandAction::Restore:
        Platform::CatchSignalsWithoutTerminal();
        return RestoreFromCommandLine(profile, parsed.line);
    case CommandAction::Run: break;
    }
    if (parsed.line.batch) {
        Platform::CatchSignalsWithoutTerminal();
        return RunProgram(profile, parsed.line);
    }
    return StartProgram(profile, parsed.line);
}

}  // namespace Shell
