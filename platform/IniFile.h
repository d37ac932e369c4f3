#pragma once
// The configuration file: a Windows initialisation file of single-byte text
// ("[Section]" lines and "Key=Value" lines). Each access opens the file
// anew; nothing is held between accesses.

#include <string>

namespace dopas {

class TIniFile {
public:
    explicit TIniFile(std::string path);

    // The value of the key read as a whole number: any number other than 0
    // is true. A missing file, section or key, an empty value or a value
    // that is not a whole number gives `defaultValue`. Section and key names
    // match without regard to case. Never creates the file.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Writes "1" or "0" as the key's value: creates the file, the section or
    // the key when missing (a new key goes at the end of its section),
    // replaces the value of an existing key in place and keeps every other
    // line. The file is replaced only once fully written. Throws
    // EIniFileException ("Unable to write to <path>") when it cannot be.
    void WriteBool(const std::string& section, const std::string& key, bool value);

    const std::string& FileName() const { return path_; }

private:
    std::string path_;
};

}  // namespace dopas
