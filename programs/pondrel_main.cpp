// pondrel: starts the shell with this program's profile and command line.
#include "checker/pondrel_profile.h"
#include "shell/program_start.h"

int main(int argc, char** argv) { return Shell::StartProgram(Checker::PondrelProfile(), argc, argv); }
