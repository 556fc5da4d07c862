// ReplaceIndex: the durable replacement of a database's index by its
// finished INDEX.NEW, the previous INDEX.MME kept as the one backup.
//
// ReplaceIndex(dir, fresh) makes INDEX.NEW (fresh, its finished and closed
// temporary file) the index and the previous INDEX.MME the one backup,
// INDEX.BAK, so that a complete INDEX.MME is in place at every instant: every
// spelling of INDEX.BAK removed, INDEX.MME hard-linked (or copied and synced)
// as INDEX.BAK, INDEX.NEW renamed over INDEX.MME under the name it has on
// disk (fresh is released right after that rename: from then on it is
// INDEX.MME), the directory synced, signals held meanwhile; then the sizes
// are checked. Every step goes through the directory's handle. With keeping, the previous INDEX.MME is also kept as the
// newest generation before the rename and the oldest beyond
// keeping->keepCount are dropped after the check (index_generations.h); a
// failure to keep it leaves INDEX.MME unreplaced.
//
// It is the commit of the owner of INDEX.NEW (CommitNewIndex, new_index.h),
// and the programs reach it only that way.
//
// Failures throw Platform::RunTimeError: a missing INDEX.NEW or INDEX.MME
// is 53 (nothing changed), an INDEX.MME that is a symbolic link or a result
// that is not as it should be 75; the file errors of the steps as they come.
// A failure before the rename leaves INDEX.NEW to its owner, which removes
// it.
#pragma once

#include "platform/directory.h"
#include "platform/temp_file.h"

namespace DbFiles {

struct GenerationKeeping;

void ReplaceIndex(const Platform::Directory& directory, Platform::TempFile& fresh,
                  const GenerationKeeping* keeping = nullptr);

}  // namespace DbFiles
