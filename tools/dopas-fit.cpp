// dopas-fit: the least-squares fit of the desktop program for batch use and
// scripts. Reads a data file as the program's load does, fits, and prints
// the result text (and, on request, the chart series) on standard output.

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "fit/Fit.h"
#include "io/LoadNotices.h"
#include "io/PointFile.h"
#include "platform/DecimalSeparator.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"

namespace {

using namespace dopas;

// One exit code per kind of failure, so that scripts can tell them apart.
enum ExitCode {
    kSuccess = 0,
    kInvalidNumber = 1,
    kUsage = 2,
    kFileError = 3,
    kSingular = 4,
    kArithmeticError = 5,
    kOutOfMemory = 6,
};

constexpr const char* kUsageLine =
    "usage: dopas-fit [--layout series|alternating] [--separator .|,] [--series] [--] DEGREE FILE\n";

constexpr const char* kHelp =
    "Fits a polynomial of degree DEGREE to the points of the data file FILE by\n"
    "least squares and prints the result text of the desktop program Dopasowik:\n"
    "the polynomial term by term and its largest and smallest deviation.\n"
    "\n"
    "FILE holds one value per line (code page 1250, any line ends), read as the\n"
    "program's load reads it: the point count is the number of whole pairs of\n"
    "lines, at most 1000 (of a longer file the first 1000 points are read, each\n"
    "value from the position its layout gives it, and a line on standard error\n"
    "says so); a value that is not a number counts as 0, and the program's\n"
    "notice on standard error tells how many there were and the line of the\n"
    "first. A file needs at least 4 lines. DEGREE is 1 to one less than the\n"
    "point count.\n"
    "\n"
    "FILE \"-\" is standard input. Standard input, a pipe or a named pipe (FIFO)\n"
    "is read once, to its end, into a temporary file (in $TMPDIR or /tmp) that\n"
    "is then read as a file; a named pipe is waited on until a writer opens it.\n"
    "\"--\" ends the options: what follows is DEGREE and FILE even when it\n"
    "starts with \"--\".\n"
    "\n"
    "Options:\n"
    "  --layout series       all x values, then all y values (the default)\n"
    "  --layout alternating  x and y of each point in turn\n"
    "  --separator . or ,    decimal separator of the numbers read and written\n"
    "                        (default: the one of the user's locale)\n"
    "  --series              after the text, the three chart series as CSV lines\n"
    "                        series,x,y,label (Series1 the points, Series2 the\n"
    "                        curve, Series3 the deviations), each in ascending x;\n"
    "                        x and y with a point and every digit needed to give\n"
    "                        back the exact double\n"
    "  --help                this text\n"
    "\n"
    "The text is UTF-8 on standard output. A failure prints the program's message\n"
    "on standard error (and on standard output what had been produced before it)\n"
    "and exits with its own code:\n"
    "  1 a value is not a number   2 usage or degree   3 file cannot be read\n"
    "  4 singular system           5 arithmetic error  6 out of memory\n";

struct Options {
    bool seriesLayout = true;
    char separator = '.';
    bool printSeries = false;
    std::string degree;
    std::string file;
};

// Returns false (after a message) when the arguments are not usable.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
    options.separator = SystemDecimalSeparator();
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (optionsEnded) {
            positional.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            help = true;
            return true;
        } else if (arg == "--series") {
            options.printSeries = true;
        } else if (arg == "--layout" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "series" && value != "alternating") {
                std::cerr << "dopas-fit: unknown layout \"" << value << "\"\n";
                return false;
            }
            options.seriesLayout = value == "series";
        } else if (arg == "--separator" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "." && value != ",") {
                std::cerr << "dopas-fit: the separator is \".\" or \",\", not \"" << value << "\"\n";
                return false;
            }
            options.separator = value[0];
        } else if (arg.starts_with("--")) {
            std::cerr << "dopas-fit: unknown option or missing value: " << arg << "\n";
            return false;
        } else {
            positional.emplace_back(arg);
        }
    }
    if (positional.size() != 2) {
        std::cerr << "dopas-fit: expected DEGREE and FILE\n";
        return false;
    }
    options.degree = positional[0];
    options.file = positional[1];
    return true;
}

// The degree as a whole number 1 to pointCount - 1, or 0 when it is not one.
int ParseDegree(const std::string& text, int pointCount) {
    int degree = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degree);
    if (error != std::errc() || end != text.data() + text.size() || degree < 1 || degree >= pointCount) return 0;
    return degree;
}

// Keeps what the computation hands out: the result text and the series.
class CollectingSink : public fit::FitSink {
public:
    struct Point {
        fit::Series series;
        double x, y;
        std::string label;
    };
    std::vector<std::string> lines;
    std::vector<Point> points;

    void AppendLine(const std::string& line) override { lines.push_back(line); }
    void AddPoint(fit::Series series, double x, double y, const std::string& label, std::uint32_t) override {
        points.push_back({series, x, y, label});
    }
};

