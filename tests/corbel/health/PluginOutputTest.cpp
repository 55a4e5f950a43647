#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <regex>
#include <sstream>

#include "corbel/health/PluginOutput.h"
#include "tests/corbel/health/HealthReadings.h"

// corbel check's output read as a monitoring system reads it, by a parser written from the
// Monitoring Plugins Development Guidelines alone: a first line "SERVICE STATUS - text",
// performance data after "|" as 'label'=value[UOM];[warn];[crit];[min];[max] with the bounds
// in the range format, and a line per check after it.

namespace {

using namespace healthtest;

const std::string kNumber = R"(-?[0-9]+(?:\.[0-9]+)?)";
const std::regex kFirstLine(R"(PTP (OK|WARNING|CRITICAL|UNKNOWN) - ([^|]+?)(?: \| (.*))?)");
const std::regex kPerformance("'((?:[^'=]|'')+)'=(" + kNumber +
                              ")(us|ms|s|%|B|KB|MB|TB|c)?((?:;[^; ]*){0,4})");
const std::regex kRange("(@?)(~|" + kNumber + ")?(:?)(" + kNumber + ")?");
const std::regex kCheckLine(
    R"((OK|WARNING|CRITICAL|UNKNOWN) (domain \d+|[0-9A-F-]+:\d+) ([a-z-]+): .+)");

// Whether `value` alerts against a range: outside start:end ("10" is 0:10, "~:" has no
// start, "10:" no end), or inside it with "@".
bool alerts(const std::string& range, double value) {
    std::smatch parts;
    EXPECT_TRUE(std::regex_match(range, parts, kRange)) << range;
    const double infinity = std::numeric_limits<double>::infinity();
    const bool colon = parts[3].matched && parts[3].length() > 0;
    const double start = !colon             ? 0
                         : parts[2] == "~"  ? -infinity
                         : parts[2].matched ? std::stod(parts[2])
                                            : 0;
    const double end = colon && !parts[4].matched ? infinity
                       : colon                    ? std::stod(parts[4])
                                                  : std::stod(parts[2]);
    const bool outside = value < start || value > end;
    return parts[1].length() > 0 ? !outside : outside;
}

TEST(PluginOutput, ParsesByTheGuidelinesAndItsBoundsGiveTheVerdicts) {
    corbel::ClockObservation slave = port(2, kSlave, 1, 1);
    slave.values[kxQvOffsetFromMaster] = -150052.0;  // beyond 100 µs, within 1 ms
    slave.values[kxQvStepsRemoved] = 5u;
    const corbel::Evaluation evaluation =
        corbel::evaluate({at(0), {port(1, kMaster, 1, 1), slave}, true}, {});
    std::istringstream text(corbel::pluginOutput(evaluation, false));
    std::string line;
    std::getline(text, line);
    std::smatch first;
    ASSERT_TRUE(std::regex_match(line, first, kFirstLine)) << line;
    EXPECT_EQ(first[1], "WARNING");
    EXPECT_EQ(first[2], "2 warnings in 2 clocks of 1 domain");

    std::istringstream performance(first[3]);
    std::map<std::string, std::pair<double, std::string>> values;  // label -> value, UOM
    for (std::string data; performance >> data;) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(data, parts, kPerformance)) << data;
        values[parts[1]] = {std::stod(parts[2]), parts[3]};
        // warn and crit: whether the value alerts against each agrees with the verdict.
        std::vector<std::string> fields;
        std::istringstream bounds(parts[4].str().substr(parts[4].length() > 0 ? 1 : 0));
        for (std::string field; std::getline(bounds, field, ';');) {
            fields.push_back(field);
        }
        // The label is CHECK_ITEM, the item's blanks as "_".
        const std::string label = parts[1];
        std::string item = label.substr(label.find('_') + 1);
        std::ranges::replace(item, '_', ' ');
        const auto* result = resultOf(evaluation, label.substr(0, label.find('_')), item);
        ASSERT_NE(result, nullptr) << data;
        const double value = std::stod(parts[2]);
        const bool warns = fields.size() > 0 && !fields[0].empty() && alerts(fields[0], value);
        const bool critical = fields.size() > 1 && !fields[1].empty() && alerts(fields[1], value);
        EXPECT_EQ(critical, result->verdict == corbel::Verdict::critical) << data;
        EXPECT_EQ(warns && !critical, result->verdict == corbel::Verdict::warning) << data;
    }
    EXPECT_EQ(values["offset_" + portOf(2)], std::pair(-150.052, std::string("us")));
    EXPECT_EQ(values["steps-removed_" + portOf(2)], std::pair(5.0, std::string()));
    EXPECT_EQ(values["grandmaster-count_domain_0"], std::pair(1.0, std::string()));

    std::vector<std::string> checks;
    while (std::getline(text, line)) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, kCheckLine)) << line;
        checks.push_back(parts[1].str() + " " + parts[2].str() + " " + parts[3].str());
    }
    EXPECT_EQ(checks, (std::vector<std::string>{"WARNING " + portOf(2) + " offset",
                                                "WARNING " + portOf(2) + " steps-removed"}));
}

}  // namespace
