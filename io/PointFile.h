#pragma once
// Point files: one value per line, in the series layout (all x values, then
// all y values) or the alternating layout (x and y of each point in turn).
// Read by the text-file line rules of the platform layer, code page 1250.

#include <cstddef>
#include <string>
#include <vector>

#include "fit/Points.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"

namespace dopas::io {

// The most points a load reads: as many as the program takes.
inline constexpr int kMaxPoints = fit::kMaxPoints;
// The longest value a point file keeps (platform/NumberText.h).
inline constexpr std::size_t kMaxValueBytes = kMaxNumberText;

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
// size: one pass counts the lines, a second keeps only the lines of the
// points loaded and stops after the last of them; the file is opened once.
// In the series layout the y values start at line lineCount / 2 + 1
// (counted from 1), in the alternating layout x and y of point i stand at
// lines 2i - 1 and 2i.
// A kept line longer than kMaxValueBytes cannot be a number anyone means;
// only its first kMaxValueBytes bytes are kept, followed by "…", which no
// number check accepts, so the line is replaced like any other non-number.
// Only an ordinary file is read: a FIFO (even one without a writer), a
// device, a socket or a folder is refused at once, never waited on.
// Throws EFOpenError naming the path.
PointFileContents ReadPointFile(const std::string& path, bool seriesLayout);

// The same from an open descriptor of an ordinary file (or anything else
// that can seek back), read from its current position. `name` names the
// file in an error (EFOpenError).
PointFileContents ReadPointFile(int fd, const std::string& name, bool seriesLayout);

// The same from any readable descriptor, for the command line: an ordinary
// file is read in place; anything else (a pipe, a FIFO, a terminal, a
// device) is read once, to its end or to its first NUL byte (where its text
// ends), into an anonymous temporary file that is then read. The temporary
// file goes to $TMPDIR when it is an absolute path, and to /tmp when it is
// not, or when the file cannot be made or filled there (a missing or full
// folder): what was copied moves along. A folder is refused. Throws
// EFOpenError naming `name` when it cannot be read, ETemporaryCopyError when
// no temporary file could take it all.
PointFileContents ReadPointStream(int fd, const std::string& name, bool seriesLayout);

// How many texts of a load were not numbers and became "0", and the file
// line (from 1) of the first of them (0 when none).
struct Replacement {
    long long count = 0;
    long long firstLine = 0;
};

// Replaces each text of the loaded points that the number check refuses by
// "0", in the order a load fills the grid (the series layout: every x, then
// every y; the alternating layout: x and y of each point in turn), counting
// them and keeping the file line of the first. A number beyond the double's
// range ("1E400") passes: it is kept, and the computation reports the
// overflow.
Replacement ReplaceNonNumbers(PointFileContents& contents, bool seriesLayout, char decimalSeparator);


// A stream could not be copied into a temporary file: "Cannot copy
// \"<name>\" to a temporary file in \"<folder>\". <reason>", with each folder
// tried before, and why it failed, in parentheses:
// "... in \"/full\" (No space left on device) or in \"/tmp\". File too large".
class ETemporaryCopyError : public Exception {
public:
    using Exception::Exception;
};

// The lines of a file holding these points (x and y texts of equal count)
// in the layout's order.
std::vector<std::string> PointFileLines(const std::vector<std::string>& xTexts,
                                        const std::vector<std::string>& yTexts,
                                        bool seriesLayout);

// Writes the points (2n lines, CR LF each). Throws EFCreateError; a failed
// write leaves a previous file whole.
void WritePointFile(const std::string& path, const std::vector<std::string>& xTexts,
                    const std::vector<std::string>& yTexts, bool seriesLayout);

}  // namespace dopas::io
