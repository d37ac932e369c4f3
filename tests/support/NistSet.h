#pragma once
// The NIST StRD polynomial sets of tests/fixtures/nist: the x and y texts
// exactly as NIST publishes them and the certified coefficients (B0, the
// coefficient of x^0, first). The JSON files hold flat arrays of number
// strings and nothing nested, so a few lines read them.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct NistTexts {
    std::vector<std::string> x, y, certified;
};

// The strings of the array `key` in a set's JSON text.
inline std::vector<std::string> NistStrings(const std::string& json, const std::string& key) {
    std::size_t at = json.find("\"" + key + "\"");
    if (at == std::string::npos) throw std::runtime_error("no " + key);
    at = json.find('[', at);
    const std::size_t end = json.find(']', at);
    std::vector<std::string> strings;
    for (std::size_t open = json.find('"', at); open < end; open = json.find('"', open)) {
        const std::size_t close = json.find('"', open + 1);
        strings.push_back(json.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return strings;
}

// The set `name` ("Filip", "Wampler1", ...) from the folder `dir`.
inline NistTexts LoadNistTexts(const std::string& dir, const std::string& name) {
    std::ifstream file(dir + "/" + name + ".json");
    if (!file) throw std::runtime_error("cannot open the NIST set " + name);
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string json = contents.str();
    return {NistStrings(json, "x"),
            NistStrings(json, "y"),
            NistStrings(json, "certified")};
}
