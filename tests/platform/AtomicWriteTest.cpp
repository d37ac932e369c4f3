#include "platform/AtomicWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"
#include "platform/SaveJournal.h"
#include "support/FileSizeLimit.h"
#include "support/Outcome.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using dopas::EFCreateError;
using Lines = std::vector<std::string>;

// "odchyłka" in UTF-8 and in code page 1250, where "ł" is the byte 0xB3.
const std::string kOdchylkaUtf8 = "odchy\xc5\x82ka";
const std::string kOdchylka1250 = "odchy\xb3ka";

class AtomicWriteTest : public ::testing::Test {
protected:
    // The journal of rewrites in place goes to a folder of the test's (see
    // stateHome_), where every user may make a folder of their own
    // (UseOwnJournal).
    void SetUp() override { ASSERT_EQ(::chmod(state_.Path().c_str(), 01777), 0); }
    // In a process that has become another user: its journal in a folder of
    // its own.
    void UseOwnJournal() const {
        ::setenv("XDG_STATE_HOME", state_.File(std::to_string(::geteuid())).c_str(), 1);
    }
    // The journals left in the user's journal folder.
    static Lines Journals() {
        const std::string folder = dopas::SaveJournalFolder();
        return fs::exists(folder) ? EntriesOf(folder) : Lines{};
    }
    // Names in the folder, to see that no temporary file stays behind.
    Lines Entries() const { return EntriesOf(dir_.Path()); }
    static std::string CreateError(const std::string& path, const std::string& reason) {
        return "exception: Cannot create file \"" + path + "\". " + reason;
    }

    TempDir dir_;
    TempDir state_;
    const ScopedEnv stateHome_{"XDG_STATE_HOME", state_.Path().c_str()};
};

TEST_F(AtomicWriteTest, WriteLinesEndsEveryLineWithCrLf) {
    const std::string path = dir_.Write("out.txt", std::string(1000, 'z'));  // a longer previous file is replaced whole
    dopas::WriteLines(path, {kOdchylkaUtf8, "", "1,5", "中"});
    EXPECT_EQ(TempDir::Read(path), kOdchylka1250 + "\r\n\r\n1,5\r\n?\r\n");
    dopas::WriteLines(path, {});
    EXPECT_EQ(TempDir::Read(path), "");
    EXPECT_EQ(Entries(), (Lines{"out.txt"}));
}

TEST_F(AtomicWriteTest, ReplacementKeepsPermissionBitsAndWritesThroughLinks) {
    const std::string path = dir_.Write("kept.txt", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    dopas::WriteBytes(path, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string link = dir_.File("link.txt");
    fs::create_symlink(path, link);
    dopas::WriteBytes(link, "through");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempDir::Read(path), "through");
    EXPECT_EQ(Entries(), (Lines{"kept.txt", "link.txt"}));
}

// A link whose file does not exist yet: the save creates that file, as a
// plain write through the link would, and the links stay links. A relative
// link is read from the folder that holds it.
TEST_F(AtomicWriteTest, SavingThroughADanglingLinkCreatesTheFileItNames) {
    fs::create_directory(dir_.File("sub"));
    fs::create_symlink("new.txt", dir_.File("relative"));
    fs::create_symlink(dir_.File("absolute.txt"), dir_.File("absolute"));
    fs::create_symlink("sub/hop", dir_.File("chain"));
    fs::create_symlink("end.txt", dir_.File("sub/hop"));  // sub/end.txt, not end.txt
    const struct { std::string link; std::string created; } cases[] = {
        {"relative", "new.txt"}, {"absolute", "absolute.txt"}, {"chain", "sub/end.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        dopas::WriteBytes(dir_.File(c.link), "saved " + c.link);
        EXPECT_TRUE(fs::is_symlink(dir_.File(c.link)));
        EXPECT_EQ(TempDir::Read(dir_.File(c.created)), "saved " + c.link);
    }
    EXPECT_EQ(Entries(), (Lines{"absolute", "absolute.txt", "chain", "new.txt", "relative", "sub"}));
    EXPECT_EQ(EntriesOf(dir_.File("sub")), (Lines{"end.txt", "hop"}));

    // Links in a ring name no file: the save is refused and the links stay.
    fs::create_symlink("ring2", dir_.File("ring1"));
    fs::create_symlink("ring1", dir_.File("ring2"));
    EXPECT_EQ(Outcome([&] { dopas::WriteBytes(dir_.File("ring1"), "x"); }),
              CreateError(dir_.File("ring1"), std::strerror(ELOOP)));
    EXPECT_TRUE(fs::is_symlink(dir_.File("ring1")));
}

// A FIFO, a device, or a link to one is never written: the save is refused
// at once, without waiting for a reader (the alarm ends a test that waits),
// and the FIFO stays.
TEST_F(AtomicWriteTest, AFifoOrDeviceIsRefusedWithoutWaiting) {
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir_.File("to-fifo"));
    ::alarm(20);
    for (const std::string& path : {fifo, dir_.File("to-fifo"), std::string("/dev/null")}) {
        EXPECT_EQ(Outcome([&] { dopas::WriteLines(path, {"1"}); }), CreateError(path, dopas::kNotARegularFile));
    }
    ::alarm(0);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Entries(), (Lines{"fifo", "to-fifo"}));
}

