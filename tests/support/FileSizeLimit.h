#pragma once
// Running part of a test with a limit on the size of the files it writes.

#include <sys/resource.h>

#include <csignal>
#include <functional>

// Runs `body` with the file size limit at `bytes` and SIGXFSZ ignored, so
// that a write past the limit fails with EFBIG instead of ending the
// process; both are put back after. False, without running `body`, when the
// limit cannot be read or set.
inline bool WithFileSizeLimit(rlim_t bytes, const std::function<void()>& body) {
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        std::signal(SIGXFSZ, previousHandler);
        return false;
    }
    body();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    return true;
}
