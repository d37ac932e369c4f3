// dopas-fit: the least-squares fit of the desktop program for batch use and
// scripts. Reads a data file as the program's load does, fits, and prints
// the result text (and, on request, the chart series) on standard output.
// On request the result text comes from the accurate fit instead, and the
// statistics of the fit follow it; after the program's own fit, a line on
// standard error warns when its result is unreliable.

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "config/Version.h"
#include "fit/AccurateFit.h"
#include "fit/Fit.h"
#include "fit/TrustText.h"
#include "io/LoadNotices.h"
#include "io/PointFile.h"
#include "platform/CheckedMath.h"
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
    "usage: dopas-fit [--layout series|alternating] [--separator .|,] [--accurate] [--stats] [--series]\n"
    "                 [--] DEGREE FILE\n";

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
    "  --accurate            the text from the accurate fit instead of the program's\n"
    "                        normal equations, in the same lines: its coefficients\n"
    "                        to 15 digits, and the largest and smallest deviation\n"
    "                        P(x) - y by magnitude; stays right where the normal\n"
    "                        equations lose their digits (x far from 0, high\n"
    "                        degrees); not with --series\n"
    "  --stats               after the text, the statistics of the accurate\n"
    "                        least-squares fit (with or without --accurate):\n"
    "                          R^2 = v       coefficient of determination\n"
    "                          s = v         residual standard deviation,\n"
    "                                        sqrt(SSE / (N - DEGREE - 1))\n"
    "                          SSE = v       residual sum of squares\n"
    "                          SE(x^k) = v   standard error of each coefficient,\n"
    "                                        highest power first\n"
    "                        in the number text of the result (15 digits, the\n"
    "                        separator in force); a figure that does not exist is\n"
    "                        \"-\": R^2 when all y are equal, s and SE when\n"
    "                        N - DEGREE - 1 = 0, all when the points determine no\n"
    "                        unique polynomial\n"
    "  --series              after the text, the three chart series as CSV lines\n"
    "                        series,x,y,label (Series1 the points, Series2 the\n"
    "                        curve, Series3 the deviations), each in ascending x;\n"
    "                        x and y with a point and every digit needed to give\n"
    "                        back the exact double\n"
    "  --help                this text\n"
    "  --version             the program's name and version\n"
    "\n"
    "After the program's own fit (without --accurate) its result is checked\n"
    "against the accurate fit of the same points; when it is materially wrong\n"
    "(its coefficients or its sum of squares off by more than a millionth), one\n"
    "line beginning \"Uwaga:\" on standard error says so. The exit status stays 0.\n"
    "With --accurate, coefficients beyond the range of a double end in an\n"
    "arithmetic error (5).\n"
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
    bool accurate = false;
    bool printStats = false;
    bool printVersion = false;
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
        } else if (arg == "--version") {
            options.printVersion = true;
            return true;
        } else if (arg == "--series") {
            options.printSeries = true;
        } else if (arg == "--accurate") {
            options.accurate = true;
        } else if (arg == "--stats") {
            options.printStats = true;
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
    if (options.accurate && options.printSeries) {
        std::cerr << "dopas-fit: --series draws the program's own fit and cannot be used with --accurate\n";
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

// The statistics of the accurate fit, "-" for a figure that does not exist.
void PrintStats(const fit::AccurateFit& accurate, char separator) {
    const auto text = [separator](std::optional<double> value) {
        return value && !std::isnan(*value) ? FloatToStr(*value, separator) : std::string("-");
    };
    std::cout << "R^2 = " << text(accurate.rSquared) << '\n';
    std::cout << "s = " << text(accurate.residualSd) << '\n';
    std::cout << "SSE = " << text(accurate.sse) << '\n';
    for (int k = 0; k <= accurate.degree; ++k) {
        const std::size_t index = static_cast<std::size_t>(k);
        std::cout << "SE(x^" << IntToStr(accurate.degree - k) << ") = "
                  << text(index < accurate.standardErrors.size() ? std::optional(accurate.standardErrors[index])
                                                                 : std::nullopt)
                  << '\n';
    }
}

// The result text of the accurate fit, in the lines of the program's own:
// the coefficients, then the deviations P(x) - y of largest and smallest
// magnitude, chosen as the program chooses them (on equal magnitudes the
// later point wins). Returns false, with nothing written, when the points
// determine no unique polynomial. Throws EOverflow when a coefficient or a
// deviation lies beyond the double range.
bool AccurateReport(const std::vector<double>& x, const std::vector<double>& y, const fit::AccurateFit& accurate,
                    char separator, CollectingSink& sink) {
    if (accurate.status == fit::AccurateFitStatus::RankDeficient) return false;
    if (accurate.status == fit::AccurateFitStatus::OutOfRange) throw EOverflow();
    const int m = accurate.degree;
    sink.AppendLine("Q[" + IntToStr(m) + "](x) = ");
    for (int k = 0; k <= m; ++k)
        sink.AppendLine("(" + FloatToStr(accurate.coefficients[static_cast<std::size_t>(k)], separator) + ") * x^" +
                        IntToStr(m - k));
    double largest = 0.0;
    double smallest = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double d = checked::Sub(checked::Check(fit::EvaluateAccurately(accurate.coefficients, x[i])), y[i]);
        if (i == 0) largest = smallest = d;
        if (std::fabs(d) >= std::fabs(largest)) largest = d;
        if (std::fabs(d) <= std::fabs(smallest)) smallest = d;
    }
    sink.AppendLine("Max odchyłka wynosi : " + FloatToStr(largest, separator));
    sink.AppendLine("Min odchyłka wynosi : " + FloatToStr(smallest, separator));
    return true;
}

// The coefficients of the program's result text, read back from its
// "(c) * x^k" lines, highest power first. A coefficient next to the double's
// limit may round to a text beyond it; it reads as an infinity, which the
// judgement counts as unreliable.
std::vector<double> ReportedCoefficients(const CollectingSink& sink, char separator) {
    std::vector<double> coefficients;
    for (const std::string& line : sink.lines) {
        if (!line.starts_with('(')) continue;
        const std::string text = line.substr(1, line.find(')') - 1);
        try {
            coefficients.push_back(StrToFloat(text, separator));
        } catch (const EOverflow&) {
            coefficients.push_back(text.starts_with('-') ? -INFINITY : INFINITY);
        }
    }
    return coefficients;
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
        if (options.accurate) {
            std::vector<double> x, y;
            for (long long i = 0; i < n; ++i) {
                x.push_back(StrToFloat(xs[i], options.separator));
                y.push_back(StrToFloat(ys[i], options.separator));
            }
            const fit::AccurateFit accurate = fit::FitAccurately(x, y, degree);
            if (!AccurateReport(x, y, accurate, options.separator, sink)) {
                std::cerr << fit::kSingularMessage << '\n';
                return kSingular;
            }
            PrintOutput(sink, options);
            if (options.printStats) PrintStats(accurate, options.separator);
            return kSuccess;
        }

        const fit::FitOutcome outcome = fit::RunFit(xs, ys, degree, options.separator, sink, range);
        if (outcome == fit::FitOutcome::Singular) {
            PrintOutput(sink, options);
            std::cerr << fit::kSingularMessage << '\n';
            return kSingular;
        }
        for (const std::string& line : sink.lines) std::cout << line << '\n';
        // The accurate fit of the points exactly as the computation read
        // them, for the statistics and to judge the text's coefficients.
        std::vector<double> x, y;
        for (const CollectingSink::Point& p : sink.points) {
            if (p.series != fit::Series::Points) continue;
            x.push_back(p.x);
            y.push_back(p.y);
        }
        const fit::AccurateFit accurate = fit::FitAccurately(x, y, degree);
        if (options.printStats) PrintStats(accurate, options.separator);
        if (options.printSeries) PrintSeries(sink);
        if (!fit::JudgeReport(x, y, ReportedCoefficients(sink, options.separator), accurate).reliable)
            std::cerr << fit::kUnreliableWarningCommandLine << '\n';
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
    if (options.printVersion) {
        std::cout << "dopas-fit " << config::kVersion << '\n';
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
