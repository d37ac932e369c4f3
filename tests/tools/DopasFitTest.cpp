// dopas-fit end to end: the built command run on small files.

#include <gtest/gtest.h>

#include "fit/DegreeTableFixture.h"
#include "fit/IntervalsFixture.h"
#include "fit/ResidualsFixture.h"
#include "support/KilledRewrite.h"
#include "support/NistSet.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class DopasFit : public testing::Test {
protected:
    // A data file of these lines, each ended by CR LF.
    std::string File(const std::string& name, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        return dir_.Write(name, bytes);
    }

    // Runs the command with these arguments (and environment assignments in
    // front), after the shell text `before` (a pipe into it, a change of folder).
    Outcome Run(const std::string& arguments, const std::string& environment = "LC_ALL=C.UTF-8",
                const std::string& before = "") {
        const std::string errFile = dir_.File("stderr");
        const std::string command = before + "env " + environment + " '" DOPAS_FIT_COMMAND "' " + arguments + " 2>'" +
                                    errFile + "'";
        Outcome outcome;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return outcome;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
        const int status = ::pclose(pipe);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.err = TempDir::Read(errFile);
        return outcome;
    }

    TempDir dir_;
};

const std::vector<std::string> kExampleSeries = {"0", "1", "2", "3", "1", "2", "2", "4"};
const std::vector<std::string> kExampleText = {"Q[1](x) = ", "(0.9) * x^1", "(0.9) * x^0",
                                               "Max odchyłka wynosi : 0.7", "Min odchyłka wynosi : -0.1"};

TEST_F(DopasFit, PrintsTheResultTextInEitherLayout) {
    const Outcome bundled = Run("--separator . 1 '" DOPAS_EXAMPLE_FILE "'");
    EXPECT_EQ(bundled.exitCode, 0);
    EXPECT_EQ(Lines(bundled.out), kExampleText);
    EXPECT_EQ(bundled.err, "");

    const std::string alternating = File("alternating.txt", {"0", "1", "1", "2", "2", "2", "3", "4"});
    const Outcome alt = Run("--layout alternating --separator . 1 " + alternating);
    EXPECT_EQ(alt.exitCode, 0);
    EXPECT_EQ(Lines(alt.out), kExampleText);
}

// dopas-fit reads, writes and removes nothing of the save journal: the
// record of a rewrite cut short, and the torn file itself, stay as they are
// whatever the command does, even when it reads that very file.
TEST_F(DopasFit, LeavesTheSaveJournalAlone) {
    const TempDir state;
    const ScopedEnv stateHome("XDG_STATE_HOME", state.Path().c_str());
    std::string previous, replacement;
    for (int i = 0; i < 20000; ++i) previous += std::to_string(i % 7) + "\r\n";
    for (int i = 0; i < 200000; ++i) replacement += std::to_string(i % 5) + ".5\r\n";
    const std::string data = dir_.File("data.txt");
    const auto record = dopas::test::KilledRewrite(data, dir_.File("second-name.txt"), previous, replacement);
    ASSERT_TRUE(record) << "no kill caught a rewrite in place";
    const std::string torn = replacement.substr(0, 3000) + previous.substr(3000);
    dopas::test::WriteInPlace(data, torn);
    const std::string kept = TempDir::Read(*record);
    const std::string environment = "LC_ALL=C.UTF-8 XDG_STATE_HOME='" + state.Path() + "'";
    for (const std::string& arguments :
         std::vector<std::string>{"--version", "--separator . 1 " + data, "--accurate 2 " + data, "1 -"}) {
        SCOPED_TRACE(arguments);
        Run(arguments, environment, "printf '1\\n2\\n3\\n4\\n' | ");
        EXPECT_EQ(TempDir::Read(data), torn);
        EXPECT_EQ(TempDir::Read(*record), kept);
        EXPECT_EQ(EntriesOf(dopas::SaveJournalFolder()), std::vector<std::string>{fs::path(*record).filename()});
    }
}

TEST_F(DopasFit, SeparatorFromTheOptionOrTheLocale) {
    const std::vector<std::string> commaText = {"Q[1](x) = ", "(0,9) * x^1", "(0,9) * x^0",
                                                "Max odchyłka wynosi : 0,7", "Min odchyłka wynosi : -0,1"};
    const std::string file = File("series.txt", kExampleSeries);
    EXPECT_EQ(Lines(Run("--separator , 1 " + file).out), commaText);
    EXPECT_EQ(Lines(Run("1 " + file, "LC_ALL=pl_PL.UTF-8").out), commaText);
    EXPECT_EQ(Lines(Run("1 " + file, "LC_ALL=C.UTF-8").out), kExampleText);

    // Values are read with the separator in force: "0,5" is a number only with a comma.
    const std::string half = File("half.txt", {"0", "0,5", "1", "2"});
    EXPECT_EQ(Lines(Run("--separator , 1 " + half).out), (std::vector<std::string>{
                                                             "Q[1](x) = ", "(2) * x^1", "(1) * x^0",
                                                             "Max odchyłka wynosi : 0", "Min odchyłka wynosi : 0"}));
    EXPECT_EQ(Run("--separator . 1 " + half).exitCode, 4);  // "0,5" becomes 0: both points at x = 0
}

