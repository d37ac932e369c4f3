#pragma once
// Saving a file whole or not at all: after a save, or a failed one, the
// file holds either its previous bytes or the new ones; a save cut short by
// the end of the program leaves the previous or the new bytes, or, for a
// rewrite in place, a record from which the user may put the previous ones
// back (SaveJournal).

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace dopas {

// Writes the UTF-8 lines in code page 1250, CR LF after every line, by
// WriteBytes. Throws EFCreateError.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

// Writes bytes as they are. One decision, taken before anything is written,
// picks one of two ways, each then followed to its end or its error:
// - Replace (a new file, or one a new file can stand in for): the bytes go
//   to a new file in the target's folder that replaces the target only once
//   fully written and flushed to the disk. The new file has no name until
//   then (O_TMPFILE), so a killed save leaves nothing behind; where the file
//   system has no such files it is named. It is named ".dopas-N.tmp", N
//   telling it from any other file of that name, for the instant before its
//   rename; a later save into the folder removes those that are clearly left
//   over. The replacement gets the old file's owner and group, its extended
//   attributes (its ACL among them) and then its mode bits, setgid included;
//   where one of them cannot be given, the save fails and the file is left
//   alone.
// - Rewrite in place, where a new file could not keep what a plain write
//   keeps: a file with further hard links; a file of another owner, or of a
//   group the user is not in, or with attributes only root may set, unless
//   the user is root; a file in a folder the user may not add to, or another
//   user's file in a sticky folder. The file is locked (flock) for the whole
//   rewrite, so a second save of it at the same time is refused (Busy); a
//   file or new contents larger than kInPlaceCeiling are refused
//   (TooLargeInPlace); the room for the new contents is reserved on the disk
//   (fallocate), and the previous contents are put aside in the user's
//   journal folder (PreviousContents), which must be the user's own with
//   mode 0700. A failed rewrite puts them back at once. One cut short leaves
//   its record for the window's next start, which asks the user. Where no
//   room can be reserved, the file system copies on write, or the record
//   cannot be made, the save is refused and the file left alone.
// - A save whose file would pass the process's file-size limit is refused
//   before anything is written ("File too large").
// - Symbolic links on the path are followed as the kernel follows them with
//   protected_symlinks on: a link in a sticky folder that everyone may write
//   is followed only when it belongs to the user or to the folder's owner;
//   any other is refused with the kernel's reason (EACCES). A last link that
//   dangles names the file to create. The links stay.
// - A FIFO, device or other target that is not an ordinary file is refused
//   (kNotARegularFile) without ever waiting on it, as is a folder.
// Throws EFCreateError naming the path, with the system's reason, or
// ESaveRefused for a refusal of the program's own.
void WriteBytes(const std::string& path, std::string_view bytes);

// The name a save gives its new file, of status `st`, for the instant
// before it replaces the target: ".dopas-N.tmp", N the file's tag (from its
// device and inode number). A file of that name is removed as left over
// only when N is its own tag.
std::string TemporaryFileName(const struct stat& st);

// For the start of a program that saves files: a write past the file-size
// limit then fails with "File too large" instead of ending the program
// (SIGXFSZ is ignored). The save journal is not touched.
void PrepareSaves();

}  // namespace dopas
