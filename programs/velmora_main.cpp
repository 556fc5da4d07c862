// velmora: starts the shell with this program's profile.
#include "sorter/velmora_profile.h"
#include "shell/flow.h"

int main() { return Shell::StartProgram(Sorter::VelmoraProfile()); }
