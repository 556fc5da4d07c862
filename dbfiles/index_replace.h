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
// keeping->keepCount are dropped after the check (index_generations.h),
// their DOS paths added to keeping->dropped when it is set; a
// failure to keep it leaves INDEX.MME unreplaced.
//
// With read (what the rewrite read of INDEX.MME, its reader still open:
// index_as_read.h), INDEX.MME must still be that file at the last look right
// before the rename, and the file renamed away must still be as it was read
// at the look right after the directory sync (the reader is closed then). If
// not, the replacement is
// taken back: before the rename INDEX.NEW is left to its owner; after it
// the file read is put back as INDEX.MME (INDEX.BAK renamed back where it
// is a hard link to it, else a copy from the reader's descriptor) and the
// run's index is gone. Either way the generation kept for this replacement
// is taken back (UndoKeptIndex, index_generations.h), INDEX.BAK is removed
// (it would be the live index or a copy of an index never replaced; the
// earlier backup was removed already), and the failure is error 75 with
// cause ChangedDuringRun and the path dir.dosPath + "INDEX.MME". An edit
// that comes after the look after the rename, through a descriptor opened
// before it, lands in INDEX.BAK: without a lock nothing can see it.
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
struct IndexAsRead;

void ReplaceIndex(const Platform::Directory& directory, Platform::TempFile& fresh,
                  const GenerationKeeping* keeping = nullptr, IndexAsRead* read = nullptr);

}  // namespace DbFiles
