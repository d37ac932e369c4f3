#include "platform/SaveJournal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/AtomicWrite.h"
#include "platform/Errors.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"
#include "support/KilledRewrite.h"
#include "support/Outcome.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using dopas::InterruptedSave;
using dopas::SaveJournal;
using State = InterruptedSave::State;
using Lines = std::vector<std::string>;

std::string NumberedLines(const char* word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += word + std::to_string(i) + "\r\n";
    return text;
}

// A file's times `days` days back.
void Age(const std::string& path, double days) {
    const timespec then{::time(nullptr) - static_cast<time_t>(days * 86400), 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class SaveJournalTest : public ::testing::Test {
protected:
    // What a rewrite cut short left, made for real (KilledRewrite); the file
    // then holds `left`. The record's full path.
    std::string Cut(const std::string& left, const std::string& from, const std::string& to) {
        const auto record = dopas::test::KilledRewrite(path_, second_, from, to);
        EXPECT_TRUE(record) << "no kill caught a rewrite in place";
        dopas::test::WriteInPlace(path_, left);
        return record.value_or("");
    }
    std::string Cut(const std::string& left) { return Cut(left, previous_, replacement_); }

    // The one save the journal lists.
    static InterruptedSave Only() {
        const std::vector<InterruptedSave> saves = SaveJournal().InterruptedSaves();
        EXPECT_EQ(saves.size(), 1u);
        return saves.empty() ? InterruptedSave{} : saves.front();
    }

    static Lines JournalEntries() { return EntriesOf(dopas::SaveJournalFolder()); }
    Lines Entries() const { return EntriesOf(dir_.Path()); }

    void RemoveRecords() {
        for (const std::string& record : dopas::test::JournalRecords()) fs::remove(record);
    }

    TempDir dir_;
    TempDir state_;
    const ScopedEnv stateHome_{"XDG_STATE_HOME", state_.Path().c_str()};
    const std::string path_ = dir_.File("data.txt");
    const std::string second_ = dir_.File("second-name.txt");
    // Longer new contents: a cut may leave the file longer than before.
    const std::string previous_ = NumberedLines("old ", 100000);
    const std::string replacement_ = NumberedLines("NEW ", 400000);
};

// Every way a file can stand after its rewrite in place was cut short, and
// what the journal makes of it. Only a file provably the same (device,
// inode, birth time) and exactly as the cut left it (the start of the new
// contents, then the previous ones from there on) is Torn: a file repaired
// or rewritten since, another file at the path (one made anew there may get
// the same inode number), or a missing one is not. Listing the journal,
// loading the file and saving another change neither the file nor the
// record.
TEST_F(SaveJournalTest, EachSaveCutShortIsJudgedByTheFileAsItStands) {
    const std::string shorter = NumberedLines("new ", 1000);
    const struct Case {
        const char* what;
        std::string left;                  // the file's contents after the cut
        std::function<void()> since;       // what happened to it since, if anything
        State state;
        bool shorterReplacement = false;   // the rewrite was to `shorter` contents
    } cases[] = {
        {"cut within the previous contents", replacement_.substr(0, 1000) + previous_.substr(1000), {}, State::Torn},
        {"cut beyond the previous contents' end", replacement_.substr(0, previous_.size() + 5000), {}, State::Torn},
        {"cut before the file was cut to length", shorter + previous_.substr(shorter.size()), {}, State::Torn, true},
        {"never touched", previous_, {}, State::Whole},
        {"complete", replacement_, {}, State::Whole},
        {"repaired in place since", replacement_.substr(0, 1000),
         [&] { dopas::test::WriteInPlace(path_, "repaired by hand\r\n"); }, State::Changed},
        {"one byte changed since", replacement_.substr(0, 1000) + previous_.substr(1000),
         [&] { dopas::test::WriteInPlace(path_, "X" + replacement_.substr(1, 999) + previous_.substr(1000)); },
         State::Changed},
        {"replaced by another file", replacement_.substr(0, 1000),
         [&] {
             dir_.Write("other.txt", "another file");
             fs::rename(dir_.File("other.txt"), path_);
         },
         State::Replaced},
        {"made anew at the same path", replacement_.substr(0, 1000),
         [&] {
             fs::remove(path_);
             fs::remove(second_);
             dir_.Write("data.txt", replacement_.substr(0, 1000));
         },
         State::Replaced},
        {"a link now at the path", replacement_.substr(0, 1000),
         [&] {
             fs::remove(path_);
             fs::create_symlink(second_, path_);
         },
         State::Replaced},
        {"renamed away", replacement_.substr(0, 1000), [&] { fs::rename(path_, dir_.File("moved.txt")); },
         State::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveRecords();
        fs::remove(dir_.File("moved.txt"));
        const std::string record = Cut(c.left, previous_, c.shorterReplacement ? shorter : replacement_);
        struct stat before {};
        ASSERT_EQ(::stat(path_.c_str(), &before), 0);
        if (c.since) c.since();
        dopas::WriteBytes(dir_.File("another.txt"), "another file");
        const Lines entries = Entries(), journal = JournalEntries();
        const std::string stands = TempDir::Read(fs::exists(path_) ? path_ : dir_.File("moved.txt"));
        // Neither a save of another file nor a load touches the journal.
        dopas::WriteBytes(dir_.File("another.txt"), "saved again");

        const InterruptedSave save = Only();
        EXPECT_EQ(save.state, c.state);
        EXPECT_EQ(save.target, path_);
        EXPECT_EQ(save.record, fs::path(record).filename().string());
        if (fs::exists(path_)) {
            EXPECT_EQ(dopas::ReadBytes(path_), stands);
        }
        EXPECT_EQ(TempDir::Read(fs::exists(path_) ? path_ : dir_.File("moved.txt")), stands);
        EXPECT_EQ(Entries(), entries);
        EXPECT_EQ(JournalEntries(), journal);
    }
}

// The identity of a file is its device, inode and birth time: a record that
// names the same device and inode as the file but another birth time (as
// for a file made anew where the inode number was reused) is not the file's.
TEST_F(SaveJournalTest, AFileIsTheSameOnlyWithTheSameBirthTime) {
    dopas::FileIdentity identity;
    {
        const dopas::FileHandle file(::open(dir_.Write("a.txt", "a").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(dopas::IdentityOf(file.Get(), identity));
    }
    if (!identity.hasBirth) GTEST_SKIP() << "this file system keeps no birth times";
    EXPECT_TRUE(dopas::SameFile(identity, identity));
    dopas::FileIdentity later = identity;
    ++later.birthNanoseconds;
    EXPECT_FALSE(dopas::SameFile(identity, later));
    dopas::FileIdentity unknown = identity;
    unknown.hasBirth = false;
    EXPECT_FALSE(dopas::SameFile(unknown, unknown));

    // The same in a record: its birth time moved by a nanosecond.
    const std::string record = Cut(replacement_.substr(0, 1000) + previous_.substr(1000));
    ASSERT_EQ(Only().state, State::Torn);
    // The header's second line: device, inode, birth seconds, birth
    // nanoseconds, and more.
    std::string bytes = TempDir::Read(record);
    ASSERT_TRUE(bytes.starts_with("dopas-save 2\n"));
    size_t at = bytes.find('\n') + 1;
    for (int field = 0; field < 3; ++field) at = bytes.find(' ', at) + 1;
    const size_t end = bytes.find(' ', at);
    const unsigned long nanoseconds = std::stoul(bytes.substr(at, end - at));
    bytes.replace(at, end - at, std::to_string((nanoseconds + 1) % 1000000000));
    std::ofstream(record, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(Only().state, State::Replaced);
    EXPECT_EQ(SaveJournal().Restore(Only()), ESTALE);
    EXPECT_EQ(TempDir::Read(path_), replacement_.substr(0, 1000) + previous_.substr(1000));
}

// The previous contents go back only into a file still as the cut left it,
// checked again at the restore under the file's lock; a file changed after
// it was listed, a file whose save (or restore) is under way, and a record
// whose save still runs are left alone.
TEST_F(SaveJournalTest, ARestorePutsThePreviousContentsBackOnlyIntoTheFileAsTheCutLeftIt) {
    const std::string torn = replacement_.substr(0, 1000) + previous_.substr(1000);
    {
        SCOPED_TRACE("torn");
        Cut(torn);
        const InterruptedSave save = Only();
        ASSERT_EQ(save.state, State::Torn);
        EXPECT_EQ(SaveJournal().Restore(save), 0);
        EXPECT_EQ(TempDir::Read(path_), previous_);
        EXPECT_EQ(TempDir::Read(second_), previous_);
        EXPECT_EQ(dopas::test::JournalRecords(), Lines{});
    }
    {
        SCOPED_TRACE("changed after it was listed");
        Cut(torn);
        const InterruptedSave save = Only();
        dopas::test::WriteInPlace(path_, "typed meanwhile");
        EXPECT_EQ(SaveJournal().Restore(save), ESTALE);
        EXPECT_EQ(TempDir::Read(path_), "typed meanwhile");
        EXPECT_EQ(dopas::test::JournalRecords().size(), 1u);
        RemoveRecords();
    }
    {
        SCOPED_TRACE("the file locked by a save under way");
        Cut(torn);
        const InterruptedSave save = Only();
        const dopas::FileHandle held(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
        EXPECT_EQ(SaveJournal().Restore(save), EWOULDBLOCK);
        EXPECT_EQ(TempDir::Read(path_), torn);
        RemoveRecords();
    }
    {
        SCOPED_TRACE("the record held by its save");
        const std::string record = Cut(torn);
        const InterruptedSave save = Only();
        const dopas::FileHandle held(::open(record.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
        EXPECT_TRUE(SaveJournal().InterruptedSaves().empty());
        EXPECT_EQ(SaveJournal().Restore(save), EWOULDBLOCK);
        EXPECT_EQ(SaveJournal().KeepCopy(save), EWOULDBLOCK);
        EXPECT_EQ(SaveJournal().Forget(save), EWOULDBLOCK);
        EXPECT_TRUE(fs::exists(record));
        EXPECT_EQ(TempDir::Read(path_), torn);
    }
}

// Kept, the previous contents are a plain file of the user's own in the
// journal folder, named after the file, for kKeptCopyDays; the file stays
// as it is. Old copies and parts of records never finished go; records
// themselves never go by age.
TEST_F(SaveJournalTest, AKeptCopyHoldsThePreviousContentsForTheStatedTime) {
    Cut("repaired by hand");
    const InterruptedSave save = Only();
    ASSERT_EQ(save.state, State::Changed);
    EXPECT_EQ(fs::path(save.keptCopy).parent_path(), dopas::SaveJournalFolder());
    EXPECT_TRUE(fs::path(save.keptCopy).filename().string().ends_with("-data.txt"));
    EXPECT_EQ(SaveJournal().KeepCopy(save), 0);
    EXPECT_EQ(TempDir::Read(save.keptCopy), previous_);
    EXPECT_EQ(fs::status(save.keptCopy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(TempDir::Read(path_), "repaired by hand");
    EXPECT_EQ(JournalEntries(), Lines{fs::path(save.keptCopy).filename().string()});

    const std::string folder = dopas::SaveJournalFolder();
    const auto place = [&](const std::string& name, double days) {
        std::ofstream(folder + "/" + name) << "x";
        Age(folder + "/" + name, days);
    };
    place("kept-1-expired.txt", dopas::kKeptCopyDays + 1);
    place("kept-2-recent.txt", dopas::kKeptCopyDays - 1);
    place("3.part", 2.0 / 24);
    place("4.part", 0);
    place("5.save", 365);
    place("notes.txt", 365);
    Age(save.keptCopy, dopas::kKeptCopyDays - 1);
    SaveJournal().RemoveExpired();
    Lines left = {"4.part", "5.save", "kept-2-recent.txt", "notes.txt", fs::path(save.keptCopy).filename().string()};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(JournalEntries(), left);
}

// The journal folder is used only when it is the user's own with mode 0700,
// opened without following a link: otherwise a rewrite in place is refused
// naming the folder, and nothing in it is read, restored or removed.
TEST_F(SaveJournalTest, OnlyTheUsersOwnPrivateFolderIsUsed) {
    const std::string folder = state_.File("dopas/saves");
    const std::string elsewhere = state_.File("elsewhere");
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    const struct Case {
        const char* what;
        std::function<bool()> make;  // false: cannot be made here
        dopas::ESaveRefused::Why why;
        int error;
    } cases[] = {
        {"a link to a private folder", [&] { fs::create_symlink(elsewhere, folder); return true; },
         dopas::ESaveRefused::Why::CopyFolderNotPrivate, 0},
        {"open to the group", [&] { fs::create_directory(folder); fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all); return true; },
         dopas::ESaveRefused::Why::CopyFolderNotPrivate, 0},
        {"open to all to read", [&] { fs::create_directory(folder); fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec); return true; },
         dopas::ESaveRefused::Why::CopyFolderNotPrivate, 0},
        {"another user's", [&] { fs::create_directory(folder); fs::permissions(folder, fs::perms::owner_all); return ::geteuid() == 0 && ::chown(folder.c_str(), 5002, 5002) == 0; },
         dopas::ESaveRefused::Why::CopyFolderNotPrivate, 0},
        {"a file where a folder belongs",
         [&] {
             fs::remove_all(state_.File("dopas"));
             std::ofstream(state_.File("dopas")) << "";
             return true;
         },
         dopas::ESaveRefused::Why::CopyFolderUnusable, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(state_.File("dopas"));
        fs::create_directories(state_.File("dopas"));
        fs::permissions(state_.File("dopas"), fs::perms::owner_all);
        if (!c.make()) continue;
        // A record, a part and a copy there (or in the folder a link names)
        // that a journal of another user's would hold.
        const std::string shown = fs::is_directory(folder) ? folder : elsewhere;
        for (const char* name : {"1.save", "2.part", "kept-3-x.txt"}) {
            std::ofstream(shown + "/" + name) << name;
            Age(shown + "/" + name, 400);
        }
        const Lines there = EntriesOf(shown);
        dir_.Write("data.txt", "previous");
        fs::remove(second_);
        fs::create_hard_link(path_, second_);

        EXPECT_EQ(Outcome([&] { dopas::WriteBytes(path_, "new"); }),
                  "exception: " + std::string(dopas::ESaveRefused(path_, c.why, folder, c.error).what()));
        try {
            dopas::WriteBytes(path_, "new");
        } catch (const dopas::ESaveRefused& refused) {
            EXPECT_EQ(refused.Reason(), c.why);
            EXPECT_EQ(refused.Folder(), folder);
            EXPECT_EQ(refused.SystemError(), c.error);
        }
        EXPECT_EQ(TempDir::Read(path_), "previous");
        const SaveJournal journal;
        EXPECT_TRUE(journal.InterruptedSaves().empty());
        journal.RemoveExpired();
        EXPECT_EQ(EntriesOf(shown), there);
    }
}

}  // namespace