TEST_F(AtomicWriteTest, AFileThatCannotBeCreatedReportsTheSystemsReason) {
    dir_.Write("plain", "x");
    const struct { std::string path; int error; } cases[] = {
        {dir_.File("no-such-folder/out.txt"), ENOENT},
        {dir_.File("plain/out.txt"), ENOTDIR},
        {dir_.Path(), EISDIR},
        {dir_.File("new-name/"), EISDIR},
        {dir_.File("plain/"), ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            dopas::WriteLines(c.path, {"1"});
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.what(), "Cannot create file \"" + c.path + "\". " + std::strerror(c.error));
        }
    }
    EXPECT_EQ(Entries(), (Lines{"plain"}));
}

// A write that fails half way (here: the file size limit) leaves the
// previous file as it was and no temporary file behind.
TEST_F(AtomicWriteTest, AFailedWriteLeavesThePreviousFileWhole) {
    const std::string path = dir_.Write("whole.txt", "previous content");
    ASSERT_TRUE(WithFileSizeLimit(100, [&] {
        EXPECT_THROW(dopas::WriteBytes(path, std::string(100000, 'n')), EFCreateError);
    }));
    EXPECT_EQ(TempDir::Read(path), "previous content");
    EXPECT_EQ(Entries(), (Lines{"whole.txt"}));
}

// Permission bits bind only a user other than root: run as root, the
// saves are made by a child process that has become "nobody".
TEST_F(AtomicWriteTest, PermissionsOfTheUser) {
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(dir_.Path()));
    const std::string readOnly = dir_.Write("read-only.txt", "keep");
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(readOnly));
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string writable = dir_.Write("writable.txt", "old");
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(writable));

    std::string whyNot;
    const auto denied = dopas::test::AsOrdinaryUser([&] {
        return Outcome([&] { dopas::WriteLines(readOnly, {"1"}); });
    }, whyNot);
    if (!denied) GTEST_SKIP() << "cannot save as an ordinary user: " << whyNot;
    EXPECT_EQ(*denied, CreateError(readOnly, std::strerror(EACCES)));
    EXPECT_EQ(TempDir::Read(readOnly), "keep");

    // A writable file in a folder that takes no new file is rewritten in
    // place, longer or shorter; a new file there cannot be made.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0555), 0);
    const auto inPlace = dopas::test::AsOrdinaryUser([&] {
        UseOwnJournal();
        std::string log = Outcome([&] { dopas::WriteLines(writable, {"new", "and longer"}); });
        log += "|" + TempDir::Read(writable);
        log += "|" + Outcome([&] { dopas::WriteLines(writable, {"new"}); });
        log += "|" + TempDir::Read(writable);
        log += "|" + Outcome([&] { dopas::WriteLines(dir_.File("fresh.txt"), {"1"}); });
        return log;
    }, whyNot);
    ASSERT_TRUE(inPlace) << whyNot;
    EXPECT_EQ(*inPlace, "ok|new\r\nand longer\r\n|ok|new\r\n|" +
                           CreateError(dir_.File("fresh.txt"), std::strerror(EACCES)));
    EXPECT_EQ(TempDir::Read(writable), "new\r\n");

    // In place, a write that could stop half way is not begun: here the
    // file size limit, which the new contents would pass.
    const auto limited = dopas::test::AsOrdinaryUser([&] {
        UseOwnJournal();
        std::string outcome;
        if (!WithFileSizeLimit(100, [&] {
                outcome = Outcome([&] { dopas::WriteBytes(writable, std::string(100000, 'n')); });
            }))
            return std::string("cannot set the file size limit");
        return outcome;
    }, whyNot);
    ASSERT_TRUE(limited) << whyNot;
    EXPECT_EQ(*limited, CreateError(writable, std::strerror(EFBIG)));
    EXPECT_EQ(TempDir::Read(writable), "new\r\n");
    EXPECT_EQ(Entries(), (Lines{"read-only.txt", "writable.txt"}));
}

