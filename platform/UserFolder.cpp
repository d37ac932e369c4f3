/*
 * Picks a user folder: an absolute XDG value as it stands, else belowHome appended to the home
 * folder from HOME or the password database.
 */
#include "platform/UserFolder.h"

namespace dopas {

namespace {

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace

std::string UserFolder(const std::optional<std::string>& xdgHome, const std::optional<std::string>& home,
                       const std::function<std::string()>& passwordHome, std::string_view belowHome) {
    if (xdgHome && IsAbsolute(*xdgHome)) return *xdgHome;
    std::string folder = home && IsAbsolute(*home) ? *home : passwordHome();
    if (!IsAbsolute(folder)) return {};
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder != "/") folder += '/';
    return folder + std::string(belowHome);
}

}  // namespace dopas