std::string ExactText(double value) {
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A label is an integer or empty, so it needs no quoting in CSV.
void PrintSeries(const CollectingSink& sink) {
    std::cout << "series,x,y,label\n";
    const std::pair<fit::Series, const char*> names[] = {
        {fit::Series::Points, "Series1"}, {fit::Series::Curve, "Series2"}, {fit::Series::Deviations, "Series3"}};
    for (const auto& [series, name] : names) {
        std::vector<CollectingSink::Point> points;
        std::copy_if(sink.points.begin(), sink.points.end(), std::back_inserter(points),
                     [&](const CollectingSink::Point& p) { return p.series == series; });
        std::stable_sort(points.begin(), points.end(),
                         [](const CollectingSink::Point& a, const CollectingSink::Point& b) { return a.x < b.x; });
        for (const CollectingSink::Point& p : points)
            std::cout << name << ',' << ExactText(p.x) << ',' << ExactText(p.y) << ',' << p.label << '\n';
    }
}

void PrintOutput(const CollectingSink& sink, const Options& options) {
    for (const std::string& line : sink.lines) std::cout << line << '\n';
    if (options.printSeries) PrintSeries(sink);
}

constexpr const char* kStandardInput = "standard input";

// The data file, read once: standard input for "-", else the named file,
// opened as a command line opens it (a named pipe waits for its writer).
io::PointFileContents ReadData(const Options& options) {
    if (options.file == "-") return io::ReadPointStream(STDIN_FILENO, kStandardInput, options.seriesLayout);
    const FileHandle file(::open(options.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen()) throw EFOpenError(options.file, std::strerror(errno));
    return io::ReadPointStream(file.Get(), options.file, options.seriesLayout);
}

// Replaces each text that is not a number by "0", in the order the window
// fills its grid, and counts them, keeping the file line of the first.
class Replacer {
public:
    explicit Replacer(char separator) : separator_(separator) {}

    void Check(std::string& text, long long line) {
        if (IsValidNumber(text, separator_)) return;
        text.assign(1, '0');  // "0"; assign() avoids a false -Wrestrict of GCC 12
        if (replaced_++ == 0) firstLine_ = line;
    }
    long long Replaced() const { return replaced_; }
    long long FirstLine() const { return firstLine_; }

private:
    char separator_;
    long long replaced_ = 0;
    long long firstLine_ = 0;
};

int Run(const Options& options) {
    const io::PointFileContents contents = ReadData(options);
    if (contents.lineCount < 4) {
        std::cerr << "dopas-fit: " << (options.file == "-" ? kStandardInput : options.file) << " holds "
                  << contents.lineCount << " lines; a data file needs at least 4 (two points)\n";
        return kFileError;
    }

    std::vector<std::string> xs = contents.xTexts;
    std::vector<std::string> ys = contents.yTexts;
    Replacer replacer(options.separator);
    const long long n = static_cast<long long>(xs.size());
    if (options.seriesLayout) {
        // x of point i at line i, y at line lineCount / 2 + i (from 1).
        for (long long i = 0; i < n; ++i) replacer.Check(xs[i], i + 1);
        for (long long i = 0; i < n; ++i) replacer.Check(ys[i], contents.lineCount / 2 + i + 1);
    } else {
        for (long long i = 0; i < n; ++i) {
            replacer.Check(xs[i], 2 * i + 1);
            replacer.Check(ys[i], 2 * i + 2);
        }
    }
    if (replacer.Replaced() > 0)
        std::cerr << io::ReplacedValuesText(replacer.Replaced(), replacer.FirstLine()) << '\n';
    if (contents.pointsInFile > io::kMaxPoints)
        std::cerr << "dopas-fit: the file holds " << contents.pointsInFile << " points; the first "
                  << io::kMaxPoints << " were read and the rest left out\n";

    const int pointCount = static_cast<int>(xs.size());
    const int degree = ParseDegree(options.degree, pointCount);
    if (degree == 0) {
        std::cerr << "dopas-fit: the degree must be a whole number from 1 to " << pointCount - 1 << " (the file holds "
                  << pointCount << " points), not \"" << options.degree << "\"\n";
        return kUsage;
    }

    // The window's check of the cells; every value read above passes it.
    if (const auto invalid = fit::FindInvalidCell(xs, ys, options.separator)) {
        std::cerr << (*invalid == fit::CellKind::X ? fit::kInvalidNumberX : fit::kInvalidNumberY) << '\n';
        return kInvalidNumber;
    }

    CollectingSink sink;
    fit::FitRange range;
    try {
        const fit::FitOutcome outcome = fit::RunFit(xs, ys, degree, options.separator, sink, range);
        PrintOutput(sink, options);
        if (outcome == fit::FitOutcome::Singular) {
            std::cerr << fit::kSingularMessage << '\n';
            return kSingular;
        }
        return kSuccess;
    } catch (const EMathError& error) {
        PrintOutput(sink, options);
        std::cerr << ErrorReportText(error) << '\n';
        return kArithmeticError;
    } catch (const EOutOfMemory& error) {
        PrintOutput(sink, options);
        std::cerr << ErrorReportText(error) << '\n';
        return kOutOfMemory;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (!ParseArguments(argc, argv, options, help)) {
        std::cerr << kUsageLine << "Try dopas-fit --help for more.\n";
        return kUsage;
    }
    if (help) {
        std::cout << kUsageLine << '\n' << kHelp;
        return kSuccess;
    }
    try {
        return Run(options);
    } catch (const EFOpenError& error) {
        std::cerr << ErrorReportText(error) << '\n';
        return kFileError;
    } catch (const std::bad_alloc& error) {
        std::cerr << ErrorReportText(error) << '\n';
        return kOutOfMemory;
    }
}
