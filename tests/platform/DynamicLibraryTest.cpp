#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dopas::DynamicLibrary;
using CosFunction = double (*)(double);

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
    Dl_info info {};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(static_cast<CosFunction>(&::cos)), &info), 0);
    std::string pattern = (fs::temp_directory_path() / "dopas-dl-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::copy_file(info.dli_fname, dir / "libdopas-copy.so");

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
    fs::remove_all(dir);
}

}  // namespace
