// dopas-fit end to end: the built command run on small files.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class DopasFit : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dopas-fit-test-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A data file of these lines, each ended by CR LF.
    std::string File(const std::string& name, const std::vector<std::string>& lines) {
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
        return path.string();
    }

    // Runs the command with these arguments (and environment assignments in
    // front), after the shell text `before` (a pipe into it, a change of folder).
    Outcome Run(const std::string& arguments, const std::string& environment = "LC_ALL=C.UTF-8",
                const std::string& before = "") {
        const fs::path errFile = dir_ / "stderr";
        const std::string command = before + "env " + environment + " '" DOPAS_FIT_COMMAND "' " + arguments + " 2>'" +
                                    errFile.string() + "'";
        Outcome outcome;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return outcome;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
        const int status = ::pclose(pipe);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.err = ReadAll(errFile);
        return outcome;
    }

    fs::path dir_;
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
    const std::string fifo = (dir_ / "fifo").string();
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

// "--" ends the options: a file whose name starts with "--" can be read.
TEST_F(DopasFit, TwoDashesEndTheOptions) {
    File("--series", kExampleSeries);
    const Outcome run = Run("--separator . -- 1 --series", "LC_ALL=C.UTF-8", "cd '" + dir_.string() + "' && ");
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
        {"1 " + (dir_ / "missing.txt").string(), 3, "Cannot open file \"" + (dir_ / "missing.txt").string() + "\"."},
        {"1 " + File("short.txt", {"0", "1", "2"}), 3, "dopas-fit: "},
        {"1 " + File("singular.txt", {"0", "0", "5", "7"}), 4,
         "Rząd układu nie jest równy liczbie niewiadomych.\nProszę podać inne punkty do obliczenia funkcji.\n"},
        {"1 " + File("overflow.txt", {"0", "1E200", "0", "0"}), 5, "Floating point overflow.\n"},
        {"1 " + File("beyond.txt", {"0", "1", "0", "1E400"}), 5, "Floating point overflow.\n"},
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
    for (const char* topic : {"--layout", "--separator", "--series", "1000", "4 singular system",
                              "\"-\" is standard input", "\"--\" ends the options"})
        EXPECT_NE(run.out.find(topic), std::string::npos) << topic;
}

}  // namespace
