// The index replacement of a database whose INDEX.NEW a test wrote itself.
//
// ReplaceIndex (dbfiles/index_replace.h) commits an INDEX.NEW that has an
// owner. ReplaceWithNewFile(dir, keeping) takes the bytes of the INDEX.NEW
// standing in the directory, gives them an owner (the file made again
// through Platform::CreateTempFile, synced and closed) and replaces
// INDEX.MME with it. A missing INDEX.NEW is error 53, as a missing
// directory is 76; a replacement that fails leaves INDEX.NEW to its owner,
// which removes it, and throws on.
#pragma once

#include <string>

#include "dbfiles/index_generations.h"

namespace TestSupport {

void ReplaceWithNewFile(const std::string& dosDirectory, const DbFiles::GenerationKeeping* keeping = nullptr);

}  // namespace TestSupport
