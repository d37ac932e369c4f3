#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using dopas::DynamicLibrary;
using CosFunction = double (*)(double);

// Copies the system's maths library into the folder under a name of our
// own, "libdopas-copy.so".
bool CopyTheMathsLibraryInto(const TempDir& folder) {
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(static_cast<CosFunction>(&::cos)), &info) == 0) return false;
    return fs::copy_file(info.dli_fname, folder.File("libdopas-copy.so"));
}

TEST(DynamicLibrary, LoadsASystemLibraryByItsBareName) {
    const DynamicLibrary library("libm.so.6", "/nonexistent");
    ASSERT_TRUE(library.IsLoaded());
    const auto cosine = reinterpret_cast<CosFunction>(library.Symbol("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library.Symbol("no_such_export"), nullptr);
}

TEST(DynamicLibrary, AMissingLibraryIsNotLoaded) {
    const DynamicLibrary library("libdopas-no-such-library.so", "/nonexistent");
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.Symbol("cos"), nullptr);
}

// A copy of the system's maths library under a name of our own is found in
// the preferred folder, but never in the current one.
TEST(DynamicLibrary, LooksInThePreferredFolderAndNeverInTheCurrentOne) {
    const TempDir folder;
    ASSERT_TRUE(CopyTheMathsLibraryInto(folder));
    const fs::path dir = folder.Path();

    for (const std::string& preferred : {dir.string(), dir.string() + "/"}) {
        const DynamicLibrary library("libdopas-copy.so", preferred);
        EXPECT_TRUE(library.IsLoaded()) << preferred;
        EXPECT_NE(library.Symbol("cos"), nullptr);
    }

    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    // The system's search reaches the current folder only when the user's
    // LD_LIBRARY_PATH names it.
    const char* searchPath = std::getenv("LD_LIBRARY_PATH");
    if (searchPath == nullptr || *searchPath == '\0') {
        EXPECT_FALSE(DynamicLibrary("libdopas-copy.so", "/nonexistent").IsLoaded());
    }
    EXPECT_FALSE(DynamicLibrary("./libdopas-copy.so", "").IsLoaded());
    fs::current_path(previous);
}

// The loader reads an empty element of LD_LIBRARY_PATH as the current
// folder, and it reads the variable once, when the process starts: the
// check runs in a new process (a death-test child) started with
// "/nonexistent/lib:" and working in the folder of the copy.
TEST(DynamicLibrary, AnEmptyElementOfTheSearchPathIsNotTheCurrentFolder) {
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScopedEnv searchPath("LD_LIBRARY_PATH", "/nonexistent/lib:");
    ASSERT_TRUE(searchPath.Ok());
    const TempDir folder;
    ASSERT_TRUE(CopyTheMathsLibraryInto(folder));
    const fs::path dir = folder.Path();
    EXPECT_EXIT(
        {
            fs::current_path(dir);
            const bool loaded = DynamicLibrary("libdopas-copy.so", "/nonexistent").IsLoaded();
            fs::current_path("/");
            fs::remove_all(dir);  // exit() skips the destructors
            std::exit(loaded ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}

// An absolute folder of LD_LIBRARY_PATH is searched, read when the library
// is loaded; the candidates are absolute paths only.
TEST(DynamicLibrary, SearchesAbsoluteFoldersOfTheSearchPath) {
    const TempDir folder;
    ASSERT_TRUE(CopyTheMathsLibraryInto(folder));
    const fs::path dir = folder.Path();
    std::vector<std::string> candidates;
    {
        const ScopedEnv searchPath("LD_LIBRARY_PATH", (":lib:" + dir.string() + "/").c_str());
        ASSERT_TRUE(searchPath.Ok());
        candidates = dopas::LibraryCandidates("libdopas-copy.so", "relative/dir");
        const DynamicLibrary library("libdopas-copy.so", "/nonexistent");
        EXPECT_TRUE(library.IsLoaded());
    }

    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.front(), (dir / "libdopas-copy.so").string());
    for (const std::string& path : candidates) EXPECT_EQ(path.front(), '/') << path;
    EXPECT_TRUE(dopas::LibraryCandidates("./libdopas-copy.so", "").empty());
}

// A library is loaded only from a file and folder owned by root or the
// user and writable by nobody else: a planted one is passed over wherever
// it lies (beside the program or in a folder of LD_LIBRARY_PATH), and so is
// a link to one. The library says which file it passed over and why, so
// that a file found is never reported as missing.
TEST(DynamicLibrary, APlantedLibraryIsPassedOverWithItsReason) {
    using dopas::LibraryRefusal;
    const TempDir folder;
    ASSERT_TRUE(CopyTheMathsLibraryInto(folder));
    const fs::path dir = folder.Path();
    const fs::path library = dir / "libdopas-copy.so";
    const uid_t user = ::geteuid();
    const fs::perms safeFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
    const fs::perms safeFile = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read;
    struct Case {
        const char* what;
        fs::perms folder, file;
        LibraryRefusal why;
    };
    const Case cases[] = {
        {"the user's own, writable by the user only", safeFolder, safeFile, LibraryRefusal::None},
        {"a folder all may write (1777)", fs::perms::all | fs::perms::sticky_bit, safeFile,
         LibraryRefusal::FolderWritable},
        {"a folder the group may write", safeFolder | fs::perms::group_write, safeFile, LibraryRefusal::FolderWritable},
        {"a file others may write", safeFolder, safeFile | fs::perms::others_write, LibraryRefusal::FileWritable},
        {"a file the group may write", safeFolder, safeFile | fs::perms::group_write, LibraryRefusal::FileWritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(dir, c.folder);
        fs::permissions(library, c.file);
        std::string realPath;
        EXPECT_EQ(dopas::CheckLibraryFile(library.string(), user, &realPath), c.why);
        EXPECT_EQ(realPath, library.string());
        const DynamicLibrary beside("libdopas-copy.so", dir.string());
        EXPECT_EQ(beside.IsLoaded(), c.why == LibraryRefusal::None);
        EXPECT_EQ(beside.PassedOver().why, c.why);
        if (c.why != LibraryRefusal::None) {
            EXPECT_EQ(beside.PassedOver().path, library.string());
        }
        const ScopedEnv searchPath("LD_LIBRARY_PATH", dir.c_str());
        ASSERT_TRUE(searchPath.Ok());
        EXPECT_EQ(DynamicLibrary("libdopas-copy.so", "/nonexistent").PassedOver().why, c.why);
    }

    // Owned by another user than root or the one running: passed over.
    fs::permissions(dir, safeFolder);
    fs::permissions(library, safeFile);
    // As root the file is given to "nobody"; otherwise it is read as if by
    // a third user.
    ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(library.string()));
    EXPECT_EQ(dopas::CheckLibraryFile(library.string(), user == 0 ? 0 : user + 1), LibraryRefusal::FileOwner);
    if (user == 0) {
        ASSERT_TRUE(dopas::test::GiveToOrdinaryUser(dir.string()));
        EXPECT_EQ(dopas::CheckLibraryFile(library.string(), 0), LibraryRefusal::FileOwner);
        ASSERT_EQ(::chown(library.c_str(), 0, 0), 0);
        EXPECT_EQ(dopas::CheckLibraryFile(library.string(), 0), LibraryRefusal::FolderOwner);
        ASSERT_EQ(::chown(dir.c_str(), 0, 0), 0);
    }
    // A link in a safe folder to a library in an unsafe one: the library's
    // own folder is what counts.
    const fs::path unsafe = dir / "unsafe";
    fs::create_directory(unsafe);
    fs::permissions(unsafe, fs::perms::all);
    fs::copy_file(library, unsafe / "libdopas-real.so");
    fs::create_symlink(unsafe / "libdopas-real.so", dir / "libdopas-link.so");
    const DynamicLibrary linked("libdopas-link.so", dir.string());
    EXPECT_FALSE(linked.IsLoaded());
    EXPECT_EQ(linked.PassedOver().why, LibraryRefusal::FolderWritable);
    EXPECT_EQ(linked.PassedOver().path, (unsafe / "libdopas-real.so").string());
    // A folder, and a file the loader cannot load, are found but not used;
    // nothing at all is missing.
    fs::create_directory(dir / "libdopas-folder.so");
    EXPECT_EQ(DynamicLibrary("libdopas-folder.so", dir.string()).PassedOver().why, LibraryRefusal::NotOrdinaryFile);
    std::ofstream(dir / "libdopas-text.so") << "not a library";
    const DynamicLibrary text("libdopas-text.so", dir.string());
    EXPECT_EQ(text.PassedOver().why, LibraryRefusal::LoadFailed);
    EXPECT_NE(text.PassedOver().loadError.find("libdopas-text.so"), std::string::npos) << text.PassedOver().loadError;
    EXPECT_EQ(dopas::CheckLibraryFile((dir / "libdopas-missing.so").string(), user), LibraryRefusal::Missing);
    EXPECT_EQ(DynamicLibrary("libdopas-missing.so", dir.string()).PassedOver().why, LibraryRefusal::Missing);
}

// The folders of the loader's configuration, read as ldconfig reads them.
TEST(DynamicLibrary, ReadsTheFoldersOfTheLoadersConfiguration) {
    const TempDir folder;
    const fs::path dir = folder.Path();
    fs::create_directory(dir / "conf.d");
    std::ofstream(dir / "ld.so.conf") << "# comment\n  /opt/one/lib/  # and a trailing one\n"
                                         "relative/lib\n\ninclude conf.d/*.conf /missing/*.conf\n"
                                         "hwcap 1 nosegneg\n/opt/typed=libc6\r\n";
    std::ofstream(dir / "conf.d" / "b.conf") << "/opt/b\n";
    std::ofstream(dir / "conf.d" / "a.conf") << "/opt/a\ninclude ../nested/self.conf\n";
    fs::create_directory(dir / "nested");
    std::ofstream(dir / "nested" / "self.conf") << "/opt/nested\ninclude self.conf\n";  // a ring, cut by the depth
    std::ofstream(dir / "conf.d" / "c.txt") << "/opt/not-included\n";

    const std::vector<std::string> folders =
        dopas::SystemLibraryFolders("/opt/env::lib;$ORIGIN/x;/opt/env2//:/opt/env", (dir / "ld.so.conf").string());
    const std::vector<std::string> expectedStart = {"/opt/env", "/opt/env2", "/opt/one/lib", "/opt/a",
                                                    "/opt/nested", "/opt/b", "/opt/typed"};
    ASSERT_GT(folders.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.begin() + expectedStart.size()), expectedStart);
    for (const std::string& folder : folders) {
        EXPECT_EQ(folder.front(), '/') << folder;
        EXPECT_NE(folder, "/opt/not-included");
    }
    EXPECT_EQ(std::vector<std::string>(folders.end() - 2, folders.end()),
              (std::vector<std::string>{"/lib", "/usr/lib"}));
}

}  // namespace
