// tazorin: starts the shell with this program's profile and command line.
#include "zapper/tazorin_profile.h"
#include "shell/program_start.h"

int main(int argc, char** argv) { return Shell::StartProgram(Zapper::TazorinProfile(), argc, argv); }
