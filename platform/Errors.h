#pragma once
// The error types the program raises and the application's error report.

#include <stdexcept>
#include <string>

namespace dopas {

// Base of every error the program reports; `what()` is the message (UTF-8).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class EConvertError : public Exception { using Exception::Exception; };

// Arithmetic errors of the computation. Their default messages are the
// platform's: "Floating point overflow", "Floating point division by zero",
// "Invalid floating point operation".
class EMathError : public Exception { using Exception::Exception; };
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// File errors: "Cannot open file \"<path>\". <reason>" and
// "Cannot create file \"<path>\". <reason>", the reason being the system's
// text for the failure (strerror of errno).
class EFOpenError : public Exception {
public:
    EFOpenError(const std::string& path, const std::string& reason);
};
class EFCreateError : public Exception {
public:
    EFCreateError(const std::string& path, const std::string& reason);
};

// A save refused for a reason of the program's own rather than the
// system's, before anything of the file was written. The windows word it
// (in Polish) from the reason, the folder and the system's error; what()
// is the platform's "Cannot create file" message with a short English
// reason, for anything that shows it unworded.
class ESaveRefused : public EFCreateError {
public:
    enum class Why {
        CopyFolderUnusable,   // the previous contents cannot be put aside in Folder() (SystemError())
        CopyFolderNotPrivate, // Folder() is a link, another user's, or open to others (not 0700)
        TooLargeInPlace,      // the file or its new contents pass kInPlaceCeiling
        Busy,                 // another save of the same file is under way
    };
    ESaveRefused(const std::string& path, Why why, const std::string& folder = {}, int systemError = 0);

    const std::string& Path() const { return path_; }
    Why Reason() const { return why_; }
    const std::string& Folder() const { return folder_; }
    int SystemError() const { return systemError_; }

private:
    std::string path_;
    Why why_;
    std::string folder_;
    int systemError_;
};

// The configuration file could not be written: "Unable to write to <path>",
// or, where the cause is known, "Unable to write to <path>. <reason>".
class EIniFileException : public Exception {
public:
    explicit EIniFileException(const std::string& path);
    EIniFileException(const std::string& path, const std::string& reason);
};

// The silent abort: ends a handler without any report.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// Whether an error ends its handler without any report (EAbort).
bool IsSilent(const std::exception& error);
// Text of the application's error report for an error: its message, with a
// full stop added when the message ends in a letter or digit (Polish
// letters count). Non-program errors: std::bad_alloc reads "Out of memory",
// any other std::exception its what(). EAbort gives the empty text
// (nothing is shown).
std::string ErrorReportText(const std::exception& error);
std::string ErrorReportText(const std::string& message);

}  // namespace dopas