TEST_F(DopasFit, SeriesAsCsvAfterTheText) {
    const Outcome run = Run("--series --separator , 1 " + File("series.txt", kExampleSeries));
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u + 1u + 4u + 102u + 4u);
    EXPECT_EQ(lines[4], "Min odchyłka wynosi : -0,1");
    EXPECT_EQ(lines[5], "series,x,y,label");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 10),
              (std::vector<std::string>{"Series1,0,1,0", "Series1,1,2,1", "Series1,2,2,2", "Series1,3,4,3"}));
    EXPECT_EQ(lines[10], "Series2,0,0.9,");
    EXPECT_EQ(lines[11].rfind("Series2,0.03,", 0), 0u) << lines[11];
    EXPECT_EQ(lines[112].rfind("Series3,0,", 0), 0u) << lines[112];
    EXPECT_EQ(lines[114].rfind("Series3,2,0.7", 0), 0u) << lines[114];
}

TEST_F(DopasFit, ANonNumberCountsAsZero) {
    const Outcome run = Run("--separator . 1 " + File("text.txt", {"0", "1", "abc", ""}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"Q[1](x) = ", "(0) * x^1", "(0) * x^0",
                                                         "Max odchyłka wynosi : 0", "Min odchyłka wynosi : 0"}));
    EXPECT_EQ(run.err, "2 wartości z pliku nie były liczbami i zostały zastąpione przez 0.\n"
                       "Pierwsza z nich jest w wierszu 3 pliku.\n");
}

// The notice of the window's load, on standard error: the count of values
// replaced by 0 and the file line of the first, in either layout.
TEST_F(DopasFit, TellsHowManyValuesWereReplacedAndWhereTheFirstIs) {
    const struct {
        std::string layout;
        std::vector<std::string> lines;
        std::string err;
    } cases[] = {
        {"alternating", {"0", "1", "1", "2", "2", "x", "3", "4"},
         "1 wartość z pliku nie była liczbą i została zastąpiona przez 0 (wiersz 6 pliku).\n"},
        // 5 lines: the y values start at line 3; the fifth line is not read.
        {"series", {"0", "1", "2", "a", "b"},
         "1 wartość z pliku nie była liczbą i została zastąpiona przez 0 (wiersz 4 pliku).\n"},
        {"series", {"0", "a", "1", "b", "c", "d", "e", "1", "2", "3", "4", "5", "6", "7"},
         "5 wartości z pliku nie było liczbami i zostało zastąpionych przez 0.\n"
         "Pierwsza z nich jest w wierszu 2 pliku.\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Run("--separator . --layout " + c.layout + " 1 " + File("data.txt", c.lines));
        EXPECT_EQ(run.err, c.err) << c.layout;
    }
}

// Standard input and pipes are read once: "-", /dev/stdin from a pipe, and
// a named pipe give the same result as the file itself.
TEST_F(DopasFit, ReadsStandardInputAndPipes) {
    const std::string file = File("series.txt", kExampleSeries);
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string arguments, before;
    } cases[] = {
        {"1 -", "cat '" + file + "' | "},
        {"1 /dev/stdin", "cat '" + file + "' | "},
        {"1 - <'" + file + "'", ""},
        {"1 '" + fifo + "'", "(timeout 60 cat '" + file + "' >'" + fifo + "' &); "},
    };
    for (const auto& c : cases) {
        // A reader that waits for ever would be stopped after 60 s.
        const Outcome run = Run(c.arguments + " --separator .", "LC_ALL=C.UTF-8 timeout 60", c.before);
        EXPECT_EQ(run.exitCode, 0) << c.arguments << "\n" << run.err;
        EXPECT_EQ(Lines(run.out), kExampleText) << c.arguments;
        EXPECT_EQ(run.err, "") << c.arguments;
    }
    const Outcome shortInput = Run("1 -", "LC_ALL=C.UTF-8", "printf '1\\n2\\n' | ");
    EXPECT_EQ(shortInput.exitCode, 3);
    EXPECT_EQ(shortInput.err, "dopas-fit: standard input holds 2 lines; a data file needs at least 4 (two points)\n");
}