// The same rewrite in place on a disk that is full: the old file must stay
// as it was, byte for byte, rather than be cut and half written. A small
// tmpfs is the full disk.
TEST_F(AtomicWriteTest, ASaveInPlaceOnAFullDiskLeavesThePreviousFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string disk = dir_.File("disk");
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    const struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);

    // A folder of root's that "nobody" may not add to, holding nobody's
    // file of 100 points.
    const std::string folder = disk + "/read-only";
    fs::create_directory(folder);
    std::string previous;
    for (int i = 0; i < 200; ++i) previous += std::to_string(i) + ",25\r\n";
    const std::string old = dir_.Write("disk/read-only/old.txt", previous);
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(old));
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    std::string thousandPoints;
    for (int i = 0; i < 2000; ++i) thousandPoints += std::to_string(i * 7) + ",125\r\n";

    // Fill the disk to the last byte.
    const std::string filler = disk + "/filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    struct statvfs space {};
    ASSERT_EQ(::statvfs(disk.c_str(), &space), 0);
    ASSERT_EQ(space.f_bavail, 0u);

    std::string whyNot;
    const auto full = dopas::test::AsOrdinaryUser([&] {
        UseOwnJournal();
        return Outcome([&] { dopas::WriteBytes(old, thousandPoints); });
    }, whyNot);
    if (!full) GTEST_SKIP() << "cannot save as an ordinary user: " << whyNot;
    EXPECT_EQ(*full, CreateError(old, std::strerror(ENOSPC)));
    EXPECT_EQ(TempDir::Read(old), previous);
    EXPECT_EQ(EntriesOf(folder), (Lines{"old.txt"}));

    // With room again the same save is made in place.
    fs::resize_file(filler, 0);
    const auto roomy = dopas::test::AsOrdinaryUser([&] {
        UseOwnJournal();
        return Outcome([&] { dopas::WriteBytes(old, thousandPoints); });
    }, whyNot);
    ASSERT_TRUE(roomy) << whyNot;
    EXPECT_EQ(*roomy, "ok");
    EXPECT_EQ(TempDir::Read(old), thousandPoints);
}

// What `body` returned, run in a child process; "killed by signal N" when
// the child was ended by a signal.
std::string InChild(const std::function<std::string()>& body) {
    std::string whyNot;
    const std::optional<std::string> answer = dopas::test::InChild(body, whyNot);
    return answer ? *answer : whyNot;
}

