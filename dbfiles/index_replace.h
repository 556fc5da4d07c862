// ReplaceIndex: the durable replacement of a database's index by its
// finished INDEX.NEW, the previous INDEX.MME kept as the one backup.
//
// ReplaceIndex(dir) makes INDEX.NEW the index and the previous INDEX.MME the
// one backup, INDEX.BAK, so that a complete INDEX.MME is in place at every
// instant: every spelling of INDEX.BAK removed, INDEX.MME hard-linked (or
// copied and synced) as INDEX.BAK, INDEX.NEW renamed over INDEX.MME under the
// name it has on disk, the directory synced, signals held meanwhile; then the
// sizes are checked. With keeping, the previous INDEX.MME is also kept as the
// newest generation before the rename and the oldest beyond
// keeping->keepCount are dropped after the check (index_generations.h); a
// failure to keep it leaves INDEX.MME unreplaced.
//
// It is the commit of the owner of INDEX.NEW (CommitNewIndex, new_index.h),
// and the programs reach it only that way; tests also call it on files they
// made themselves.
//
// Failures throw Platform::RunTimeError: a missing directory is error 76, a
// missing INDEX.NEW or INDEX.MME 53 (nothing changed), a result that is not as
// it should be 75; the file errors of the steps as they come.
#pragma once

#include <string_view>

namespace DbFiles {

struct GenerationKeeping;

void ReplaceIndex(std::string_view directory, const GenerationKeeping* keeping = nullptr);

}  // namespace DbFiles
