#pragma once
// How an action ended, as text a test can compare: "ok", or "exception: "
// and the message of the error it threw.

#include <exception>
#include <functional>
#include <string>

inline std::string Outcome(const std::function<void()>& action) {
    try {
        action();
        return "ok";
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}
