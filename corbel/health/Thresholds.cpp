/*
 * Maps each setting name to a function that parses its value into one field of Thresholds.
 * applyThreshold finds the name in kSettings by a linear search and returns an error sentence, or
 * an empty one when applied. thresholdConflict then compares the offset and delay pairs, and
 * thresholdNames lists the same table, so a row added to kSettings becomes known to all three
 * functions.
 */
#include "corbel/health/Thresholds.h"

#include <charconv>

#include "corbel/health/Duration.h"

namespace corbel {

namespace {

// The longest duration a setting takes: a day, far beyond any sensible bound.
constexpr double kLongestNs = 86400e9;

std::string applyDuration(double& target, std::string_view value, double scale) {
    const auto nanoseconds = parseNanoseconds(value);
    if (!nanoseconds || *nanoseconds > kLongestNs) {
        return "'" + std::string(value) +
               "' is not a duration up to a day: a number and its unit, ns, us, ms or s "
               "(e.g. 100us)";
    }
    // scale turns nanoseconds into the field's unit: state-bound passes 1e9, so 30e9 ns is stored
    // as 30 seconds.
    target = *nanoseconds / scale;
    return {};
}

std::string applySteps(std::uint32_t& target, std::string_view value) {
    unsigned number = 0;
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars skips no spaces and takes no sign, and the whole text must be consumed: "4x",
    // "-1" and "256" all fail.
    if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || number > 255) {
        return "'" + std::string(value) + "' is not a whole number from 0 to 255";
    }
    target = number;
    return {};
}

std::string applyVerdict(Verdict& target, std::string_view value) {
    const auto verdict = parseVerdict(value);
    // unknown is a verdict, but not one that a setting may choose.
    if (!verdict || *verdict == Verdict::unknown) {
        return "'" + std::string(value) + "' is not ok, warning or critical";
    }
    target = *verdict;
    return {};
}

struct Setting {
    std::string_view name;
    std::string (*apply)(Thresholds&, std::string_view);
};

// Lambdas without captures convert to plain function pointers, which lets the table be constexpr.
// Its order is the order that thresholdNames returns and the order of the names listed in the
// unknown-setting error.
constexpr Setting kSettings[] = {
    {"warn-offset",
     [](Thresholds& t, std::string_view v) { return applyDuration(t.warnOffsetNs, v, 1); }},
    {"crit-offset",
     [](Thresholds& t, std::string_view v) { return applyDuration(t.critOffsetNs, v, 1); }},
    {"warn-delay",
     [](Thresholds& t, std::string_view v) { return applyDuration(t.warnDelayNs, v, 1); }},
    {"crit-delay",
     [](Thresholds& t, std::string_view v) { return applyDuration(t.critDelayNs, v, 1); }},
    {"max-steps", [](Thresholds& t, std::string_view v) { return applySteps(t.maxSteps, v); }},
    {"state-bound",
     [](Thresholds& t, std::string_view v) { return applyDuration(t.stateBoundSeconds, v, 1e9); }},
    {"free-running",
     [](Thresholds& t, std::string_view v) { return applyVerdict(t.freeRunning, v); }},
};

std::string conflict(const char* warn, double warnNs, const char* crit, double critNs) {
    // Equal bounds are allowed; only a warning bound strictly above its critical bound conflicts.
    if (warnNs <= critNs) {
        return {};
    }
    return std::string(warn) + " " + nanosecondText(warnNs) + " is above " + crit + " " +
           nanosecondText(critNs);
}

}  // namespace

std::string applyThreshold(Thresholds& thresholds, std::string_view name, std::string_view value) {
    for (const Setting& setting : kSettings) {
        if (setting.name == name) {
            return setting.apply(thresholds, value);
        }
    }
    std::string known;
    for (const Setting& setting : kSettings) {
        known += (known.empty() ? "" : ", ") + std::string(setting.name);
    }
    return "unknown setting '" + std::string(name) + "' (there are " + known + ")";
}

std::string thresholdConflict(const Thresholds& thresholds) {
    const std::string offset =
        conflict("warn-offset", thresholds.warnOffsetNs, "crit-offset", thresholds.critOffsetNs);
    // At most one conflict is reported, and the offset pair is checked before the delay pair.
    return !offset.empty() ? offset
                           : conflict("warn-delay", thresholds.warnDelayNs, "crit-delay",
                                      thresholds.critDelayNs);
}

std::vector<std::string_view> thresholdNames() {
    std::vector<std::string_view> names;
    for (const Setting& setting : kSettings) {
        names.push_back(setting.name);
    }
    return names;
}

}  // namespace corbel
