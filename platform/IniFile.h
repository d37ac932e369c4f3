#pragma once
// The configuration file: a Windows initialisation file of single-byte text
// ("[Section]" lines and "Key=Value" lines). Each access opens the file
// anew; nothing is held between accesses.
//
// Whatever the file is, an access costs bounded memory and time: only its
// first kMaxBytes are read, and only an ordinary file is read at all. A
// file of two keys takes a few dozen bytes; a settings file beyond a
// mebibyte is not one the program wrote, and reading a damaged or hostile
// one to its end (a link to /dev/zero, gigabytes of junk) must not hang or
// exhaust the program at start-up.

#include <cstddef>
#include <optional>
#include <string>

namespace dopas {

class IniFile {
public:
    // The part of the file that is read: lines that end within its first
    // kMaxBytes bytes (all of a file no longer than that).
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    explicit IniFile(std::string path);

    // The value of the key read as a whole number: any number other than 0
    // is true. Empty for a missing file, section or key, an empty value or
    // a value that is not a whole number, so that a caller can look for the
    // key elsewhere. Section and key names match without regard to case.
    // Never creates the file. A file that cannot be read, or is no ordinary
    // file (a folder, a FIFO, a device: opened without waiting and left
    // alone), gives empty too, as does a key that stands only after the
    // first kMaxBytes.
    std::optional<bool> FindBool(const std::string& section, const std::string& key) const;
    // The key's value as it stands in the file (without the blanks around
    // it), or empty when the file, the section or the key is missing or the
    // file cannot be read, as for FindBool.
    std::optional<std::string> FindString(const std::string& section, const std::string& key) const;

    // Writes "1" or "0" as the key's value: creates the file, the section or
    // the key when missing (a new key goes at the end of its section),
    // replaces the value of an existing key in place and keeps every other
    // line byte for byte. The file is replaced only once fully written.
    // Throws EIniFileException ("Unable to write to <path>") when it cannot
    // be: also when the existing file cannot be read whole, that is when it
    // is unreadable, no ordinary file, or longer than kMaxBytes, since
    // writing back only the part read would cut the user's file.
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // As WriteBool, with `value` written as it is. It must hold no line
    // break and no blank at either end, or it would not read back the same:
    // such a value throws EIniFileException too.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    const std::string& FileName() const { return path_; }

private:
    std::string path_;
};

}  // namespace dopas
