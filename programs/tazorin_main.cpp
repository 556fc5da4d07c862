// tazorin: starts the shell with this program's profile.
#include "zapper/tazorin_profile.h"
#include "shell/flow.h"

int main() { return Shell::StartProgram(Zapper::TazorinProfile()); }