// Sets a file's times an hour back.
void MakeOld(const std::string& path) {
    const timespec anHourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {anHourAgo, anHourAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A file's extended attributes, names with values.
std::map<std::string, std::string> Attributes(const std::string& path) {
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t length = ::listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t size = ::getxattr(path.c_str(), names + at, value, sizeof value);
        attributes[names + at] = size < 0 ? "?" : std::string(value, static_cast<size_t>(size));
    }
    return attributes;
}

// An access ACL in the kernel's form: the owner rw, the user 5003 r, the
// group r, the mask r, others r.
std::string AccessAcl() {
    std::string acl;
    const auto put32 = [&acl](std::uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&acl](std::uint16_t v) { acl.append(reinterpret_cast<const char*>(&v), 2); };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        put16(tag);
        put16(perm);
        put32(id);
    };
    put32(2);  // version
    entry(0x01, 6, 0xFFFFFFFF);  // owner
    entry(0x02, 4, 5003);        // a named user
    entry(0x04, 4, 0xFFFFFFFF);  // the group
    entry(0x10, 4, 0xFFFFFFFF);  // the mask
    entry(0x20, 4, 0xFFFFFFFF);  // others
    return acl;
}

// A save that would pass the file-size limit is refused before anything is
// written, on every path, in a process where SIGXFSZ would still end the
// program; once PrepareSaves has run, a write past the limit fails instead
// of ending the program.
TEST_F(AtomicWriteTest, AFileSizeLimitRefusesTheSaveAndEndsNothing) {
    const std::string old = dir_.Write("old.txt", "previous");
    const std::string linked = dir_.Write("linked.txt", "linked");
    fs::create_hard_link(linked, dir_.File("other-name.txt"));
    const std::string big(100000, 'n');
    const rlimit limit{8192, RLIM_INFINITY};
    const std::string outcome = InChild([&] {
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
        std::string log;
        for (const std::string& path : {dir_.File("new.txt"), old, linked})
            log += Outcome([&] { dopas::WriteBytes(path, big); }) + "\n";
        return log;
    });
    const std::string tooLarge = std::strerror(EFBIG);
    EXPECT_EQ(outcome, CreateError(dir_.File("new.txt"), tooLarge) + "\n" + CreateError(old, tooLarge) + "\n" +
                           CreateError(linked, tooLarge) + "\n");
    EXPECT_EQ(TempDir::Read(old), "previous");
    EXPECT_EQ(TempDir::Read(linked), "linked");
    EXPECT_EQ(Entries(), (Lines{"linked.txt", "old.txt", "other-name.txt"}));
    EXPECT_EQ(Journals(), Lines{});

    const std::string raw = dir_.File("raw.bin");
    const std::string survived = InChild([&] {
        dopas::PrepareSaves();
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
        const dopas::FileHandle file(::open(raw.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        const ssize_t first = ::write(file.Get(), big.data(), big.size());  // stops at the limit
        const ssize_t second = ::write(file.Get(), big.data(), big.size());
        return std::to_string(first) + " " + std::to_string(second) + " " + std::strerror(errno);
    });
    EXPECT_EQ(survived, "8192 -1 " + tooLarge);
}

// A save killed at any moment leaves the whole old file or the whole new
// one, and nothing beside it: a child saves, and the parent kills it after a
// delay that sweeps over the time a save takes. A rewrite in place (here:
// of a file with a second name) cut short leaves a record, from which the
// previous contents go back once the user says so at the window's next
// start; loading the file before that changes nothing.
TEST_F(AtomicWriteTest, AKilledSaveLeavesTheWholeOldOrTheWholeNewFile) {
    std::string previous, replacement;
    for (int i = 0; i < 100000; ++i) previous += "old " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 150000; ++i) replacement += "NEW " + std::to_string(i) + "\r\n";
    const std::string path = dir_.File("data.txt");
    const std::string otherName = dir_.File("other-name.txt");
    constexpr int kKills = 25;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "rewritten in place" : "replaced");
        const auto reset = [&] {
            fs::remove(path);
            fs::remove(otherName);
            dir_.Write("data.txt", previous);
            if (linked) fs::create_hard_link(path, otherName);
        };
        reset();
        const auto start = std::chrono::steady_clock::now();
        dopas::WriteBytes(path, replacement);
        const auto oneSave = std::chrono::steady_clock::now() - start;
        int cut = 0, torn = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            reset();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                try {
                    dopas::WriteBytes(path, replacement);
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            std::this_thread::sleep_for(oneSave * kill * 5 / (4 * (kKills - 1)));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) {
                ++cut;
            } else {
                ASSERT_EQ(WEXITSTATUS(status), 0);
            }
            const std::string left = TempDir::Read(path);
            EXPECT_EQ(dopas::ReadBytes(path), left);
            // The user's answer: a torn file gets its previous contents back.
            const dopas::SaveJournal journal;
            for (const dopas::InterruptedSave& save : journal.InterruptedSaves()) {
                EXPECT_TRUE(linked);
                if (save.state == dopas::InterruptedSave::State::Torn) {
                    ++torn;
                    EXPECT_EQ(journal.Restore(save), 0);
                } else {
                    EXPECT_EQ(save.state, dopas::InterruptedSave::State::Whole);
                    EXPECT_EQ(journal.Forget(save), 0);
                }
            }
            const std::string now = TempDir::Read(path);
            EXPECT_TRUE(now == previous || now == replacement) << "kill " << kill << ": " << now.size() << " bytes";
            if (linked) {
                EXPECT_EQ(TempDir::Read(otherName), now);
            }
            // At most the temporary file of the save just killed, named in
            // the instant before its rename: the next save removes it.
            Lines names = Entries();
            const auto temporary = [](const std::string& name) { return name.starts_with(".dopas-"); };
            EXPECT_LE(std::count_if(names.begin(), names.end(), temporary), 1);
            std::erase_if(names, temporary);
            EXPECT_EQ(names, linked ? (Lines{"data.txt", "other-name.txt"}) : (Lines{"data.txt"}));
            EXPECT_EQ(Journals(), Lines{});
        }
        RecordProperty(linked ? "killedInPlace" : "killedReplaced", cut);
        if (linked) RecordProperty("tornInPlace", torn);
        dopas::WriteBytes(path, previous);
        EXPECT_EQ(Entries(), linked ? (Lines{"data.txt", "other-name.txt"}) : (Lines{"data.txt"}));
    }
}

