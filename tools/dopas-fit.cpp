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
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "config/Version.h"
#include "fit/AccurateFit.h"
#include "fit/DegreeTable.h"
#include "fit/Fit.h"
#include "fit/Formula.h"
#include "fit/Intervals.h"
#include "fit/Messages.h"
#include "fit/Points.h"
#include "fit/Report.h"
#include "io/PointFile.h"
#include "platform/DecimalSeparator.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/AtomicWrite.h"
#include "platform/FileHandle.h"
#include "texts/DegreeTableText.h"
#include "texts/IntervalsText.h"
#include "texts/LoadNotices.h"
#include "texts/TrustText.h"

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
    "                 [--intervals] [--level L] [--predict X]... [--inverse Y]... [--formula sheet|c|python]\n"
    "                 [--] DEGREE FILE\n"
    "       dopas-fit --degrees [MAX] [--layout ...] [--separator ...] [--] FILE\n";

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
    "is read once, to its end, into a temporary file (in $TMPDIR, or in /tmp when\n"
    "$TMPDIR is unset, not an absolute path, missing or full) that is then read\n"
    "as a file; a named pipe is waited on until a writer opens it.\n"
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
    "  --intervals           --stats, and after its lines:\n"
    "                          R^2 adj = v   adjusted R^2, 1 - (1 - R^2)(N - 1)/r\n"
    "                          F = v         F statistic of the regression,\n"
    "                                        (SSR / DEGREE) / (SSE / r)\n"
    "                          p(F) = v      its p value\n"
    "                          AIC = v       N ln(2 pi SSE / N) + N + 2 (DEGREE + 2)\n"
    "                          BIC = v       the same with ln N in place of 2\n"
    "                        then for each coefficient, highest power first:\n"
    "                          CI(x^k) = [lo; hi]  estimate -/+ t SE at the level\n"
    "                          t(x^k) = v          estimate / SE\n"
    "                          p(x^k) = v          two-sided p value of t\n"
    "                        (r = N - DEGREE - 1; the intervals and tests are \"-\"\n"
    "                        when r = 0, R^2 adj and F when all y are equal)\n"
    "  --level L             confidence level of every interval, 0 < L < 1\n"
    "                        (default 0.95), with a point or the separator in force;\n"
    "                        any other level, or an X or Y that is not a number,\n"
    "                        is a usage error (2)\n"
    "  --predict X           (repeatable) four lines for each X, from the accurate\n"
    "                        fit: x = X, P(x) = v, CI = [lo; hi] (confidence\n"
    "                        interval of the mean), PI = [lo; hi] (prediction\n"
    "                        interval of one new measurement)\n"
    "  --inverse Y           (repeatable) y = Y, then for each x in the data's x\n"
    "                        range where P(x) = Y, ascending: x = v and\n"
    "                        PI x = [lo; hi], the x whose prediction interval\n"
    "                        holds Y (an end more than the range's width beyond\n"
    "                        the range is \"-\"); no solution: x = -\n"
    "  --formula sheet|c|python\n"
    "                        the fitted polynomial as one line: a spreadsheet\n"
    "                        formula over cell A1 (in the separator in force), a C\n"
    "                        or a Python expression in x; Horner form, each\n"
    "                        coefficient in the shortest text that gives back its\n"
    "                        double; about the midpoint c of the x range,\n"
    "                        a_k (x - c)^k, where |c| exceeds the half-width\n"
    "                        (\"-\" when there are no coefficients)\n"
    "  --series              after the text, the three chart series as CSV lines\n"
    "                        series,x,y,label (Series1 the points, Series2 the\n"
    "                        curve, Series3 the deviations), each in ascending x;\n"
    "                        x and y with a point and every digit needed to give\n"
    "                        back the exact double\n"
    "  --degrees [MAX]       instead of a fit, the table of candidate degrees 1 to\n"
    "                        MAX (default min(N - 2, 20), at most N - 1; no DEGREE\n"
    "                        then) as tab-separated lines under the heading\n"
    "                          m SSE s R^2 R^2 adj AICc BIC RMSE LOO p(top)\n"
    "                        (R^2 adj the adjusted R^2, AICc and BIC as R's for a\n"
    "                        linear model, RMSE LOO the root mean square of the\n"
    "                        leave-one-out residuals, p(top) the p value of the\n"
    "                        partial F test of the highest term), numbers in the\n"
    "                        result's number text, \"-\" for a figure that does not\n"
    "                        exist; then \"suggested = M\", the suggested degree (the\n"
    "                        smallest AICc, or a lower degree within 2 of it), \"-\"\n"
    "                        when there is none. Why rows have no figures goes to\n"
    "                        standard error. The argument after --degrees is MAX\n"
    "                        when it is a whole number and another follows it\n"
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
    "  4 singular system           5 arithmetic error  6 out of memory\n"
    "The lines of --stats, --intervals, --predict, --inverse and --formula come\n"
    "in that order after the text and before the series.\n";

