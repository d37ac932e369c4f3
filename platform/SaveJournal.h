#pragma once
// The safety of a rewrite in place (part of the atomic write): the file's
// previous bytes, kept in the user's journal folder while the file is
// rewritten, so that a rewrite cut short can be undone
// (RestoreInterruptedSaves).

#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/FileHandle.h"

namespace dopas {

// The text given when the previous bytes cannot be put aside, with the
// folder and the system's reason after it.
inline constexpr const char* kNoJournalReason =
    "Nie można bezpiecznie zapisać pliku w miejscu: nie da się odłożyć jego poprzedniej treści do folderu";

class SaveJournal {
public:
    // Puts `previous`, the contents of `target` (the file `file` describes),
    // aside and flushes it to the disk, with what identifies the file and
    // the new contents `replacement`. Locked for as long as it lives, so that
    // no restore takes it for the trace of a killed save. Throws
    // EFCreateError naming `path`.
    SaveJournal(const std::string& path, const std::string& target, const struct stat& file,
                std::string_view previous, std::string_view replacement);
    // Leaves the journal on the disk (for RestoreInterruptedSaves) unless
    // Discard was called.
    ~SaveJournal() = default;
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // Removes the journal: the file holds its new contents, or its previous
    // ones again.
    void Discard();

private:
    std::string folder_;
    std::string name_;
    FileHandle lock_;
};

// The folder that holds the previous bytes of files being rewritten in
// place: $XDG_STATE_HOME/dopas/saves when XDG_STATE_HOME is an absolute
// path, else ~/.local/state/dopas/saves. Empty when there is no home.
std::string SaveJournalFolder();

// Gives each file whose rewrite in place was cut short its previous
// contents back, unless it already holds the complete new contents or is
// no longer the file that was being saved. Rewrites still running, in this
// process or another, are left alone. What cannot be restored now stays in
// the journal folder for the next attempt; nothing is thrown.
void RestoreInterruptedSaves();

}  // namespace dopas
