/*
 * Registers the threshold options shared by check and serve. described() gives each option's name,
 * placeholder and help text, and takes the defaults from a default-built Thresholds, so the help
 * always shows the defaults as they stand. addCheckOptions adds --thresholds and one option for
 * each described setting. Each value is checked during parsing by applying it to a scratch
 * Thresholds. A value that passes is stored as a (name, value) pair in options.settings, in
 * command-line order.
 */
#include "corbel/cli/CheckOptions.h"

#include <CLI/CLI.hpp>

#include "corbel/health/Duration.h"
#include "corbel/health/Thresholds.h"

namespace corbel {

namespace {

struct Described {
    const char* name;
    const char* type;
    std::string help;
};

// The defaults shown in the help come from Thresholds' own initial values, not from copies kept
// here.
std::vector<Described> described() {
    const Thresholds defaults;
    // nanosecondText takes nanoseconds, so the state bound, which is kept in seconds, is
    // multiplied by 1e9 before it is passed in.
    const auto time = [](double nanoseconds) {
        return " (default " + nanosecondText(nanoseconds) + ")";
    };
    return {
        {"warn-offset", "TIME",
         "|offsetFromMaster| beyond which a clock warns" + time(defaults.warnOffsetNs)},
        {"crit-offset", "TIME",
         "|offsetFromMaster| beyond which it is critical" + time(defaults.critOffsetNs)},
        {"warn-delay", "TIME",
         "|meanPathDelay| beyond which a clock warns" + time(defaults.warnDelayNs)},
        {"crit-delay", "TIME",
         "|meanPathDelay| beyond which it is critical" + time(defaults.critDelayNs)},
        {"max-steps", "N",
         "stepsRemoved above which a clock warns (default " + std::to_string(defaults.maxSteps) +
             ")"},
        {"state-bound", "TIME",
         "how long a port may stay LISTENING or UNCALIBRATED" +
             time(defaults.stateBoundSeconds * 1e9)},
        {"free-running", "VERDICT",
         std::string("the verdict on a free-running grandmaster (class 248): ok, warning or "
                     "critical (default ") +
             verdictWord(defaults.freeRunning) + ")"},
    };
}

}  // namespace

// The callbacks hold a reference to options, so options must stay alive until CLI11 has finished
// parsing.
void addCheckOptions(CLI::App& check, CheckOptions& options) {
    check
        .add_option("--thresholds", options.thresholdFile,
                    "a file of NAME = VALUE lines that sets thresholds (the options below "
                    "override it)")
        ->type_name("FILE");
    for (const Described& setting : described()) {
        const std::string name = setting.name;
        check
            .add_option_function<std::string>(
                "--" + name,
                [&options, name](const std::string& value) {
                    // Each occurrence adds a pair, so a repeated option leaves every value in
                    // order, and none is applied at this point.
                    options.settings.emplace_back(name, value);
                },
                setting.help)
            ->type_name(setting.type)
            ->check(CLI::Validator(
                [name](std::string& value) {
                    // The scratch result is thrown away; this is only a check. Whatever
                    // applyThreshold returns becomes CLI11's error message, and an empty result
                    // means the value passes.
                    Thresholds scratch;
                    return applyThreshold(scratch, name, value);
                },
                "", name));
    }
}

}  // namespace corbel
