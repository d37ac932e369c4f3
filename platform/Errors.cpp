#include "platform/Errors.h"

#include <cctype>
#include <new>

namespace dopas {

EFOpenError::EFOpenError(const std::string& path, const std::string& reason)
    : Exception("Cannot open file \"" + path + "\". " + reason) {}

EFCreateError::EFCreateError(const std::string& path, const std::string& reason)
    : Exception("Cannot create file \"" + path + "\". " + reason) {}

EIniFileException::EIniFileException(const std::string& path)
    : Exception("Unable to write to " + path) {}

bool IsSilent(const std::exception& error) { return dynamic_cast<const EAbort*>(&error) != nullptr; }

std::string ErrorReportText(const std::string& message) {
    if (!message.empty() && std::isalnum(static_cast<unsigned char>(message.back())))
        return message + ".";
    return message;
}

std::string ErrorReportText(const std::exception& error) {
    if (IsSilent(error)) return {};
    if (dynamic_cast<const std::bad_alloc*>(&error)) return ErrorReportText(EOutOfMemory().what());
    return ErrorReportText(std::string(error.what()));
}

}  // namespace dopas
