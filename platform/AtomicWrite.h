#pragma once
// Saving a file whole or not at all: after a save, a failed one, or one cut
// short by the end of the program, the file holds either its previous
// bytes or the new ones.

#include <string>
#include <string_view>
#include <vector>

#include "platform/SaveJournal.h"

namespace dopas {

// Writes the UTF-8 lines in code page 1250, CR LF after every line, by
// WriteBytes. Throws EFCreateError.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

// Writes bytes as they are: the file is either replaced whole or, when the
// write fails, left byte for byte as it was.
// - The bytes go to a new file in the target's folder that replaces the
//   target only once fully written and flushed to the disk. The new file has
//   no name until then (O_TMPFILE), so a killed save leaves nothing behind;
//   where the file system has no such files it is a named ".dopas-N.tmp".
//   A kill in the instant between naming and renaming, or on such a file
//   system, leaves that file; a later save into the folder removes those
//   that are clearly left over. The replacement gets the old file's owner
//   and group, its extended attributes (its ACL among them) and then its
//   mode bits, setgid included.
// - The file is rewritten in place instead where a replacement would lose
//   what a plain write keeps: further hard links to it, an owner, group,
//   mode bit or attribute the user may not give a new file, another user's
//   file in a sticky folder; and where the folder takes no new file. Before
//   the file is touched, the room for the new contents is reserved on the
//   disk (fallocate) and the previous bytes are put aside in the user's
//   journal folder (SaveJournalFolder). A failed rewrite puts them back at
//   once; a rewrite cut short by the end of the program is undone by
//   RestoreInterruptedSaves at the next start, load or save. Where no room
//   can be reserved, the file system copies on write, or the previous bytes
//   cannot be put aside, the save is refused and the file left alone.
// - A save whose file would pass the process's file-size limit is refused
//   before anything is written ("File too large").
// - A path through symbolic links writes the file at the end of the chain,
//   creating it when the last link dangles; the links stay.
// - A FIFO, device or other target that is not an ordinary file is refused
//   (kNotARegularFile) without ever waiting on it, as is a folder.
// Throws EFCreateError naming the path, with the system's reason.
void WriteBytes(const std::string& path, std::string_view bytes);

// For the start of a program that saves files: a write past the file-size
// limit then fails with "File too large" instead of ending the program
// (SIGXFSZ is ignored), and interrupted saves are restored.
void PrepareSaves();

}  // namespace dopas