// A pipe is copied into a temporary file in $TMPDIR, or in /tmp where
// $TMPDIR cannot take it (missing, no folder, full). A copy that no folder
// takes, or that would pass the file-size limit, ends with code 3 and a
// message that names the folders, never with a signal.
TEST_F(DopasFit, APipeIsCopiedWhereATemporaryFileCanGo) {
    const std::string pipe = "seq 1 400000 | ";  // 2.7 MB
    const Outcome expected = Run("--separator . 1 -", "LC_ALL=C.UTF-8", pipe);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    const std::string regularFile = File("plain", {"x"});
    std::vector<std::string> unusable = {"/nonexistent/tmp", regularFile};
    std::string fullDisk;
    if (::geteuid() == 0) {
        fullDisk = dir_.File("full");
        fs::create_directory(fullDisk);
        if (::mount("tmpfs", fullDisk.c_str(), "tmpfs", 0, "size=64k") == 0) {
            std::ofstream filler(fullDisk + "/filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
            }
            unusable.push_back(fullDisk);
        } else {
            fullDisk.clear();
        }
    }
    for (const std::string& folder : unusable) {
        const Outcome run = Run("--separator . 1 -", "LC_ALL=C.UTF-8 TMPDIR='" + folder + "'", pipe);
        EXPECT_EQ(run.exitCode, 0) << folder << "\n" << run.err;
        EXPECT_EQ(run.out, expected.out) << folder;
        EXPECT_EQ(run.err, expected.err) << folder;
    }
    if (!fullDisk.empty()) ::umount2(fullDisk.c_str(), MNT_DETACH);

    const std::string limit = "ulimit -f 1000; ";
    const std::string tooLarge = std::strerror(EFBIG);
    const Outcome limited = Run("1 -", "LC_ALL=C.UTF-8 TMPDIR='" + dir_.Path() + "'", limit + pipe);
    EXPECT_EQ(limited.exitCode, 3);
    EXPECT_EQ(limited.err, "Cannot copy \"standard input\" to a temporary file in \"" + dir_.Path() + "\". " +
                               tooLarge + ".\n");
    const Outcome nowhere = Run("1 -", "LC_ALL=C.UTF-8 TMPDIR=/nonexistent/tmp", limit + pipe);
    EXPECT_EQ(nowhere.exitCode, 3);
    EXPECT_EQ(nowhere.err, "Cannot copy \"standard input\" to a temporary file in \"/nonexistent/tmp\" (" +
                               std::string(std::strerror(ENOENT)) + ") or in \"/tmp\". " + tooLarge + ".\n");
}

// "--" ends the options: a file whose name starts with "--" can be read.
TEST_F(DopasFit, TwoDashesEndTheOptions) {
    File("--series", kExampleSeries);
    const Outcome run = Run("--separator . -- 1 --series", "LC_ALL=C.UTF-8", "cd '" + dir_.Path() + "' && ");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), kExampleText);
}

// A file of more than 1000 points: the first 1000 are read, in the series
// layout with the y values from the middle line of the file.
TEST_F(DopasFit, LongFileLoadsItsFirstThousandPoints) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1200; ++i) lines.push_back(std::to_string(i));
    for (int i = 0; i < 1200; ++i) lines.push_back(std::to_string(2 * i + 1));
    const Outcome run = Run("--series --separator . 1 " + File("long.txt", lines));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "dopas-fit: the file holds 1200 points; the first 1000 were read and the rest left out\n");
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[1], "(2) * x^1");
    EXPECT_EQ(out[2], "(1) * x^0");
    EXPECT_EQ(out[5 + 1 + 999], "Series1,999,1999,999");
    EXPECT_EQ(out[5 + 1 + 1000].rfind("Series2,", 0), 0u);
}

