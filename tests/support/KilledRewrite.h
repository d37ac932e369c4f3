#pragma once
// A rewrite in place cut short, made for real: a child process saves a file
// with a second name (so that it is rewritten in place) and is killed as
// soon as its record appears in the journal folder. The test then gives the
// file the contents it wants "the cut" to have left, in place.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicWrite.h"
#include "platform/SaveJournal.h"

namespace dopas::test {

// The records (".save") in the user's journal folder.
inline std::vector<std::string> JournalRecords() {
    std::vector<std::string> records;
    const std::string folder = SaveJournalFolder();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".save") records.push_back(entry.path().string());
    return records;
}

// Writes `bytes` into the file itself (same inode), as an editor that saves
// in place would.
inline void WriteInPlace(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc) << bytes;
}

// Leaves the record of a rewrite of `path` from `previous` to
// `replacement` cut short; `secondName` is the file's second name. The full
// path of the record, or nothing when no kill caught one. What the file
// holds afterwards is whatever the kill left: the caller sets it.
inline std::optional<std::string> KilledRewrite(const std::string& path, const std::string& secondName,
                                                const std::string& previous, const std::string& replacement) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::filesystem::remove(path);
        std::filesystem::remove(secondName);
        std::ofstream(path, std::ios::binary) << previous;
        std::filesystem::create_hard_link(path, secondName);
        const pid_t child = ::fork();
        if (child < 0) return std::nullopt;
        if (child == 0) {
            try {
                WriteBytes(path, replacement);
            } catch (...) {
            }
            ::_exit(0);
        }
        std::vector<std::string> records;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (records.empty() && std::chrono::steady_clock::now() < deadline) {
            records = JournalRecords();
            if (records.empty()) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        records = JournalRecords();
        if (records.size() == 1) return records.front();
    }
    return std::nullopt;
}

}  // namespace dopas::test
