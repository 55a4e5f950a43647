/*
 * Tests corbel::parseNanoseconds and ThresholdFile. The duration cases fix the accepted form: a
 * non-negative number, at most one space, then one of the units ns, us, µs, ms or s. Any other
 * form yields nullopt. The file cases fix the line syntax, the defaults kept for settings that are
 * absent, and the exact wording and order of each error.
 */
#include <gtest/gtest.h>

#include "corbel/health/Duration.h"
#include "corbel/health/ThresholdFile.h"

// Thresholds as an operator writes them: durations with their units, and the file that the
// service reads at start, whose errors name their line.

namespace {

TEST(Thresholds, ADurationNeedsItsUnit) {
    const struct {
        const char* text;
        std::optional<double> nanoseconds;
    } cases[] = {
        {"1us", 1e3},
        {"2.5 ms", 2.5e6},
        {"10ns", 10},
        {"1s", 1e9},
        {"0us", 0},
        {"3µs", 3e3},
        {"1", std::nullopt},
        {"us", std::nullopt},
        {"-1us", std::nullopt},
        {"1 h", std::nullopt},
        {"1us ", std::nullopt},
        {"1  us", std::nullopt},
    };
    // Results are compared exactly as optional<double>, so 2.5 ms must come out as 2.5e6.
    for (const auto& test : cases) {
        EXPECT_EQ(corbel::parseNanoseconds(test.text), test.nanoseconds) << test.text;
    }
}

TEST(ThresholdFile, ReadsNameEqualsValueLinesAndNamesTheLineOfEachError) {
    // The text has a comment line, leading blanks, no spaces around "=", a trailing comment, a
    // blank line and a capitalised verdict word.
    const auto file = corbel::ThresholdFile::parse(
        "# a lab with hardware time stamps\nwarn-offset = 10us\n  crit-offset=10us  # tight\n\n"
        "max-steps = 255\nfree-running = Critical\nstate-bound = 1 s\n",
        "t.conf");
    ASSERT_TRUE(file.ok()) << file.errors.front();
    EXPECT_EQ(file.thresholds.warnOffsetNs, 1e4);  // equal to crit-offset: allowed
    EXPECT_EQ(file.thresholds.critOffsetNs, 1e4);
    // warn-delay is not in the text, so it keeps the value of a default Thresholds.
    EXPECT_EQ(file.thresholds.warnDelayNs, corbel::Thresholds{}.warnDelayNs);
    EXPECT_EQ(file.thresholds.maxSteps, 255u);
    EXPECT_EQ(file.thresholds.freeRunning, corbel::Verdict::critical);
    EXPECT_EQ(file.thresholds.stateBoundSeconds, 1);

    const auto wrong = corbel::ThresholdFile::parse(
        "warn-ofset = 1us\nmax-steps = 256\nwarn-delay 1ms\nwarn-offset = 2ms\n"
        "warn-offset = 3ms\nfree-running = unknown\n",
        "t.conf");
    // Parsing continues past each bad line and reports the errors in line order as file:line. The
    // final check compares the settings with each other and carries no line number: it sees the
    // first warn-offset, 2 ms, against the default crit-offset, 1 ms.
    EXPECT_EQ(wrong.errors,
              (std::vector<std::string>{
                  "t.conf:1: unknown setting 'warn-ofset' (there are warn-offset, crit-offset, "
                  "warn-delay, crit-delay, max-steps, state-bound, free-running)",
                  "t.conf:2: max-steps: '256' is not a whole number from 0 to 255",
                  "t.conf:3: 'warn-delay 1ms' is not a setting: write name = value (e.g. "
                  "warn-offset = 100us)",
                  "t.conf:5: warn-offset is given twice (first on line 4)",
                  "t.conf:6: free-running: 'unknown' is not ok, warning or critical",
                  "t.conf: warn-offset 2 ms is above crit-offset 1 ms"}));
    // The message ends with the system's own text for the failed open.
    EXPECT_EQ(corbel::ThresholdFile::read("/nonexistent/t.conf").errors.front(),
              "cannot read /nonexistent/t.conf: No such file or directory");
}

}  // namespace
