// pondrel: starts the shell with this program's profile.
#include "checker/pondrel_profile.h"
#include "shell/flow.h"

int main() { return Shell::StartProgram(Checker::PondrelProfile()); }