// A save keeps what a plain write of the file keeps: owner, group and mode
// bits (setgid included), extended attributes and the ACL, and the other
// names of a file with several. Root may give a new file all of them;
// another member of a shared file's group may not, and writes it in place.
TEST_F(AtomicWriteTest, ASavedFileKeepsOwnerGroupModeAttributesAndLinks) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users need root";
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    const std::string rootSaves = dir_.Write("given.txt", "old");
    ASSERT_EQ(::chown(rootSaves.c_str(), 1234, 1234), 0);
    const std::string acl = AccessAcl();
    if (::setxattr(rootSaves.c_str(), "user.note", "kept", 4, 0) != 0 ||
        ::setxattr(rootSaves.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no extended attributes or ACLs here: " << std::strerror(errno);
    ASSERT_EQ(::chmod(rootSaves.c_str(), 02754), 0);
    const auto attributes = Attributes(rootSaves);
    ASSERT_EQ(attributes.size(), 2u);
    dopas::WriteBytes(rootSaves, "new");
    struct stat st {};
    ASSERT_EQ(::stat(rootSaves.c_str(), &st), 0);
    EXPECT_EQ(TempDir::Read(rootSaves), "new");
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 1234u);
    EXPECT_EQ(st.st_mode & 07777, 02754u);
    EXPECT_EQ(Attributes(rootSaves), attributes);

    const std::string linked = dir_.Write("linked.txt", "old");
    fs::create_hard_link(linked, dir_.File("second-name.txt"));
    dopas::WriteBytes(linked, "new");
    EXPECT_EQ(TempDir::Read(dir_.File("second-name.txt")), "new");
    EXPECT_EQ(fs::hard_link_count(linked), 2u);

    // 5002's file in a folder of the group 5000, saved by 5001 of that group.
    const std::string shared = dir_.File("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), 5002, 5000), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);
    const std::string file = dir_.Write("shared/points.txt", "theirs");
    ASSERT_EQ(::chown(file.c_str(), 5002, 5000), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    std::string whyNot;
    const auto outcome = dopas::test::AsUser(5001, 5001, {5000}, [&] {
        UseOwnJournal();
        return Outcome([&] { dopas::WriteBytes(file, "mine"); });
    }, whyNot);
    ASSERT_TRUE(outcome) << whyNot;
    EXPECT_EQ(*outcome, "ok");
    EXPECT_EQ(TempDir::Read(file), "mine");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 5002u);
    EXPECT_EQ(st.st_gid, 5000u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(EntriesOf(shared), (Lines{"points.txt"}));
}

// Another user's world-writable file in a sticky folder (1777) may be
// written but not replaced: it is rewritten in place and stays theirs.
TEST_F(AtomicWriteTest, AnotherUsersFileInAStickyFolderIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users need root";
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    const std::string sticky = dir_.File("sticky");
    fs::create_directory(sticky);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    const std::string file = dir_.Write("sticky/theirs.txt", "theirs");
    ASSERT_EQ(::chown(file.c_str(), 5002, 5002), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    std::string whyNot;
    const auto outcome = dopas::test::AsUser(5001, 5001, {}, [&] {
        UseOwnJournal();
        return Outcome([&] { dopas::WriteBytes(file, "mine, longer"); });
    }, whyNot);
    ASSERT_TRUE(outcome) << whyNot;
    EXPECT_EQ(*outcome, "ok");
    EXPECT_EQ(TempDir::Read(file), "mine, longer");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 5002u);
    EXPECT_EQ(EntriesOf(sticky), (Lines{"theirs.txt"}));
}

// A save removes from its folder the temporary files that killed saves of
// this program left there, old or new, and nothing else: not a file a save
// is still writing (it is locked), another user's, one with a second name,
// any other name, nor a file of the user's that merely has such a name: the
// number in the name of a temporary file is its own tag.
TEST_F(AtomicWriteTest, ASaveRemovesOnlyTheStaleTemporaryFilesOfThisProgram) {
    // A file named as a temporary file of this program would be.
    const auto leftOver = [&](bool old) {
        const std::string made = dir_.Write("made", "left over");
        if (old) MakeOld(made);
        struct stat st {};
        EXPECT_EQ(::stat(made.c_str(), &st), 0);
        const std::string name = dopas::TemporaryFileName(st);
        fs::rename(made, dir_.File(name));
        return name;
    };
    const auto usersOwn = [&](const std::string& name) {
        dir_.Write(name, "the user's own");
        MakeOld(dir_.File(name));
        return name;
    };
    leftOver(true);
    leftOver(false);
    const std::string held = leftOver(true);
    const dopas::FileHandle holding(::open(dir_.File(held).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holding.Get(), LOCK_EX), 0);
    const std::string linked = leftOver(true);
    fs::create_hard_link(dir_.File(linked), dir_.File("second-name"));
    Lines kept = {held, linked, "data.txt", "second-name"};
    for (const char* name : {".dopas-123.tmp", ".dopas-98765432109876543.tmp", ".dopas-x1.tmp", "dopas-127.tmp",
                             ".dopas-128.txt", ".dopas-.tmp"})
        kept.push_back(usersOwn(name));
    if (::geteuid() == 0) {
        const std::string theirs = leftOver(true);
        ASSERT_EQ(::lchown(dir_.File(theirs).c_str(), 5002, 5002), 0);
        kept.push_back(theirs);
    }
    std::sort(kept.begin(), kept.end());
    dopas::WriteBytes(dir_.File("data.txt"), "saved");
    EXPECT_EQ(Entries(), kept);
    EXPECT_EQ(TempDir::Read(dir_.File("data.txt")), "saved");
    EXPECT_EQ(TempDir::Read(dir_.File(".dopas-123.tmp")), "the user's own");
}

// Two saves of one file with two names at the same moment: each is made
// whole or refused while the other holds the file, never a mixture.
TEST_F(AtomicWriteTest, TwoSavesOfOneFileAtOnceNeverMixTheirContents) {
    const std::string path = dir_.Write("data.txt", "previous");
    fs::create_hard_link(path, dir_.File("second-name.txt"));
    std::string first, second;
    for (int i = 0; i < 200000; ++i) first += "A " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 150000; ++i) second += "B " + std::to_string(i) + "\r\n";
    const std::string busy = "exception: " + std::string(dopas::ESaveRefused(path, dopas::ESaveRefused::Why::Busy).what());
    int refused = 0;
    for (int round = 0; round < 30; ++round) {
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                ::close(gate[1]);
                char start;
                (void)!::read(gate[0], &start, 1);  // both go when the gate closes
                const std::string outcome = Outcome([&] { dopas::WriteBytes(path, i == 0 ? first : second); });
                ::_exit(outcome == "ok" ? 0 : outcome == busy ? 1 : 2);
            }
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_LE(WEXITSTATUS(status), 1) << "round " << round;
            refused += WEXITSTATUS(status) == 1;
        }
        const std::string now = TempDir::Read(path);
        EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
        EXPECT_EQ(Journals(), Lines{});
    }
    RecordProperty("refusedAsBusy", refused);
}