TEST_F(DopasFit, RefusalsHaveTheirMessagesAndCodes) {
    const std::string example = File("series.txt", kExampleSeries);
    struct Case {
        std::string arguments;
        int exitCode;
        std::string errStart;
    };
    const Case cases[] = {
        {"", 2, "dopas-fit: expected DEGREE and FILE"},
        {"--layout diagonal 1 " + example, 2, "dopas-fit: unknown layout"},
        {"--separator x 1 " + example, 2, "dopas-fit: the separator is"},
        {"--verbose 1 " + example, 2, "dopas-fit: unknown option"},
        {"0 " + example, 2, "dopas-fit: the degree must be a whole number from 1 to 3"},
        {"4 " + example, 2, "dopas-fit: the degree must be"},
        {"1.5 " + example, 2, "dopas-fit: the degree must be"},
        {"1 " + dir_.File("missing.txt"), 3, "Cannot open file \"" + dir_.File("missing.txt") + "\"."},
        {"1 " + File("short.txt", {"0", "1", "2"}), 3, "dopas-fit: "},
        {"1 " + File("singular.txt", {"0", "0", "5", "7"}), 4,
         "Rząd układu nie jest równy liczbie niewiadomych.\nProszę podać inne punkty do obliczenia funkcji.\n"},
        {"1 " + File("overflow.txt", {"0", "1E200", "0", "0"}), 5, "Floating point overflow.\n"},
        {"1 " + File("beyond.txt", {"0", "1", "0", "1E400"}), 5, "Floating point overflow.\n"},
        {"--accurate 1 " + File("singular.txt", {"0", "0", "5", "7"}), 4,
         "Rząd układu nie jest równy liczbie niewiadomych.\nProszę podać inne punkty do obliczenia funkcji.\n"},
        {"--accurate 1 " + File("beyond.txt", {"0", "1", "0", "1E400"}), 5, "Floating point overflow.\n"},
        {"--degrees " + File("beyond.txt", {"0", "1", "0", "1E400"}), 5, "Floating point overflow.\n"},
        // x^2 beyond the double range: no coefficients to write.
        {"--accurate 2 " + File("huge.txt", {"1E200", "2E200", "3E200", "1", "2", "3"}), 5,
         "Floating point overflow.\n"},
        {"--accurate --series 1 " + example, 2, "dopas-fit: --series draws the program's own fit"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run("--separator . " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    EXPECT_NE(Run("1 " + File("short.txt", {"0", "1", "2"})).err.find("at least 4"), std::string::npos);
}

TEST_F(DopasFit, HelpExplainsTheCommand) {
    const Outcome run = Run("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("usage: dopas-fit", 0), 0u);
    for (const char* topic : {"--layout", "--separator", "--series", "--accurate", "--stats", "SE(x^k) = v", "Uwaga:",
                              "1000", "4 singular system",
                              "\"-\" is standard input", "\"--\" ends the options"})
        EXPECT_NE(run.out.find(topic), std::string::npos) << topic;
}

// The number after "name = " (or in "(c) * x^k"), written with either separator.
double Number(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    double value = NAN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) ADD_FAILURE() << "not a number: " << text;
    return value;
}
double After(const std::string& line, const std::string& prefix) {
    if (line.rfind(prefix, 0) != 0) {
        ADD_FAILURE() << "\"" << line << "\" does not start with \"" << prefix << "\"";
        return NAN;
    }
    return Number(line.substr(prefix.size()));
}
// The coefficients of a result text, highest power first.
std::vector<long double> Coefficients(const std::vector<std::string>& lines) {
    std::vector<long double> coefficients;
    for (const std::string& line : lines)
        if (line.rfind("(", 0) == 0) coefficients.push_back(Number(line.substr(1, line.find(')') - 1)));
    return coefficients;
}

std::string Shortest(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Calendar years: x = 2000 .. 2020, y the cubic
// 0.5 t^3 - 2 t^2 + 30 t + 1000 (t = x - 2010) plus noise e. The noise is
// a sum of fourth differences (1, -4, 6, -4, 1) / 16, which every cubic is
// orthogonal to over consecutive integers: the least-squares cubic of these
// points is exactly the one they were made from, in powers of x
// 0.5 x^3 - 3017 x^2 + 6068220 x - 4068440000, and its residuals are e.
// Every value is a multiple of 1/16, written and read exactly.
struct CalendarYears {
    std::vector<double> x, y, noise;
    CalendarYears() {
        noise.assign(21, 0.0);
        const double stencil[] = {1, -4, 6, -4, 1};
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 5; ++k) noise[j + k] += ((j * 7) % 5 - 2) / 16.0 * stencil[k];
        for (int i = 0; i <= 20; ++i) {
            const double t = i - 10;
            x.push_back(2000 + i);
            y.push_back(0.5 * t * t * t - 2 * t * t + 30 * t + 1000 + noise[i]);
        }
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (double v : x) lines.push_back(Shortest(v));
        for (double v : y) lines.push_back(Shortest(v));
        return lines;
    }
    long double Sse(const std::vector<long double>& coefficients) const {
        long double sse = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            long double p = 0;
            for (long double c : coefficients) p = p * x[i] + c;
            sse += (p - y[i]) * (p - y[i]);
        }
        return sse;
    }
};

// NIST StRD "Filip" (degree 10) in the series layout, with its certified
// coefficients (x^0 first).
struct Filip {
    std::vector<std::string> lines;
    std::vector<double> certified;
    Filip() {
        const fs::path nist = fs::path(DOPAS_EXAMPLE_FILE).parent_path().parent_path() / "tests/fixtures/nist";
        const NistTexts texts = LoadNistTexts(nist.string(), "Filip");
        lines = texts.x;
        lines.insert(lines.end(), texts.y.begin(), texts.y.end());
        for (const std::string& v : texts.certified) certified.push_back(std::stod(v));
    }
};

TEST_F(DopasFit, WarnsOnStandardErrorWhenTheResultIsUnreliable) {
    const Filip filip;
    ASSERT_EQ(filip.lines.size(), 2u * 82u);
    const struct {
        const char* what;
        std::string arguments;
        bool warns;
    } cases[] = {
        {"bundled example", "1 '" DOPAS_EXAMPLE_FILE "'", false},
        {"calendar years", "3 " + File("years.txt", CalendarYears().Lines()), true},
        {"NIST Filip", "10 " + File("filip.txt", filip.lines), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = Run("--separator . " + c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Lines(run.out).front().rfind("Q[", 0), 0u);
        if (c.warns) {
            ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
            EXPECT_EQ(run.err.rfind("Uwaga:", 0), 0u) << run.err;
            EXPECT_NE(run.err.find("--accurate"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        // The accurate text needs no warning.
        const Outcome accurate = Run("--separator . --accurate " + c.arguments);
        EXPECT_EQ(accurate.exitCode, 0);
        EXPECT_EQ(accurate.err, "");
    }
}

TEST_F(DopasFit, AccurateTextGivesTheLeastSquaresPolynomial) {
    const CalendarYears years;
    const std::string file = File("years.txt", years.Lines());
    const Outcome run = Run("--separator . --accurate --stats 3 " + file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 7u + 3u + 4u);

    // The deviations P(x) - y are -e; the largest and smallest by magnitude,
    // the later point winning a tie.
    double largest = 0, smallest = 0;
    for (std::size_t i = 0; i < years.noise.size(); ++i) {
        const double d = 0.0 - years.noise[i];
        if (i == 0) largest = smallest = d;
        if (std::fabs(d) >= std::fabs(largest)) largest = d;
        if (std::fabs(d) <= std::fabs(smallest)) smallest = d;
    }
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{"Q[3](x) = ", "(0.5) * x^3", "(-3017) * x^2", "(6068220) * x^1",
                                        "(-4068440000) * x^0", "Max odchyłka wynosi : " + Shortest(largest),
                                        "Min odchyłka wynosi : " + Shortest(smallest)}));

    long double noiseSse = 0;
    for (double e : years.noise) noiseSse += static_cast<long double>(e) * e;
    const double sse = After(lines[9], "SSE = ");
    EXPECT_NEAR(sse, static_cast<double>(noiseSse), 1e-12 * noiseSse);
    EXPECT_NEAR(After(lines[8], "s = "), std::sqrt(static_cast<double>(noiseSse) / 17), 1e-12);
    // The program's own text of the same points misses by far.
    const long double programSse = years.Sse(Coefficients(Lines(Run("--separator . 3 " + file).out)));
    EXPECT_GT(programSse, 100 * noiseSse);

    // NIST Filip: the certified coefficients of the decimal data, to the
    // digits that the data as doubles keep.
    const Filip filip;
    const std::vector<long double> coefficients =
        Coefficients(Lines(Run("--separator . --accurate 10 " + File("filip.txt", filip.lines)).out));
    ASSERT_EQ(coefficients.size(), 11u);
    for (std::size_t k = 0; k < 11; ++k) {
        const double certified = filip.certified[10 - k];
        EXPECT_NEAR(static_cast<double>(coefficients[k]), certified, 1e-9 * std::fabs(certified)) << "x^" << 10 - k;
    }
}

// --accurate's deviation lines come from the fit's residuals, never from
// its coefficients rounded to double, which miss the curve exactly where
// --accurate is meant to help. Expected values (tests/fit/ResidualsFixture.h)
// by exact rational arithmetic (the first two) and 60-digit arithmetic (the
// third, from tests/fixtures/independent/degree60_residuals.py, run with mpmath).
TEST_F(DopasFit, AccurateDeviationsAreTheResiduals) {
    const fixture::Degree60Set points = fixture::Degree60Points();
    std::vector<std::string> sixty;
    for (double x : points.x) sixty.push_back(Shortest(x));
    for (double y : points.y) sixty.push_back(Shortest(y));
    const auto file = [this](const char* name, std::vector<std::string> x, const std::vector<std::string>& y) {
        x.insert(x.end(), y.begin(), y.end());
        return File(name, x);
    };
    // The deviations P(x) - y are the residuals with their sign turned: the
    // largest at 1e6 + 2, the smallest at either end.
    const struct Case {
        const char* what;
        std::string arguments;
        double largest, smallest, tolerance;
    } cases[] = {
        {"an interpolation at x = 2000", "5 " + file("years.txt", fixture::kYearsX, fixture::kYearsY), 0, 0, 0},
        {"a cubic at x = 1e6", "3 " + file("million.txt", fixture::kMillionX, fixture::kMillionY),
         -fixture::kMillionResiduals[2], -fixture::kMillionResiduals[0], 1e-14},
        {"degree 60 over 1000 points", "60 " + File("sixty.txt", sixty), fixture::kDegree60Largest,
         fixture::kDegree60Smallest, 1e-15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = Lines(Run("--separator . --accurate " + c.arguments).out);
        ASSERT_GE(lines.size(), 2u);
        const double largest = After(lines[lines.size() - 2], "Max odchyłka wynosi : ");
        const double smallest = After(lines[lines.size() - 1], "Min odchyłka wynosi : ");
        EXPECT_NEAR(largest, c.largest, c.tolerance);
        EXPECT_NEAR(smallest, c.smallest, c.tolerance * 1e-3);
    }
}

// Points that fix no unique polynomial: the warning says why (not "badly
// conditioned, use --accurate", which refuses them too), and the least sum
// of squares, which exists, is printed.
TEST_F(DopasFit, TooFewDistinctXAreNamed) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.push_back(std::to_string(i / 4));
    for (int i = 0; i < 20; ++i) lines.push_back(std::to_string(i % 4));
    const std::string file = File("groups.txt", lines);
    const Outcome run = Run("--separator . --stats 5 " + file);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "Uwaga: wielomian nie jest jednoznaczny – liczba różnych wartości x (5) jest mniejsza od "
                       "liczby współczynników (6). Zmniejsz stopień albo dodaj punkty o innych x.\n");
    const std::vector<std::string> out = Lines(run.out);
    EXPECT_NE(std::find(out.begin(), out.end(), "SSE = 25"), out.end()) << run.out;
    EXPECT_NE(std::find(out.begin(), out.end(), "s = -"), out.end()) << run.out;

    const Outcome accurate = Run("--separator . --accurate 5 " + file);
    EXPECT_EQ(accurate.exitCode, 4);
    EXPECT_NE(accurate.err.find("nie jest jednoznaczny"), std::string::npos) << accurate.err;
}

// The statistics follow the text (unchanged), before the series, in the
// separator in force; a figure that does not exist is "-".
TEST_F(DopasFit, StatsFollowTheTextInTheirOrder) {
    const Outcome run = Run("--stats --series 1 " + File("series.txt", kExampleSeries), "LC_ALL=pl_PL.UTF-8");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[1], "(0,9) * x^1");
    EXPECT_EQ(lines[10], "series,x,y,label");
    // The line through (0, 1), (1, 2), (2, 2), (3, 4) by the textbook formulas.
    const double x[] = {0, 1, 2, 3}, y[] = {1, 2, 2, 4};
    long double sxx = 0, sxy = 0, sst = 0;
    for (int i = 0; i < 4; ++i) {
        sxx += (x[i] - 1.5L) * (x[i] - 1.5L);
        sxy += (x[i] - 1.5L) * (y[i] - 2.25L);
        sst += (y[i] - 2.25L) * (y[i] - 2.25L);
    }
    const long double b = sxy / sxx, a = 2.25L - b * 1.5L;
    long double sse = 0;
    for (int i = 0; i < 4; ++i) sse += (y[i] - a - b * x[i]) * (y[i] - a - b * x[i]);
    const long double s = std::sqrt(sse / 2);
    const struct {
        std::string prefix;
        long double expected;
    } figures[] = {{"R^2 = ", 1 - sse / sst},
                   {"s = ", s},
                   {"SSE = ", sse},
                   {"SE(x^1) = ", s / std::sqrt(sxx)},
                   {"SE(x^0) = ", s * std::sqrt(0.25L + 1.5L * 1.5L / sxx)}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NE(lines[5 + i].find(','), std::string::npos) << lines[5 + i];
        EXPECT_NEAR(After(lines[5 + i], figures[i].prefix), static_cast<double>(figures[i].expected),
                    1e-13 * figures[i].expected);
    }

    // A figure that does not exist is "-"; the others are numbers.
    const std::pair<std::vector<std::string>, std::vector<bool>> missing[] = {
        // Two points: no degrees of freedom left.
        {{"0", "1", "1", "3"}, {false, true, false, true, true}},
        // All y equal: R^2 is undefined.
        {{"0", "1", "2", "3", "5", "5", "5", "5"}, {true, false, false, false, false}},
    };
    for (const auto& [data, dashed] : missing) {
        const std::vector<std::string> out = Lines(Run("--separator . --stats 1 " + File("data.txt", data)).out);
        ASSERT_EQ(out.size(), 10u);
        for (std::size_t i = 0; i < 5; ++i) {
            if (dashed[i])
                EXPECT_EQ(out[5 + i], figures[i].prefix + "-");
            else
                EXPECT_TRUE(std::isfinite(After(out[5 + i], figures[i].prefix))) << out[5 + i];
        }
    }
}

// --intervals, --level, --predict, --inverse and --formula on set A of
// the R fixture (degree 2 over x = 1..12), in both separators: the lines in
// their order and their figures against R's.
TEST_F(DopasFit, IntervalsPredictionsInverseAndFormula) {
    std::vector<std::string> data;
    for (double v : fixture::kAX) data.push_back(std::to_string(static_cast<int>(v)));
    for (double v : fixture::kAY) data.push_back(Shortest(v));
    for (const char* separator : {".", ","}) {
        SCOPED_TRACE(separator);
        const std::string sep = separator;
        std::vector<std::string> written = data;
        for (std::string& v : written) std::replace(v.begin(), v.end(), '.', sep[0]);
        const std::string file = File("a.txt", written);
        const Outcome run = Run("--separator " + sep + " --accurate --intervals --level 0" + sep +
                                "9 --predict 6" + sep + "5 --predict 15 --inverse 40 --inverse 500 --formula python 2 " +
                                file);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 6u + 6 + 5 + 9 + 8 + 5 + 1) << run.out;
        std::size_t at = 6;  // after the text
        EXPECT_EQ(lines[at], "R^2 = " + lines[at].substr(6));
        at += 6;  // R^2, s, SSE and three SE
        const double tolerance = 1e-13;
        EXPECT_NEAR(After(lines[at++], "R^2 adj = "), fixture::kAAdjustedRSquared, tolerance);
        EXPECT_NEAR(After(lines[at++], "F = "), fixture::kAF, tolerance * fixture::kAF);
        EXPECT_NEAR(After(lines[at++], "p(F) = "), fixture::kAPF, 1e-10 * fixture::kAPF);
        EXPECT_NEAR(After(lines[at++], "AIC = "), fixture::kAAic, tolerance * std::fabs(fixture::kAAic));
        EXPECT_NEAR(After(lines[at++], "BIC = "), fixture::kABic, tolerance * std::fabs(fixture::kABic));
        const auto bounds = [&](const std::string& line, const std::string& prefix, double lower, double upper) {
            ASSERT_EQ(line.rfind(prefix + "[", 0), 0u) << line;
            ASSERT_EQ(line.back(), ']') << line;
            const std::size_t semicolon = line.find("; ");
            ASSERT_NE(semicolon, std::string::npos) << line;
            // An end can be small beside the estimate and t SE it is made of.
            const double scale = std::max(std::fabs(lower), std::fabs(upper));
            EXPECT_NEAR(Number(line.substr(prefix.size() + 1, semicolon - prefix.size() - 1)), lower, tolerance * scale)
                << line;
            EXPECT_NEAR(Number(line.substr(semicolon + 2, line.size() - semicolon - 3)), upper, tolerance * scale)
                << line;
            EXPECT_NE(line.find(sep), std::string::npos) << line;
        };
        for (int k = 0; k < 3; ++k) {
            const std::string power = std::to_string(2 - k);
            bounds(lines[at++], "CI(x^" + power + ") = ", fixture::kALower90[k], fixture::kAUpper90[k]);
            EXPECT_NEAR(After(lines[at++], "t(x^" + power + ") = "), fixture::kAT[k], tolerance * std::fabs(fixture::kAT[k]));
            EXPECT_NEAR(After(lines[at++], "p(x^" + power + ") = "), fixture::kAP[k], 1e-10 * fixture::kAP[k]);
        }
        const double xs[] = {6.5, 15};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(After(lines[at++], "x = "), xs[i]);
            EXPECT_NEAR(After(lines[at++], "P(x) = "), fixture::kAMean[i + 1], tolerance * fixture::kAMean[i + 1]);
            bounds(lines[at++], "CI = ", fixture::kAConfidenceLower90[i + 1], fixture::kAConfidenceUpper90[i + 1]);
            bounds(lines[at++], "PI = ", fixture::kAPredictionLower90[i + 1], fixture::kAPredictionUpper90[i + 1]);
        }
        // The inverse at 0.9 has no fixture of its own: its root is the
        // fixture's (the level does not move it), and its stretch is narrower
        // than the one at 0.95.
        EXPECT_EQ(lines[at++], "y = 40");
        EXPECT_NEAR(After(lines[at++], "x = "), fixture::kAInverse[0].x[0], 1e-13 * 12);
        const std::string stretch = lines[at++];
        ASSERT_EQ(stretch.rfind("PI x = [", 0), 0u) << stretch;
        const std::size_t semicolon = stretch.find("; ");
        const double lower = Number(stretch.substr(8, semicolon - 8));
        const double upper = Number(stretch.substr(semicolon + 2, stretch.size() - semicolon - 3));
        EXPECT_GT(lower, fixture::kAInverse[0].lower[0]);
        EXPECT_LT(upper, fixture::kAInverse[0].upper[0]);
        EXPECT_LT(lower, fixture::kAInverse[0].x[0]);
        EXPECT_GT(upper, fixture::kAInverse[0].x[0]);
        EXPECT_EQ(lines[at++], "y = 500");
        EXPECT_EQ(lines[at++], "x = -");
        // The formula: Horner form in x, numbers with a point whatever the separator.
        EXPECT_EQ(lines[at].rfind("(", 0), 0u) << lines[at];
        EXPECT_EQ(lines[at].find(','), std::string::npos) << lines[at];
        EXPECT_NE(lines[at].find(") * (x - 6.5) + "), std::string::npos) << lines[at];
    }
    std::vector<std::string> comma = data;
    for (std::string& v : comma) std::replace(v.begin(), v.end(), '.', ',');
    const std::string file = File("a-comma.txt", comma);

    // The sheet formula takes the separator; the level's default is 0.95.
    const Outcome sheet = Run("--separator , --intervals --formula sheet 2 " + file);
    ASSERT_EQ(sheet.exitCode, 0);
    const std::vector<std::string> out = Lines(sheet.out);
    EXPECT_EQ(out.back().rfind("=(", 0), 0u) << out.back();
    EXPECT_NE(out.back().find("*(A1-6,5)+"), std::string::npos) << out.back();
    EXPECT_EQ(out.back().find('.'), std::string::npos) << out.back();
    const auto ci = std::find_if(out.begin(), out.end(), [](const std::string& line) { return line.starts_with("CI(x^0) = ["); });
    ASSERT_NE(ci, out.end()) << sheet.out;
    const std::size_t semicolon = ci->find("; ");
    EXPECT_NEAR(Number(ci->substr(11, semicolon - 11)), fixture::kALower95[2], 1e-13 * fixture::kAUpper95[2]);
    EXPECT_NEAR(Number(ci->substr(semicolon + 2, ci->size() - semicolon - 3)), fixture::kAUpper95[2],
                1e-13 * fixture::kAUpper95[2]);

    const std::string help = Run("--help").out;
    for (const char* topic : {"--intervals", "R^2 adj = v", "CI(x^k) = [lo; hi]", "--level L", "--predict X",
                              "PI = [lo; hi]", "--inverse Y", "PI x = [lo; hi]", "x = -", "--formula sheet|c|python"})
        EXPECT_NE(help.find(topic), std::string::npos) << topic;
}

