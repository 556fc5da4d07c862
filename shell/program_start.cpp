/*
 * Turns the arguments of main() into one action and an exit status. The standard streams are
 * guarded before anything is parsed or printed. The parsed line then goes to Act, which chooses
 * between the usage error, a command that ends by itself, a batch run and the screens. Standard
 * output is checked last, after Act has returned, so that lost text can still turn a success into
 * a failure.
 */
#include "shell/program_start.h"

#include <cstdio>
#include <string>

#include "platform/signals.h"
#include "platform/standard_output.h"
#include "shell/command_options.h"
#include "shell/diff_command.h"
#include "shell/flow.h"
#include "shell/generation_commands.h"
#include "shell/usage_text.h"

namespace Shell {

namespace {

using Platform::Print;

// The action of the command line, its exit status.
int Act(const ProgramProfile& profile, const ParsedCommandLine& parsed) {
    // Tested before the action, so a line with an error never acts, whatever action was parsed
    // with it.
    if (!parsed.error.empty()) {
        Print(stderr, UsageErrorText(profile, parsed.error));
        return 2;
    }
    switch (parsed.line.action) {
    case CommandAction::Help: Print(stdout, HelpText(profile)); return 0;
    case CommandAction::Version: Print(stdout, VersionText(profile)); return 0;
    case CommandAction::History: return PrintHistory(profile, parsed.line);
    case CommandAction::Diff: return DiffFromCommandLine(profile, parsed.line);
    case CommandAction::Restore:
        Platform::CatchSignalsWithoutTerminal();
        if (parsed.line.quiet) Platform::DiscardStandardOutput();
        return RestoreFromCommandLine(profile, parsed.line);
    case CommandAction::Program:
        for (const ProgramAction& action : profile.actions)
            if (action.longName == parsed.line.programAction) return action.run(profile, parsed.line);
        return 2;
    case CommandAction::Run: break;
    }
    if (parsed.line.batch) {
        Platform::CatchSignalsWithoutTerminal();
        if (parsed.line.quiet) Platform::DiscardStandardOutput();
        return RunProgram(profile, parsed.line);
    }
    return StartProgram(profile, parsed.line);
}

}  // namespace

int StartProgram(const ProgramProfile& profile, int argc, char** argv) {
    Platform::GuardStandardStreams();
    // Skips the program name; with argc 0 both ends are argv itself, giving an empty list.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const ParsedCommandLine parsed = ParseCommandLine(ProgramCommandOptions(profile), arguments);
    const int status = Act(profile, parsed);
    // What was printed on standard output and lost (a full disk behind the
    // redirection, a closed descriptor) fails the program, as in GNU tools.
    if (!Platform::StandardOutputFailed()) return status;
    const std::string cause = Platform::StandardOutputFailure();
    Print(stderr, ProgramName(profile) + ": write error" + (cause.empty() ? "" : ": " + cause) + "\n");
    // A failure already reported keeps its status: 2 stays 2, only 0 becomes 1.
    return status == 0 ? 1 : status;
}

}  // namespace Shell