// A rewrite in place over a file larger than kInPlaceCeiling is refused
// before anything is written or copied. The file is sparse: it takes no
// room on the disk.
TEST_F(AtomicWriteTest, ARewriteInPlaceOfAFileOverTheCeilingIsRefused) {
    const std::string path = dir_.Write("huge.bin", "start");
    fs::resize_file(path, dopas::kInPlaceCeiling + 1);
    fs::create_hard_link(path, dir_.File("second-name.bin"));
    EXPECT_EQ(Outcome([&] { dopas::WriteBytes(path, "small"); }),
              "exception: " +
                  std::string(dopas::ESaveRefused(path, dopas::ESaveRefused::Why::TooLargeInPlace).what()));
    EXPECT_EQ(fs::file_size(path), dopas::kInPlaceCeiling + 1);
    std::string start(5, '\0');
    std::ifstream(path, std::ios::binary).read(start.data(), 5);
    EXPECT_EQ(start, "start");
    EXPECT_EQ(Journals(), Lines{});
}

// A link in a sticky folder that everyone may write (such as /tmp) is
// followed only where the kernel follows it with protected_symlinks on: a
// link of the user's own or of the folder's owner. Another user's link, to
// a file of the user's, dangling towards a file the save would create, or
// to a folder on the way, is refused with the kernel's reason, and nothing
// is written or made.
TEST_F(AtomicWriteTest, LinksInAStickyFolderAreFollowedOnlyAsTheKernelWould) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root";
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    fs::create_directory(dir_.File("home"));
    const std::string notes = dir_.Write("home/notes.txt", "the user's notes");
    const struct Case {
        const char* what;
        uid_t linkOwner, folderOwner;
        std::string to;    // where the link points
        std::string below; // what the save's path adds after the link
        std::string written;
        bool followed;
    } cases[] = {
        {"another user's link to the user's file", 5002, 0, notes, "", notes, false},
        {"another user's dangling link", 5002, 0, dir_.File("home/.bash_login"), "", dir_.File("home/.bash_login"),
         false},
        {"another user's link to a folder on the way", 5002, 0, dir_.File("home"), "/notes.txt", notes, false},
        {"the user's own link", 0, 0, notes, "", notes, true},
        {"the folder owner's link", 5003, 5003, notes, "", notes, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sticky = dir_.File("tmp" + std::to_string(++index));
        fs::create_directory(sticky);
        ASSERT_EQ(::chown(sticky.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
        const std::string link = sticky + "/wynik.txt";
        fs::create_symlink(c.to, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        std::ofstream(notes, std::ios::binary) << "the user's notes";
        const std::string path = link + c.below;
        EXPECT_EQ(Outcome([&] { dopas::WriteBytes(path, "saved"); }),
                  c.followed ? "ok" : CreateError(path, std::strerror(EACCES)));
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.followed) {
            EXPECT_EQ(TempDir::Read(c.written), "saved");
        } else if (c.written == notes) {
            EXPECT_EQ(TempDir::Read(notes), "the user's notes");
        } else {
            EXPECT_FALSE(fs::exists(c.written));
        }
        EXPECT_EQ(EntriesOf(sticky), Lines{"wynik.txt"});
    }
}

}  // namespace
