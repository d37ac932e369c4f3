#pragma once
// The ways a save fails, for the tables of the windows that save files: each
// prepares the path of a file of the given name in a folder of its own and
// names the reason the platform gives when it refuses the save.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileHandle.h"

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
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (failure.tinySizeLimit) {
        const rlimit tiny{4, saved.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }
    ::alarm(20);
    save();
    ::alarm(0);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

// The names in a folder, sorted: a failed save makes no file and leaves
// no temporary one behind.
inline std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
