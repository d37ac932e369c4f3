#include "io/PointFile.h"

#include <algorithm>

#include "platform/TextFile.h"

namespace dopas::io {

PointFileContents ReadPointFile(const std::string& path, bool seriesLayout) {
    PointFileContents contents;
    contents.lineCount = ForEachLine(path, 0, [](long long, std::string_view, bool) { return true; });
    contents.pointsInFile = contents.lineCount / 2;
    if (contents.pointsInFile < 2) return contents;

    const long long n = std::min<long long>(contents.pointsInFile, kMaxPoints);
    contents.xTexts.resize(n);
    contents.yTexts.resize(n);
    const long long yStart = contents.lineCount / 2;
    const long long lastNeeded = seriesLayout ? yStart + n - 1 : 2 * n - 1;

    ForEachLine(path, kMaxValueBytes, [&](long long index, std::string_view text, bool cut) {
        std::string* cell = nullptr;
        if (seriesLayout) {
            if (index < n)
                cell = &contents.xTexts[index];
            else if (index >= yStart && index <= lastNeeded)
                cell = &contents.yTexts[index - yStart];
        } else if (index <= lastNeeded) {
            cell = &(index % 2 == 0 ? contents.xTexts : contents.yTexts)[index / 2];
        }
        if (cell) {
            *cell = Cp1250ToUtf8(text);
            if (cut) *cell += "…";
        }
        return index < lastNeeded;
    });
    return contents;
}

std::vector<std::string> PointFileLines(const std::vector<std::string>& xTexts,
                                        const std::vector<std::string>& yTexts, bool seriesLayout) {
    std::vector<std::string> lines;
    lines.reserve(2 * xTexts.size());
    if (seriesLayout) {
        lines.insert(lines.end(), xTexts.begin(), xTexts.end());
        lines.insert(lines.end(), yTexts.begin(), yTexts.end());
    } else {
        for (std::size_t i = 0; i < xTexts.size(); ++i) {
            lines.push_back(xTexts[i]);
            lines.push_back(yTexts.at(i));
        }
    }
    return lines;
}

void WritePointFile(const std::string& path, const std::vector<std::string>& xTexts,
                    const std::vector<std::string>& yTexts, bool seriesLayout) {
    WriteLines(path, PointFileLines(xTexts, yTexts, seriesLayout));
}

}  // namespace dopas::io
