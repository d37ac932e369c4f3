#pragma once
// Files a save makes beside others for a moment (the atomic write's
// temporary files, the save journal's records): their making, locked before
// any other process can see them, names for them that no other save is
// likely to pick at the same time, and the removal of those a killed save
// left behind.

#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/FileHandle.h"

namespace dopas {

// A sequence of numbers, as decimal text, for the names of new files: seeded
// from the clock and the process id, so that two saves rarely try the same
// name. A name already taken is passed over by trying the next one, at most
// kNameAttempts times.
class NameSequence {
public:
    static constexpr int kNameAttempts = 100;

    NameSequence();
    std::string Next();

private:
    unsigned long long seed_;
};

// A file a save makes in a folder, locked (flock LOCK_EX) before any other
// process can see it: made without a name (O_TMPFILE) where the file system
// allows it, otherwise created under a fresh name and locked at once.
struct LockedNewFile {
    FileHandle file;
    std::string name;  // empty while the file has no name
    int error = 0;     // why it could not be made (file not open)
};
// Makes such a file in the open folder `folder` with the mode bits `mode`
// (less the umask); `nextName` gives the names to try for a named file.
LockedNewFile CreateLockedFile(int folder, mode_t mode, const std::function<std::string()>& nextName);
// Gives `file` the name `name` in `folder`, replacing nothing there (EEXIST
// when the name is taken); a named file loses its former name. 0 or errno.
int NameLockedFile(int folder, LockedNewFile& file, const std::string& name);

// How RemoveLeftovers tells a left-over file from one a save still needs.
struct LeftoverRule {
    // Whether an entry's name is one the saves give their files.
    std::function<bool(std::string_view name)> named;
    // Whether a file that may not be read is opened for writing instead, to
    // be locked and looked at all the same.
    bool openWriteOnly = false;
    // Whether the file's status allows its removal, checked before the file
    // is locked; null: any.
    std::function<bool(const struct stat& st)> old;
    // Whether the file has served and may go, given the open file once it
    // is locked and known to be the one listed under `name`; null: always.
    std::function<bool(int fd, std::string_view name)> served;
};

// Removes from the open folder `folder` the ordinary files of the effective
// user's own that `rule` names and finds left over. Every save holds a lock
// (flock) on its file for as long as it needs it, so a locked file is never
// removed; nor is an entry that was removed or replaced after it was listed.
// Nothing is followed through a symbolic link, and nothing opened waits.
// True when a file was removed.
bool RemoveLeftovers(int folder, const LeftoverRule& rule);

}  // namespace dopas
