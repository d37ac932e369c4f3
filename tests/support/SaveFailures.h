#pragma once
// The ways a save fails, for the tables of the windows that save files: each
// prepares the path of a file of the given name in a folder of its own and
// names the reason the platform gives when it refuses the save.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileHandle.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

struct SaveFailure {
    const char* what;
    std::string (*makePath)(const std::string& folder, const std::string& name);  // where the save goes
    std::string reason;
    bool tinySizeLimit;  // the save runs with a file-size limit of a few bytes
};

inline std::vector<SaveFailure> SaveFailures() {
    return {
        {"a path below a plain file",
         [](const std::string& folder, const std::string& name) {
             std::ofstream(folder + "/plain") << "x";
             return folder + "/plain/" + name;
         },
         std::strerror(ENOTDIR), false},
        {"a FIFO, refused without waiting for a reader",
         [](const std::string& folder, const std::string& name) {
             const std::string fifo = folder + "/" + name;
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
             return fifo;
         },
         dopas::kNotARegularFile, false},
        {"a file larger than the size limit allows",
         [](const std::string& folder, const std::string& name) {
             std::ofstream(folder + "/" + name) << "old";
             return folder + "/" + name;
         },
         std::strerror(EFBIG), true},
    };
}

// Runs the save under the failure's conditions. A save that waited on the
// FIFO would end the test program (by the alarm) instead of the whole run.
inline void SaveUnder(const SaveFailure& failure, const std::function<void()>& save) {
    const auto run = [&] {
        ::alarm(20);
        save();
        ::alarm(0);
    };
    if (failure.tinySizeLimit) {
        ASSERT_TRUE(WithFileSizeLimit(4, run));
    } else {
        run();
    }
}