// What does not exist is "-", with a one-line reason for missing intervals;
// a bad level, x or y or formula is a usage error.
TEST_F(DopasFit, IntervalsThatDoNotExistAndBadArguments) {
    // Two points: no degrees of freedom.
    const Outcome exact = Run("--separator . --intervals --predict 2 --inverse 4.5 1 " + File("two.txt", {"1", "3", "2", "7"}));
    ASSERT_EQ(exact.exitCode, 0) << exact.err;
    const std::vector<std::string> lines = Lines(exact.out);
    const std::vector<std::string> tail(lines.end() - 18, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"R^2 adj = -", "F = -", "p(F) = -", "AIC = -", "BIC = -",
                                              "CI(x^1) = [-; -]", "t(x^1) = -", "p(x^1) = -", "CI(x^0) = [-; -]",
                                              "t(x^0) = -", "p(x^0) = -", "x = 2", "P(x) = 4.5", "CI = [-; -]",
                                              "PI = [-; -]", "y = 4.5", "x = 2", "PI x = [-; -]"}));
    EXPECT_NE(exact.err.find("N = m + 1"), std::string::npos) << exact.err;
    EXPECT_EQ(std::count(exact.err.begin(), exact.err.end(), '\n'), 1) << exact.err;

    // All y equal: R^2 adj and F "-", the rest numbers.
    const std::vector<std::string> flat =
        Lines(Run("--separator . --intervals 1 " + File("flat.txt", {"0", "1", "2", "3", "5", "5", "5", "5"})).out);
    EXPECT_NE(std::find(flat.begin(), flat.end(), "R^2 adj = -"), flat.end());
    EXPECT_NE(std::find(flat.begin(), flat.end(), "F = -"), flat.end());
    EXPECT_NE(std::find(flat.begin(), flat.end(), "CI(x^0) = [5; 5]"), flat.end());

    const std::string example = "'" DOPAS_EXAMPLE_FILE "'";
    for (const char* arguments : {"--level 1", "--level 0", "--level -0.5", "--level abc", "--level 95",
                                  "--predict x", "--inverse 1e400", "--formula excel", "--level"}) {
        const Outcome run = Run(std::string(arguments) + " 1 " + example);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

}  // namespace

