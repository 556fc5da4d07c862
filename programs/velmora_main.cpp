// velmora: starts the shell with this program's profile and command line.
#include "sorter/velmora_profile.h"
#include "shell/program_start.h"

int main(int argc, char** argv) { return Shell::StartProgram(Sorter::VelmoraProfile(), argc, argv); }
