/*
 * Builds, from a HealthReport, the health answer as JSON and as text, the metrics family and the
 * change events, and from a Snapshot the Observation the checks judge. healthBody writes the
 * checks one by one after the rest of the document to record where each verdict's checks end,
 * which HealthBody::answer uses to cut the text; healthEvents pairs each change with its current
 * result by check and item.
 */
#include "corbel/serve/HealthText.h"

#include <algorithm>
#include <map>

#include "corbel/health/HealthJson.h"

namespace corbel {

namespace {

// Text of a clock that is not UTF-8 is shown with U+FFFD rather than failing.
std::string dumped(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::size_t rankOf(const nlohmann::ordered_json& check) {
    // parseVerdict's result is dereferenced unchecked, so every check's verdict text must parse.
    return verdictRank(*parseVerdict(check["verdict"].get_ref<const std::string&>()));
}

// A label value with \, " and line ends escaped, as the text format wants.
std::string escaped(const std::string& value) {
    std::string text;
    for (const char c : value) {
        text += c == '\\' ? "\\\\" : c == '"' ? "\\\"" : c == '\n' ? "\\n" : std::string(1, c);
    }
    return text;
}

}  // namespace

std::size_t verdictRank(Verdict verdict) {
    switch (verdict) {
        case Verdict::critical:
            return 0;
        case Verdict::warning:
            return 1;
        case Verdict::unknown:
            return 2;
        // ok and any verdict not named above rank last.
        default:
            return 3;
    }
}

Observation observationOf(const Snapshot& snapshot, WallTime now,
                          std::chrono::steady_clock::time_point steadyNow) {
    Observation observation{steadyNow, {}, true};
    for (const ClockStatus& clock : snapshot.clocks) {
        if (!clock.lastRead) {
            continue;  // not judged before its first read
        }
        ClockObservation observed =
            ClockObservation::of(clock.item, clock.values.whole(), clock.unread);
        // Of clocks not present now, one still marked present has failed several reads, and one
        // not marked present no longer answers.
        if (!clock.presentAt(now)) {
            observed.silence = clock.present ? "not read successfully for several intervals"
                                             : "no answer to the last reads";
        }
        observation.clocks.push_back(std::move(observed));
    }
    return observation;
}

nlohmann::ordered_json healthJson(const HealthReport& report) {
    nlohmann::ordered_json document = {{"time", isoTime(report.time)}};
    nlohmann::ordered_json evaluation = evaluationJson(report.evaluation);
    // The evaluation's keys are copied in after time, so time comes first in the ordered document.
    for (auto& [key, value] : evaluation.items()) {
        document[key] = std::move(value);
    }
    auto& checks = document["checks"].get_ref<nlohmann::ordered_json::array_t&>();
    std::ranges::stable_sort(checks, {}, rankOf);
    return document;
}

HealthBody healthBody(const HealthReport& report) {
    nlohmann::ordered_json document = healthJson(report);
    // The checks are moved out and removed so the rest of the document can be dumped first and the
    // checks appended by hand.
    const auto checks = std::move(document["checks"].get_ref<nlohmann::ordered_json::array_t&>());
    document.erase("checks");
    // The checks come last, each written on its own, so that where a verdict's checks end
    // is known.
    HealthBody body{dumped(document), {}};
    // The dumped object ends in '}'; turning it into a comma leaves the object open for the checks
    // key.
    body.text.back() = ',';
    body.text += "\"checks\":[";
    std::size_t rank = 0;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // Every rank below this check's is ended at the current length, before its comma; with
        // check ranks 0 and 2, ends becomes {after first, after first, after second, after
        // second}.
        for (; rank < rankOf(checks[i]); ++rank) {
            body.ends[rank] = body.text.size();
        }
        body.text += (i == 0 ? "" : ",") + dumped(checks[i]);
    }
    // Ranks after the last check's, and all four when there are no checks, end at the full list.
    for (; rank < body.ends.size(); ++rank) {
        body.ends[rank] = body.text.size();
    }
    body.text += "]}";
    return body;
}

std::string healthMetricsText(const HealthReport* report) {
    std::string text =
        "# HELP ptp_check_status The verdict of a health check: 0 ok, 1 warning, 2 critical, 3 "
        "unknown.\n# TYPE ptp_check_status gauge\n";
    if (report == nullptr) {
        return text;
    }
    for (const CheckResult& result : report->evaluation.results) {
        // The domain label is empty for results without a domain; the sample value is the
        // verdict's enum value cast to int.
        text += "ptp_check_status{check=\"" + escaped(result.check) + "\",item=\"" +
                escaped(result.item) + "\",domain=\"" +
                (result.domain ? std::to_string(*result.domain) : std::string()) + "\"} " +
                std::to_string(static_cast<int>(result.verdict)) + "\n";
    }
    return text;
}

std::vector<Event> healthEvents(const HealthReport& report) {
    // Results are keyed by check and item; with duplicates emplace keeps the first.
    std::map<std::pair<std::string, std::string>, const CheckResult*> results;
    for (const CheckResult& result : report.evaluation.results) {
        results.emplace(std::pair(result.check, result.item), &result);
    }
    std::vector<Event> events;
    for (const CheckChange& change : report.evaluation.changes) {
        // at() throws if a change has no result with the same check and item.
        const CheckResult& now = *results.at({change.check, change.item});
        Event event{0, report.time, change.item, "health", {}, {}};
        event.message = change.item + ": " + change.check + " " + verdictWord(change.before) +
                        " -> " + verdictWord(change.after) + ": " + now.message;
        // domain is JSON null when the result has none.
        event.detail = {{"check", change.check},
                        {"domain", now.domain ? nlohmann::ordered_json(*now.domain) : nullptr},
                        {"before", verdictWord(change.before)},
                        {"after", verdictWord(change.after)},
                        {"valueBefore", change.valueBefore},
                        {"valueAfter", change.valueAfter}};
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace corbel