// --degrees: the table of candidate degrees as tab-separated lines, in either
// separator, with "-" where a figure does not exist and why on standard
// error. The figures are those of R for these points (tests/fit/DegreeTableFixture.h,
// "repeated x").
TEST_F(DopasFit, DegreeTableAsTabSeparatedLines) {
    std::vector<std::string> values = fixture::kRepeatedX.x;
    values.insert(values.end(), fixture::kRepeatedX.y.begin(), fixture::kRepeatedX.y.end());
    std::vector<std::string> commaValues = values;
    for (std::string& v : commaValues) std::replace(v.begin(), v.end(), '.', ',');
    const std::string pointFile = File("point.txt", values);
    const std::string commaFile = File("comma.txt", commaValues);
    for (const auto& [arguments, environment, separator] :
         {std::tuple<std::string, std::string, char>{"--separator , --degrees 5 ", "LC_ALL=C.UTF-8", ','},
          {"--degrees 5 ", "LC_ALL=pl_PL.UTF-8", ','},
          {"--degrees 5 -- ", "LC_ALL=C.UTF-8", '.'}}) {
        SCOPED_TRACE(arguments + environment);
        const Outcome run = Run(arguments + (separator == ',' ? commaFile : pointFile), environment);
        EXPECT_EQ(run.exitCode, 0);
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[0], "m\tSSE\ts\tR^2\tR^2 adj\tAICc\tBIC\tRMSE LOO\tp(top)");
        for (int m = 1; m <= 3; ++m) {
            std::vector<std::string> fields;
            std::istringstream in(lines[m]);
            for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
            ASSERT_EQ(fields.size(), 9u);
            const fixture::RDegreeRow& row = fixture::kRepeatedX.rows[m - 1];
            const double r[] = {static_cast<double>(row.m), row.sse, row.s,    row.rSquared, row.adjusted,
                                row.aicc,                   row.bic, row.loo, row.p};
            for (std::size_t k = 0; k < 9; ++k) {
                EXPECT_EQ(fields[k].find(separator == ',' ? '.' : ','), std::string::npos) << fields[k];
                EXPECT_NEAR(Number(fields[k]), r[k], 1e-9 * std::fabs(r[k])) << m << " " << k;
            }
        }
        EXPECT_EQ(lines[4], "4\t-\t-\t-\t-\t-\t-\t-\t-");
        EXPECT_EQ(lines[5], "5\t-\t-\t-\t-\t-\t-\t-\t-");
        EXPECT_EQ(lines[6], "suggested = 2");
        EXPECT_EQ(run.err, "Uwaga: stopień 4 i wyższe: za mało różnych x (4) na 5 współczynników\n");
    }

    // Without MAX the window's bound, min(N - 2, 20); constant y: R^2 "-" and degree 1, with the reason.
    const Outcome constant = Run("--separator . --degrees " +
                                 File("constant.txt", {"1", "2", "3", "4", "5", "6", "7", "7", "7", "7", "7", "7"}));
    const std::vector<std::string> lines = Lines(constant.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "1\t0\t0\t-\t-\t-\t-\t0\t-");
    EXPECT_EQ(lines[4].rfind("4\t0\t", 0), 0u);
    EXPECT_EQ(lines[5], "suggested = 1");
    EXPECT_NE(constant.err.find("wszystkie y są równe"), std::string::npos) << constant.err;

    const std::string four = File("four.txt", {"1", "2", "3", "4", "1", "3", "2", "5"});
    for (const auto& [arguments, errStart] : {std::pair<std::string, std::string>{"--degrees 4 " + four,
                                                                                   "dopas-fit: the highest degree of the table must be a whole number from 1 to 3"},
                                              {"--degrees 0 " + four, "dopas-fit: the highest degree"},
                                              {"--degrees --stats " + four, "dopas-fit: --degrees takes FILE only"},
                                              {"--degrees 2 1 " + four, "dopas-fit: --degrees takes FILE only"}}) {
        const Outcome run = Run("--separator . " + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.err.rfind(errStart, 0), 0u) << arguments << "\n" << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_NE(Run("--help").out.find("--degrees [MAX]"), std::string::npos);
}
