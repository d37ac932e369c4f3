#pragma once
// Where the user's own files of one kind live, as the XDG base directory
// rules place them: the settings under ~/.config, the journal of saves under
// ~/.local/state.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dopas {

// `xdgHome` (the value of an XDG_*_HOME variable) when it is an absolute
// path, as it stands; else `belowHome` in the home folder, joined with one
// slash. The home folder is `home` (HOME) when that is an absolute path,
// else what `passwordHome` gives (the password database's, asked only then)
// when that is. "" when there is no home folder. Reads nothing itself.
std::string UserFolder(const std::optional<std::string>& xdgHome, const std::optional<std::string>& home,
                       const std::function<std::string()>& passwordHome, std::string_view belowHome);

}  // namespace dopas
