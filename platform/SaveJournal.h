#pragma once
// The journal of rewrites in place. Before a file is rewritten in place
// (see WriteBytes), its previous contents are put aside in the user's
// journal folder, with what identifies the file and its new contents; the
// record goes once the rewrite is complete. A record left by a rewrite cut
// short (the program killed, the system stopped) is never written back by
// itself: the window, at its start, tells the user what happened and puts
// the previous contents back only on their word (SaveJournal below). Loads
// and dopas-fit never look at the journal.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileHandle.h"

namespace dopas {

// The largest file, and the largest new contents, a rewrite in place takes
// on: well above any data file, report or picture the program writes. Below
// it the copy is made in bounded memory.
inline constexpr std::uint64_t kInPlaceCeiling = 256ULL << 20;

// How long a copy of previous contents kept for the user stays in the
// journal folder.
inline constexpr int kKeptCopyDays = 30;

// The journal folder: $XDG_STATE_HOME/dopas/saves when XDG_STATE_HOME is an
// absolute path, else ~/.local/state/dopas/saves. Empty when there is no
// home.
std::string SaveJournalFolder();

// The journal folder, opened without following a link, and used only when
// it is the effective user's own with mode 0700, so that no other user can
// add, hide, put back or change a record in it.
struct JournalFolder {
    enum class Problem { None, Unusable, NotPrivate };
    FileHandle handle;
    std::string path;
    Problem problem = Problem::Unusable;
    int error = 0;  // why it is Unusable (errno)
};
// With `make`, the folder and those above it are made (mode 0700) where
// missing.
JournalFolder OpenJournalFolder(bool make);

// The previous contents of a file while it is rewritten in place: a record
// in the journal folder, complete and flushed to the disk before it gets
// its name, and locked from its making to its removal, so that no one takes
// it for the trace of a save cut short while its save runs.
class PreviousContents {
public:
    // Puts aside the contents of the open file `file` (the file at the
    // absolute path `target`), its identity and the new contents
    // `replacement`. Throws ESaveRefused naming `path` when the journal
    // folder is not private or the record cannot be made.
    PreviousContents(const std::string& path, const std::string& target, int file, std::string_view replacement);
    // Leaves the record for the window's next start unless Remove was called.
    ~PreviousContents() = default;
    PreviousContents(const PreviousContents&) = delete;
    PreviousContents& operator=(const PreviousContents&) = delete;

    // Writes the previous contents back into `file`, after a rewrite that
    // failed; 0 or errno.
    int PutBack(int file) const;
    // Removes the record: the file holds its new contents, or its previous
    // ones again.
    void Remove();

private:
    JournalFolder folder_;
    std::string name_;
    FileHandle record_;
    long long previousAt_ = 0;
    std::uint64_t previousSize_ = 0;
};

// A rewrite in place that was cut short, as its record tells and the file
// stands now.
struct InterruptedSave {
    enum class State {
        Torn,        // the same file, as the cut left it: the start of the new contents, then the rest of the old
        Whole,       // the same file, holding its whole previous or its whole new contents: nothing to undo
        Changed,     // the same file, changed since the cut
        Replaced,    // no file at the path is provably the same (another file, a link, no birth times)
        Missing,     // nothing at the path, or the path cannot be reached (error)
        Unreadable,  // the file cannot be read (error)
    };
    std::string record;  // the record's name in the journal folder
    std::string target;  // the file's absolute path at the save
    std::time_t savedAt = 0;
    State state = State::Changed;
    int error = 0;
    std::string keptCopy;  // where KeepCopy puts the previous contents
};

// The journal as the window's start reads it. Nothing is written back or
// removed but by the calls named for it.
class SaveJournal {
public:
    // The user's journal folder when it exists and is private; otherwise the
    // journal holds nothing.
    SaveJournal();

    const std::string& Folder() const { return folder_.path; }
    // The saves cut short, oldest first. A record whose save still runs (in
    // this process or another) is passed over, as is a file that is no
    // complete record.
    std::vector<InterruptedSave> InterruptedSaves() const;
    // Puts the previous contents back into a Torn file and removes the
    // record, holding the file's lock and checking anew that the file is
    // still the same and as the cut left it. 0; ESTALE when it no longer is;
    // EWOULDBLOCK when a save of it (or another restore) is under way; or
    // errno, the record then kept.
    int Restore(const InterruptedSave& save) const;
    // Keeps the previous contents as a file of their own at `keptCopy`,
    // removed after kKeptCopyDays, and removes the record; 0 or errno.
    int KeepCopy(const InterruptedSave& save) const;
    // Removes the record of a file that is Whole; 0 or errno.
    int Forget(const InterruptedSave& save) const;
    // Removes the kept copies older than kKeptCopyDays, and records whose
    // making was cut short an hour ago or earlier.
    void RemoveExpired() const;

private:
    JournalFolder folder_;
};

}  // namespace dopas