struct Options {
    bool seriesLayout = true;
    char separator = '.';
    bool printSeries = false;
    bool accurate = false;
    bool printStats = false;
    bool printIntervals = false;
    double level = fit::kDefaultConfidenceLevel;
    std::vector<double> predictAt;
    std::vector<double> inverseOf;
    std::optional<fit::FormulaKind> formula;
    bool printVersion = false;
    std::string degree;
    std::string file;
    // --degrees: the table of candidate degrees, up to the degree in
    // `maxDegreeText` (empty: the default bound).
    bool degrees = false;
    std::string maxDegreeText;
};

// A number given on the command line, in the separator in force or with a
// point; nothing when it is no number or lies beyond the double range.
std::optional<double> ArgumentNumber(const std::string& text, char separator) {
    if (const auto value = TextToNumber(text, separator)) return value;
    return TextToNumber(text, '.');
}

// Returns false (after a message) when the arguments are not usable.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
    options.separator = SystemDecimalSeparator();
    std::vector<std::string> positional;
    std::string levelText;
    std::vector<std::string> predictTexts, inverseTexts;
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
        } else if (arg == "--degrees") {
            // MAX is the next argument when it is a number and a file follows it.
            options.degrees = true;
            if (i + 2 < argc && argv[i + 1][0] != '\0' &&
                std::string_view(argv[i + 1]).find_first_not_of("0123456789") == std::string_view::npos)
                options.maxDegreeText = argv[++i];
        } else if (arg == "--intervals") {
            options.printStats = options.printIntervals = true;
        } else if (arg == "--level" && hasValue) {
            levelText = argv[++i];
        } else if (arg == "--predict" && hasValue) {
            predictTexts.emplace_back(argv[++i]);
        } else if (arg == "--inverse" && hasValue) {
            inverseTexts.emplace_back(argv[++i]);
        } else if (arg == "--formula" && hasValue) {
            const std::string_view value = argv[++i];
            if (value == "sheet") options.formula = fit::FormulaKind::Sheet;
            else if (value == "c") options.formula = fit::FormulaKind::C;
            else if (value == "python") options.formula = fit::FormulaKind::Python;
            else {
                std::cerr << "dopas-fit: the formula is sheet, c or python, not \"" << value << "\"\n";
                return false;
            }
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
    if (options.degrees) {
        if (positional.size() != 1 || options.accurate || options.printStats || options.printSeries) {
            std::cerr << "dopas-fit: --degrees takes FILE only, without DEGREE, --accurate, --stats or --series\n";
            return false;
        }
        options.file = positional[0];
        return true;
    }
    if (positional.size() != 2) {
        std::cerr << "dopas-fit: expected DEGREE and FILE\n";
        return false;
    }
    if (options.accurate && options.printSeries) {
        std::cerr << "dopas-fit: --series draws the program's own fit and cannot be used with --accurate\n";
        return false;
    }
    if (!levelText.empty()) {
        const auto level = ArgumentNumber(levelText, options.separator);
        if (!level || !fit::IsConfidenceLevel(*level)) {
            std::cerr << "dopas-fit: the level must be a number between 0 and 1 (such as 0.95), not \"" << levelText
                      << "\"\n";
            return false;
        }
        options.level = *level;
    }
    for (const auto& [texts, values, what] : {std::tuple{&predictTexts, &options.predictAt, "--predict"},
                                              std::tuple{&inverseTexts, &options.inverseOf, "--inverse"}}) {
        for (const std::string& text : *texts) {
            const auto value = ArgumentNumber(text, options.separator);
            if (!value) {
                std::cerr << "dopas-fit: " << what << " needs a number, not \"" << text << "\"\n";
                return false;
            }
            values->push_back(*value);
        }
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

// A label is an integer or empty, so it needs no quoting in CSV.
void PrintSeries(const fit::FitRun& run) {
    std::cout << "series,x,y,label\n";
    const std::pair<fit::Series, const char*> names[] = {
        {fit::Series::Points, "Series1"}, {fit::Series::Curve, "Series2"}, {fit::Series::Deviations, "Series3"}};
    for (const auto& [series, name] : names) {
        std::vector<fit::ChartPoint> points = run.Of(series);
        std::stable_sort(points.begin(), points.end(),
                         [](const fit::ChartPoint& a, const fit::ChartPoint& b) { return a.x < b.x; });
        for (const fit::ChartPoint& p : points)
            std::cout << name << ',' << fit::ShortestText(p.x) << ',' << fit::ShortestText(p.y) << ',' << p.label
                      << '\n';
    }
}

void PrintLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::cout << line << '\n';
}

// What a computation that did not end in a report produced: its lines and,
// on request, its series.
void PrintOutput(const fit::FitRun& run, const Options& options) {
    PrintLines(run.lines);
    if (options.printSeries) PrintSeries(run);
}

// A figure of the statistics in the result's number text; "-" when it does
// not exist (absent or NaN).
std::string FigureText(const std::optional<double>& value, char separator) {
    return value && !std::isnan(*value) ? FloatToStr(*value, separator) : std::string("-");
}

// The statistics of the accurate fit, "-" for a figure that does not exist.
void PrintStats(const fit::AccurateFit& accurate, char separator) {
    std::cout << "R^2 = " << FigureText(accurate.rSquared, separator) << '\n';
    std::cout << "s = " << FigureText(accurate.residualSd, separator) << '\n';
    std::cout << "SSE = " << FigureText(accurate.sse, separator) << '\n';
    for (int k = 0; k <= accurate.degree; ++k) {
        const std::size_t index = static_cast<std::size_t>(k);
        const std::optional<double> standardError =
            index < accurate.standardErrors.size() ? std::optional(accurate.standardErrors[index]) : std::nullopt;
        std::cout << "SE(x^" << IntToStr(accurate.degree - k) << ") = " << FigureText(standardError, separator)
                  << '\n';
    }
}

std::string IntervalText(const std::optional<fit::Interval>& interval, char separator) {
    if (!interval) return "[-; -]";
    return "[" + FloatToStr(interval->lower, separator) + "; " + FloatToStr(interval->upper, separator) + "]";
}

// The lines of --intervals, --predict, --inverse and --formula, in that order.
void PrintInference(const fit::AccurateFit& accurate, const Options& options) {
    const char separator = options.separator;
    if (options.printIntervals) {
        const fit::FitInference inference = fit::Infer(accurate, options.level);
        std::cout << "R^2 adj = " << FigureText(inference.adjustedRSquared, separator) << '\n';
        std::cout << "F = " << FigureText(inference.f, separator) << '\n';
        std::cout << "p(F) = " << FigureText(inference.pF, separator) << '\n';
        std::cout << "AIC = " << FigureText(inference.aic, separator) << '\n';
        std::cout << "BIC = " << FigureText(inference.bic, separator) << '\n';
        for (int k = 0; k <= accurate.degree; ++k) {
            const std::size_t index = static_cast<std::size_t>(k);
            const fit::CoefficientInference c =
                index < inference.coefficients.size() ? inference.coefficients[index] : fit::CoefficientInference{};
            const std::string power = IntToStr(accurate.degree - k);
            std::cout << "CI(x^" << power << ") = " << IntervalText(c.interval, separator) << '\n';
            std::cout << "t(x^" << power << ") = " << FigureText(c.t, separator) << '\n';
            std::cout << "p(x^" << power << ") = " << FigureText(c.p, separator) << '\n';
        }
        if (inference.noIntervals)
            std::cerr << "dopas-fit: no intervals: " << texts::NoIntervalsText(*inference.noIntervals) << '\n';
    }
    for (const double x : options.predictAt) {
        const fit::Prediction prediction = fit::Predict(accurate, options.level, x);
        std::cout << "x = " << FloatToStr(x, separator) << '\n';
        // Without a model the value is NaN, which shows as "-".
        std::cout << "P(x) = " << FigureText(prediction.value, separator) << '\n';
        std::cout << "CI = " << IntervalText(prediction.confidence, separator) << '\n';
        std::cout << "PI = " << IntervalText(prediction.prediction, separator) << '\n';
    }
    for (const double y : options.inverseOf) {
        std::cout << "y = " << FloatToStr(y, separator) << '\n';
        const std::vector<fit::InverseSolution> solutions = fit::Inverse(accurate, options.level, y);
        if (solutions.empty()) std::cout << "x = -\n";
        for (const fit::InverseSolution& solution : solutions) {
            std::cout << "x = " << FloatToStr(solution.x, separator) << '\n';
            std::cout << "PI x = [" << FigureText(solution.lower, separator) << "; "
                      << FigureText(solution.upper, separator) << "]\n";
        }
    }
    if (options.formula)
        std::cout << fit::FormulaText(accurate, *options.formula, separator).value_or("-") << '\n';
}

// The result text of the accurate fit, through the writer of the program's
// own report: the coefficients, then the deviations P(x) - y of largest and
// smallest magnitude, chosen as the program chooses them (on equal
// magnitudes the later point wins). The deviations are the fit's residuals
// from its orthonormal basis: the coefficients rounded to double cannot
// reproduce the curve where the data's x lie far from 0 or the degree is
// high. Returns false, with nothing written, when the points determine no
// unique polynomial. Throws EOverflow when a coefficient lies beyond the
// double range.
bool AccurateReport(const fit::AccurateFit& accurate, char separator, std::vector<std::string>& lines) {
    if (accurate.status == fit::AccurateFitStatus::RankDeficient) return false;
    if (accurate.status == fit::AccurateFitStatus::OutOfRange) throw EOverflow();
    const int m = accurate.degree;
    fit::ReportWriter report(lines, separator);
    report.Heading(m);
    for (int k = 0; k <= m; ++k) report.Coefficient(m - k, accurate.coefficients[static_cast<std::size_t>(k)]);
    fit::DeviationExtremes extremes;
    for (double residual : accurate.Residuals()) extremes.Add(0.0 - residual);  // +0 for a zero residual
    report.Extremes(extremes);
    return true;
}

// The line on standard error after the program's own fit: the points fix no
// unique polynomial of the degree, or the report is materially wrong;
// nothing when it is sound.
std::optional<std::string> TrustLine(const fit::Points& points, const std::vector<double>& reported,
                                     const fit::AccurateFit& accurate) {
    const bool reliable = fit::JudgeReport(points, reported, accurate).reliable;
    return texts::TrustWarning(accurate, reliable, texts::kUnreliableWarningCommandLine);
}

// --degrees: the table of candidate degrees as tab-separated lines, then the
// suggested degree; on standard error why rows have no figures.
int PrintDegreeTable(const Options& options, const std::vector<std::string>& xs, const std::vector<std::string>& ys) {
    const int pointCount = static_cast<int>(xs.size());
    int maxDegree = fit::DefaultMaxDegree(pointCount);
    if (!options.maxDegreeText.empty()) {
        maxDegree = ParseDegree(options.maxDegreeText, pointCount + 1);
        if (maxDegree == 0 || maxDegree > fit::HighestMaxDegree(pointCount)) {
            std::cerr << "dopas-fit: the highest degree of the table must be a whole number from 1 to "
                      << fit::HighestMaxDegree(pointCount) << " (the file holds " << pointCount << " points), not \""
                      << options.maxDegreeText << "\"\n";
            return kUsage;
        }
    }
    const fit::DegreeTable table = fit::BuildDegreeTable({fit::ReadPoints(xs, ys, options.separator), maxDegree});
    const auto text = [&options](const std::optional<double>& value) {
        return value ? FloatToStr(*value, options.separator) : std::string("-");
    };
    std::cout << "m\tSSE\ts\tR^2\tR^2 adj\tAICc\tBIC\tRMSE LOO\tp(top)\n";
    // One line for each run of rows without figures for the same reason.
    std::optional<fit::DegreeMissing> previous;
    for (const fit::DegreeRow& row : table.rows) {
        std::cout << row.degree;
        for (const auto& value : {row.sse, row.s, row.rSquared, row.adjustedRSquared, row.aicc, row.bic, row.looRmse,
                                  row.topP})
            std::cout << '\t' << text(value);
        std::cout << '\n';
        const std::string remark = texts::RowRemark(table, row);
        if (row.missing != fit::DegreeMissing::None && row.missing != previous)
            std::cerr << "Uwaga: stopień " << row.degree << (row.degree < table.maxDegree ? " i wyższe" : "") << ": "
                      << remark << '\n';
        previous = row.missing;
    }
    if (table.constantY || !table.suggested)
        std::cerr << "Uwaga: " << texts::SuggestionText(table, options.separator) << '\n';
    std::cout << "suggested = " << (table.suggested ? IntToStr(*table.suggested) : std::string("-")) << '\n';
    return kSuccess;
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

int Run(const Options& options) {
    io::PointFileContents contents = ReadData(options);
    if (contents.lineCount < 4) {
        std::cerr << "dopas-fit: " << (options.file == "-" ? kStandardInput : options.file) << " holds "
                  << contents.lineCount << " lines; a data file needs at least 4 (two points)\n";
        return kFileError;
    }

    // Only the texts change: the counts of lines and points stay those of the file.
    const io::Replacement replacement = io::ReplaceNonNumbers(contents, options.seriesLayout, options.separator);
    if (replacement.count > 0)
        std::cerr << texts::ReplacedValuesText(replacement.count, replacement.firstLine) << '\n';
    const std::vector<std::string>& xs = contents.xTexts;
    const std::vector<std::string>& ys = contents.yTexts;
    if (contents.pointsInFile > io::kMaxPoints)
        std::cerr << "dopas-fit: the file holds " << contents.pointsInFile << " points; the first "
                  << io::kMaxPoints << " were read and the rest left out\n";

    // What the computation made before an arithmetic error (nothing when
    // the error comes from the table or the accurate report).
    fit::FitRun run;
    try {
        // A value beyond the double range ends the table as it ends a fit.
        if (options.degrees) return PrintDegreeTable(options, xs, ys);
        const int pointCount = static_cast<int>(xs.size());
        const int degree = ParseDegree(options.degree, pointCount);
        if (degree == 0) {
            std::cerr << "dopas-fit: the degree must be a whole number from 1 to " << pointCount - 1
                      << " (the file holds " << pointCount << " points), not \"" << options.degree << "\"\n";
            return kUsage;
        }

        // The window's check of the cells; every value read above passes it.
        if (const auto invalid = fit::FindInvalidCell(xs, ys, options.separator)) {
            std::cerr << (*invalid == fit::CellKind::X ? fit::kInvalidNumberX : fit::kInvalidNumberY) << '\n';
            return kInvalidNumber;
        }

        if (options.accurate) {
            const fit::AccurateFit accurate = fit::FitAccurately({fit::ReadPoints(xs, ys, options.separator), degree});
            if (!AccurateReport(accurate, options.separator, run.lines)) {
                std::cerr << fit::kSingularMessage << '\n';
                if (accurate.TooFewDistinctX())
                    std::cerr << texts::NotUniqueWarning(accurate.distinctX, accurate.parameters) << '\n';
                return kSingular;
            }
            PrintOutput(run, options);
            if (options.printStats) PrintStats(accurate, options.separator);
            PrintInference(accurate, options);
            return kSuccess;
        }

        run = fit::RunFit(xs, ys, degree, options.separator);
        if (run.outcome == fit::FitOutcome::Error) std::rethrow_exception(run.error);
        if (run.outcome == fit::FitOutcome::Singular) {
            PrintOutput(run, options);
            std::cerr << fit::kSingularMessage << '\n';
            return kSingular;
        }
        PrintLines(run.lines);
        // The accurate fit of the points exactly as the computation read
        // them, for the statistics and to judge the report's coefficients.
        const fit::AccurateFit accurate = fit::FitAccurately(run.Request());
        if (options.printStats) PrintStats(accurate, options.separator);
        PrintInference(accurate, options);
        if (options.printSeries) PrintSeries(run);
        if (const auto warning = TrustLine(run.points, run.coefficients, accurate)) std::cerr << *warning << '\n';
        return kSuccess;
    } catch (const EMathError& error) {
        PrintOutput(run, options);
        std::cerr << ErrorReportText(error) << '\n';
        return kArithmeticError;
    } catch (const EOutOfMemory& error) {
        PrintOutput(run, options);
        std::cerr << ErrorReportText(error) << '\n';
        return kOutOfMemory;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A temporary copy past the file-size limit fails with its message.
    // Nothing of the save journal is read, restored or removed here: what
    // becomes of a save cut short is the user's choice, in the window.
    PrepareSaves();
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
    } catch (const io::ETemporaryCopyError& error) {
        std::cerr << ErrorReportText(error) << '\n';
        return kFileError;
    } catch (const std::bad_alloc& error) {
        std::cerr << ErrorReportText(error) << '\n';
        return kOutOfMemory;
    }
}
