#include <chrono>
#include <cstdio>

#include "corbel/ItemName.h"
#include "corbel/cli/CommandContext.h"
#include "corbel/cli/Commands.h"
#include "corbel/health/HealthEngine.h"
#include "corbel/health/HealthJson.h"
#include "corbel/health/PluginOutput.h"
#include "corbel/health/ThresholdFile.h"

// corbel check [ITEM...]: every clock that answers, or the ones named, read once and judged
// by the health checks; the output and the exit code of a monitoring plugin.

namespace corbel {

namespace {

// The thresholds of the run: the defaults, then the file's, then the options'. None when one
// is wrong, which has been said.
std::optional<Thresholds> thresholdsOf(const CheckOptions& check, const Output& output) {
    const ThresholdFile file = ThresholdFile::of(check);
    for (const std::string& error : file.errors) {
        output.error("usage", error);
    }
    return file.ok() ? std::optional(file.thresholds) : std::nullopt;
}

// What the checks cannot judge: said as a plugin's status line (the reason is on standard
// error), or as JSON without checks.
Verdict cannotJudge(const Output& output, Verdict verdict, const std::string& message) {
    if (output.json()) {
        output.printJson({{"status", verdictWord(verdict)},
                          {"message", message},
                          {"checks", nlohmann::ordered_json::array()}});
    } else {
        std::fputs(pluginFailure(verdict, message).c_str(), stdout);
    }
    return verdict;
}

// The clocks to judge: the named ones, or every one discovered (in --domain).
std::vector<std::string> itemsToCheck(const CommandContext& context,
                                      const std::vector<std::string>& named, ExitCode& failed) {
    if (!named.empty()) {
        return named;
    }
    std::vector<std::string> items;
    for (const ClockPort& port : context.discover("check", failed)) {
        items.push_back(port.item);
    }
    return items;
}

}  // namespace

Verdict runCheck(const Options& options, const CheckOptions& check,
                 const std::vector<std::string>& items) {
    const Output output(options.json);
    for (const std::string& item : items) {
        if (!isItemName(item)) {
            output.error("usage", "'" + item + "' is not an item name (such as " +
                                      kItemNameExample + "; corbel list shows them)");
            return Verdict::unknown;
        }
    }
    const auto thresholds = thresholdsOf(check, output);
    if (!thresholds) {
        return Verdict::unknown;
    }
    // --verbose lists every check; the expert's trace stays off, since some monitoring
    // systems take standard error into the check's output.
    Options quiet = options;
    quiet.verbose = false;
    CommandContext context(quiet);
    ExitCode failed = ExitCode::kSuccess;
    if (!context.open(true, failed)) {
        return cannotJudge(output, Verdict::unknown, "the expert library cannot be started");
    }
    Observation observation{std::chrono::steady_clock::now(), {}, items.empty()};
    for (const std::string& item : itemsToCheck(context, items, failed)) {
        observation.clocks.push_back(
            ClockObservation::of(context.reader().read(item, observedTags())));
    }
    if (observation.clocks.empty()) {
        return failed == ExitCode::kNothingFound
                   ? cannotJudge(output, Verdict::critical, "no PTP clock answered")
                   : cannotJudge(output, Verdict::unknown, "discovery failed");
    }
    const Evaluation evaluation = evaluate(observation, *thresholds);
    if (options.json) {
        output.printJson(evaluationJson(evaluation));
    } else {
        std::fputs(pluginOutput(evaluation, options.verbose).c_str(), stdout);
    }
    return evaluation.status();
}

}  // namespace corbel
