// The engine against the literal reference on seeded random inputs: the
// same lines, the same series points (bit for bit), the same range, and
// the same outcome or error at the same point of the output.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <typeinfo>

#include "FitRunChecks.h"
#include "fit/Fit.h"
#include "reference/ReferenceFit.h"

using namespace dopas::fit;

namespace {

// One generated case, kept as the texts typed so that both implementations parse the same
// characters, including blanks, exponent letters and the separator.
struct Input {
    std::vector<std::string> xs, ys;
    int degree = 1;
    char sep = '.';
};

// The outcome is a string so the two runs compare with one ==. For an error it is the exception's
// type name, so two different error types count as a mismatch.
struct Result {
    std::string outcome;  // "success", "singular" or the error's type
    FitRun run;
};

using Implementation = FitRun (*)(const std::vector<std::string>&, const std::vector<std::string>&, int, char);

Result RunWith(Implementation implementation, const Input& in) {
    Result r;
    r.run = implementation(in.xs, in.ys, in.degree, in.sep);
    switch (r.run.outcome) {
        case FitOutcome::Success: r.outcome = "success"; break;
        case FitOutcome::Singular: r.outcome = "singular"; break;
        case FitOutcome::Error:
            try {
                // The stored exception is rethrown and caught by reference, so typeid names its
                // most derived type rather than std::exception.
                std::rethrow_exception(r.run.error);
            } catch (const std::exception& e) {
                r.outcome = typeid(e).name();
            }
            break;
    }
    return r;
}

// Every draw comes from the one engine in a fixed order, so the seed fixes every case. Adding or
// moving a draw in Next changes all later cases and the case numbers that failures report.
class InputGenerator {
public:
    explicit InputGenerator(std::uint64_t seed) : rng_(seed) {}

    Input Next() {
        Input in;
        in.sep = Chance(0.5) ? '.' : ',';
        const double sizeRoll = Uniform(0, 1);
        // About one case in 200 takes 150 to 220 points; the rest take 2 to 60.
        const int n = sizeRoll < 0.995 ? Int(2, 60) : Int(150, 220);
        const double degreeRoll = Uniform(0, 1);
        // 15% of cases interpolate at degree n - 1, and 5% sit at n - 2 when n > 2. Otherwise the
        // degree is 1 to min(40, n - 1), a valid range since n is at least 2.
        if (degreeRoll < 0.15)
            in.degree = n - 1;
        else if (degreeRoll < 0.2 && n > 2)
            in.degree = n - 2;
        else
            in.degree = Int(1, std::min(40, n - 1));

        const int xMode = Int(0, 6);
        const int yMode = Int(0, 3);
        // Used only by mode 3. It puts x between 1e-3 and 1e17 plus steps of 0.25; near the top,
        // the steps fall below the spacing of doubles and x values coincide.
        const double base = std::pow(10.0, Uniform(-3, 17));
        for (int i = 0; i < n; ++i) {
            double x = 0;
            switch (xMode) {
                case 0: x = Int(-10, 10); break;                          // small integers, many equal
                case 1: x = Uniform(-1, 1); break;
                case 2: x = Signed(std::pow(10.0, Uniform(-300, 300))); break;  // overflows often
                case 3: x = base + Int(0, 12) * 0.25; break;              // large against their range
                // Repeats an earlier x by parsing its text back. The separator swap and the "-0"
                // and out-of-range texts come after this loop, so stod only sees the '.' form that
                // Text wrote.
                case 4: x = i == 0 || Chance(0.3) ? Uniform(-5, 5) : std::stod(in.xs[Int(0, i - 1)]); break;
                case 5: x = 1.5; break;                                   // all at one x
                case 6: x = -1 + 2.0 * i / (n - 1); break;                // evenly spaced
            }
            double y = 0;
            switch (yMode) {
                case 0: y = Int(-20, 20); break;
                case 1: y = Uniform(-1e3, 1e3); break;
                case 2: y = Signed(std::pow(10.0, Uniform(-10, 308))); break;
                case 3: y = (i % 2 ? -1 : 1) * std::pow(10.0, Uniform(280, 307)); break;  // wild curves
            }
            in.xs.push_back(Text(x));
            in.ys.push_back(Text(y));
        }
        // Now and then a negative zero or a number beyond the double range.
        if (Chance(0.1)) in.xs[Int(0, n - 1)] = "-0";
        if (Chance(0.03)) (Chance(0.5) ? in.xs : in.ys)[Int(0, n - 1)] = Chance(0.5) ? "1E400" : "-2e+999";
        // Runs last, after every text that is parsed back, and turns the decimal point into the
        // case's separator. Exponent-only texts have no point and stay as they are.
        for (auto* texts : {&in.xs, &in.ys})
            for (std::string& t : *texts)
                for (char& c : t)
                    if (c == '.') c = in.sep;
        return in;
    }

private:
    // The shortest round-trip text, sometimes in exponent form and with blanks around.
    std::string Text(double v) {
        char buffer[64];
        const auto format = Chance(0.3) ? std::chars_format::scientific : std::chars_format::general;
        // to_chars without a precision writes the shortest text that reads back to v; 64
        // characters hold any double in either format.
        std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, v, format).ptr);
        if (Chance(0.2))
            for (char& c : text)
                if (c == 'e') c = 'E';
        if (Chance(0.05)) text = " " + text + " ";
        return text;
    }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Signed(double v) { return Chance(0.5) ? -v : v; }

    std::mt19937_64 rng_;
};

