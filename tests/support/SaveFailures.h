#pragma once
// The ways a save fails, for the tables of the windows that save files: each
// prepares the path of a file of the given name in a folder of its own and
// names the reason the platform gives when it refuses the save; and one
// failed save from a window, checked.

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

#include "platform/Errors.h"
#include "platform/FileHandle.h"
#include "support/ScriptedDialogs.h"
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

// One save from a window that fails: makes `folder`, prepares in it the
// failure's path for a file called `name`, answers the next file dialog
// with that path and runs `save` under the failure's conditions. The window
// must show the platform's error once (its text and the error icon), make
// and remove no file, leave the path's type alone and keep a previous file
// whole. The message is dialogs.messages[0] for the window's own checks.
inline void CheckFailedSave(ScriptedDialogs& dialogs, const SaveFailure& failure, const std::string& folder,
                            const std::string& name, const std::function<void()>& save) {
    std::filesystem::create_directory(folder);
    const std::string path = failure.makePath(folder, name);
    const std::vector<std::string> before = EntriesOf(folder);
    const auto typeBefore = std::filesystem::symlink_status(path).type();
    dialogs.messages.clear();

    dialogs.fileAnswers.push_back(QString::fromStdString(path));
    SaveUnder(failure, save);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    const ScriptedDialogs::Message& message = dialogs.messages[0];
    EXPECT_EQ(message.text.toStdString(), dopas::ErrorReportText(dopas::EFCreateError(path, failure.reason)));
    EXPECT_EQ(message.icon, dopas::MsgIcon::Error);
    EXPECT_EQ(EntriesOf(folder), before);
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), typeBefore);
    if (failure.tinySizeLimit) {
        EXPECT_EQ(TempDir::Read(path), "old");
    }
}
