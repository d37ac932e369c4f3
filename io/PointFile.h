#pragma once
// Point files: one value per line, in the series layout (all x values, then
// all y values) or the alternating layout (x and y of each point in turn).
// Read by the text-file line rules of the platform layer, code page 1250.

#include <string>
#include <vector>

namespace dopas::io {

inline constexpr int kMaxPoints = 1000;

struct PointFileContents {
    long long lineCount = 0;      // lines the file holds
    long long pointsInFile = 0;   // whole pairs of lines: lineCount / 2
    // The texts (UTF-8) of the points loaded: min(pointsInFile, kMaxPoints)
    // of each, taken from the positions the layout gives them. Empty when
    // the file holds fewer than two points.
    std::vector<std::string> xTexts;
    std::vector<std::string> yTexts;
};

// Reads what a load needs, in small bounded memory whatever the file's
// size. Throws EFOpenError.
PointFileContents ReadPointFile(const std::string& path, bool seriesLayout);

// The lines of a file holding these points in the layout's order.
std::vector<std::string> PointFileLines(const std::vector<std::string>& xTexts,
                                        const std::vector<std::string>& yTexts,
                                        bool seriesLayout);

// Writes the points (2n lines, CR LF each). Throws EFCreateError; a failed
// write leaves a previous file whole.
void WritePointFile(const std::string& path, const std::vector<std::string>& xTexts,
                    const std::vector<std::string>& yTexts, bool seriesLayout);

}  // namespace dopas::io