std::string Describe(const Input& in) {
    std::ostringstream out;
    out << "degree " << in.degree << ", separator '" << in.sep << "', points:";
    for (std::size_t i = 0; i < in.xs.size(); ++i) out << " (" << in.xs[i] << "; " << in.ys[i] << ")";
    return out.str();
}

// Compares bit patterns, so -0 differs from 0 and two NaNs with the same bits are equal, unlike
// ==.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST(FitEquivalence, EngineMatchesTheLiteralOrderOnRandomInputs) {
    // With a fixed seed, a mismatch reported as "case c" comes back on every run.
    InputGenerator generator(20261211);
    std::map<std::string, int> seen;  // kinds of outcome met, to show the inputs reach them all
    int failures = 0;
    for (int c = 0; c < 3000 && failures < 5; ++c) {
        const Input in = generator.Next();
        const Result engine = RunWith(&dopas::fit::RunFit, in);
        const Result literal = RunWith(&reference::RunFit, in);

        const FitRun& e = engine.run;
        const FitRun& l = literal.run;
        // Sizes are compared first because the three-iterator std::equal reads as many elements of
        // l as e has. series uses the bitwise ChartPoint == from FitRunChecks.h.
        const bool same = engine.outcome == literal.outcome && e.lines == l.lines && e.series == l.series &&
                          e.points.x.size() == l.points.x.size() && e.coefficients.size() == l.coefficients.size() &&
                          std::equal(e.points.x.begin(), e.points.x.end(), l.points.x.begin(), SameBits) &&
                          std::equal(e.points.y.begin(), e.points.y.end(), l.points.y.begin(), SameBits) &&
                          std::equal(e.coefficients.begin(), e.coefficients.end(), l.coefficients.begin(),
                                     SameBits) &&
                          SameBits(e.range.minX, l.range.minX) && SameBits(e.range.maxX, l.range.maxX) &&
                          SameBits(e.range.step, l.range.step);
        if (!same) {
            ++failures;
            ADD_FAILURE() << "case " << c << ": engine " << engine.outcome << " with " << OutputCount(e)
                          << " outputs, reference " << literal.outcome << " with " << OutputCount(l)
                          << " outputs; " << Describe(in);
        }
        const bool anyLine = !literal.run.lines.empty();
        // Kinds follow the reference's outcome. An error is split by whether any report line, the
        // header first, was written before it.
        std::string kind = literal.outcome;
        if (kind != "success" && kind != "singular")
            kind = anyLine ? "error after the header" : "error before any line";
        ++seen[kind];
        if (kind == "success" && literal.run.Of(Series::Curve).size() == 1) ++seen["curve of one sample"];
    }
    // Each kind must be met at least once, so a generator change that stops reaching a path shows
    // up as a failure.
    for (const char* kind :
         {"success", "singular", "error before any line", "error after the header", "curve of one sample"})
        EXPECT_GT(seen[kind], 0) << "no input reached: " << kind;
    // The counts go into the test's recorded properties, which appear in gtest's XML report.
    for (const auto& [kind, count] : seen) RecordProperty(kind, count);
}

}  // namespace
