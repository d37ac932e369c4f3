#pragma once
// Running part of a test as an ordinary user. Permission bits bind only a
// user other than root, and the tests run as root in CI: there the part
// runs in a child process that has given up root for the user "nobody".

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Outcome.h"

namespace dopas::test {

inline constexpr uid_t kNobody = 65534;

// What `body` returned, or "exception: " and the message of what it threw.
inline std::string AnswerOf(const std::function<std::string()>& body) {
    std::string answer;
    const std::string outcome = Outcome([&] { answer = body(); });
    return outcome == "ok" ? answer : outcome;
}

// What `body` returned, run by root in a child process as the user `uid`
// with the group `gid` and the further `groups`. Empty, with the reason in
// `whyNot`, when root cannot be given up (or this process is not root). An
// exception `body` throws comes back as "exception: " followed by its
// message.
inline std::optional<std::string> AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                         const std::function<std::string()>& body, std::string& whyNot);

// What `body` returned, run as an ordinary user: in this process when it is
// not root, else in a child process as "nobody". Empty, with the reason in
// `whyNot`, when root cannot be given up. An exception `body` throws comes
// back as "exception: " followed by its message.
inline std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& body, std::string& whyNot) {
    if (::geteuid() != 0) return AnswerOf(body);
    return AsUser(kNobody, kNobody, {}, body, whyNot);
}

// What `body` returned, run in a forked child process (with no test
// framework or static destructors run there): "exception: " and the message
// for an exception it threw, "killed by signal N" when a signal ended the
// child. Empty, with the reason in `whyNot`, when no child could be made.
inline std::optional<std::string> InChild(const std::function<std::string()>& body, std::string& whyNot) {
    int channel[2];
    if (::pipe(channel) != 0) {
        whyNot = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        whyNot = std::string("fork: ") + std::strerror(errno);
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        const std::string answer = AnswerOf(body);
        for (std::size_t at = 0; at < answer.size();) {
            const ssize_t written = ::write(channel[1], answer.data() + at, answer.size() - at);
            if (written <= 0) break;
            at += static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return answer;
}

inline std::optional<std::string> AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                         const std::function<std::string()>& body, std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "only root can become another user";
        return std::nullopt;
    }
    // A child that cannot give up root says so behind a \x01.
    const std::optional<std::string> answer = InChild(
        [&]() -> std::string {
            if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                return std::string("\x01") + "cannot become user " + std::to_string(uid) + ": " + std::strerror(errno);
            return body();
        },
        whyNot);
    if (answer && answer->starts_with('\x01')) {
        whyNot = answer->substr(1);
        return std::nullopt;
    }
    return answer;
}

// Gives a file or folder to "nobody" when running as root, so that the
// child of AsOrdinaryUser owns what the test made for it. False when that
// fails.
inline bool GiveToOrdinaryUser(const std::string& path) {
    return ::geteuid() != 0 || ::lchown(path.c_str(), kNobody, kNobody) == 0;
}

}  // namespace dopas::test
