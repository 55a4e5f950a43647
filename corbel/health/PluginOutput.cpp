#include "corbel/health/PluginOutput.h"

#include <algorithm>
#include <cstdio>

namespace corbel {

namespace {

// A number of the guidelines' class [-0-9.]: at most three decimals, no trailing zeros.
std::string numberText(double number) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", number);
    std::string written = text;
    written.erase(written.find_last_not_of('0') + 1);
    if (written.ends_with('.')) {
        written.pop_back();
    }
    return written == "-0" ? "0" : written;
}

// A label in single quotes: a quote doubled, "=" (which ends a label) replaced, blanks kept.
std::string labelText(const CheckResult& result) {
    std::string label = "'";
    for (const char c : result.check + "_" + result.item) {
        label += c == '\'' ? std::string("''") : c == '=' ? "_" : std::string(1, c);
    }
    std::ranges::replace(label, ' ', '_');
    return label + "'";
}

// A bound in the range format: alert outside -b:b (magnitude), above b, or other than b.
std::string rangeText(Bound bound, const std::optional<double>& limit, double scale) {
    if (!limit) {
        return {};
    }
    const std::string number = numberText(*limit * scale);
    switch (bound) {
        case Bound::magnitude:
            return numberText(-*limit * scale) + ":" + number;
        case Bound::exactly:
            return number + ":" + number;
        default:
            return number;
    }
}

// Offsets and delays (ns) in microseconds; counts as they are. Durations of states and
// counters in seconds are not graphed: they exist only while a port is in such a state.
std::string performanceText(const CheckResult& result) {
    if (!result.number || result.bound == Bound::none ||
        (result.unit != "ns" && !result.unit.empty())) {
        return {};
    }
    const bool time = result.unit == "ns";
    const double scale = time ? 1e-3 : 1;
    std::string text = labelText(result) + "=" + numberText(*result.number * scale) +
                       (time ? "us" : "") + ";" + rangeText(result.bound, result.warning, scale) +
                       ";" + rangeText(result.bound, result.critical, scale);
    return time ? text : text + ";0";
}

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string summary(const Evaluation& evaluation) {
    std::string text;
    const auto add = [&](std::size_t count, const char* one, const char* many) {
        if (count > 0) {
            text += (text.empty() ? "" : ", ") + plural(count, one, many);
        }
    };
    add(evaluation.count(Verdict::critical), "critical", "critical");
    add(evaluation.count(Verdict::warning), "warning", "warnings");
    add(evaluation.count(Verdict::unknown), "unknown", "unknown");
    if (text.empty()) {
        text = plural(evaluation.results.size(), "check", "checks") + " ok";
    }
    text += " in " + plural(evaluation.clocks, "clock", "clocks");
    if (evaluation.domains > 0) {
        text += " of " + plural(evaluation.domains, "domain", "domains");
    }
    return text;
}

}  // namespace

std::string pluginOutput(const Evaluation& evaluation, bool everyCheck) {
    std::string text =
        std::string("PTP ") + verdictLabel(evaluation.status()) + " - " + summary(evaluation);
    std::string performance;
    for (const CheckResult& result : evaluation.results) {
        if (const std::string data = performanceText(result); !data.empty()) {
            performance += (performance.empty() ? "" : " ") + data;
        }
    }
    text += (performance.empty() ? "" : " | " + performance) + "\n";
    for (const CheckResult& result : evaluation.results) {
        if (everyCheck || result.verdict != Verdict::ok) {
            text += std::string(verdictLabel(result.verdict)) + " " + result.item + " " +
                    result.check + ": " + result.message + "\n";
        }
    }
    return text;
}

std::string pluginFailure(Verdict verdict, const std::string& message) {
    return std::string("PTP ") + verdictLabel(verdict) + " - " + message + "\n";
}

}  // namespace corbel
