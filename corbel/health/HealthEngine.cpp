/*
 * Runs the per-port checks for every clock port, groups the ports by the domain they report, and
 * runs the domain checks per group. It then compares the results with those of the previous round.
 * The previous evaluation supplies each port's memory, looked up by item, and the verdicts to
 * compare. The new evaluation builds its memory afresh from the ports seen in this round only.
 */
#include "corbel/health/HealthEngine.h"

#include <algorithm>
#include <map>

#include "corbel/health/ClockChecks.h"
#include "corbel/health/DomainChecks.h"

namespace corbel {

namespace {

// Checks whose value is news of its own, beside the verdict: the grandmaster that a domain
// follows and its clock class.
bool valueIsNews(const std::string& check) {
    return check == "grandmaster" || check == "grandmaster-class";
}

std::vector<CheckChange> changesSince(const Evaluation& before, const Evaluation& now) {
    // Keyed by check and item, and on a duplicate key the first result is kept. A check that is
    // new in this round, or gone from it, yields no change.
    std::map<std::pair<std::string, std::string>, const CheckResult*> earlier;
    for (const CheckResult& result : before.results) {
        earlier.emplace(std::pair(result.check, result.item), &result);
    }
    std::vector<CheckChange> changes;
    for (const CheckResult& result : now.results) {
        const auto found = earlier.find({result.check, result.item});
        if (found == earlier.end()) {
            continue;
        }
        const CheckResult& old = *found->second;
        if (old.verdict != result.verdict ||
            (valueIsNews(result.check) && old.value != result.value)) {
            changes.push_back(
                {result.check, result.item, old.verdict, result.verdict, old.value, result.value});
        }
    }
    return changes;
}

}  // namespace

Evaluation evaluate(const Observation& observation, const Thresholds& thresholds,
                    const Evaluation* before) {
    Evaluation evaluation;
    evaluation.time = observation.time;
    evaluation.clocks = observation.clocks.size();
    // This is an ordered map, so domains are judged in ascending domain number. A port whose
    // domain was not read joins no domain.
    std::map<std::uint32_t, std::vector<const ClockObservation*>> domains;
    for (const ClockObservation& clock : observation.clocks) {
        const ClockMemory* remembered = nullptr;
        if (before != nullptr) {
            const auto found = before->memory.find(clock.item);
            remembered = found != before->memory.end() ? &found->second : nullptr;
        }
        evaluation.memory[clock.item] =
            ClockChecks(clock, remembered, thresholds, observation.time).run(evaluation.results);
        if (const auto domain = clock.domain()) {
            domains[*domain].push_back(&clock);
        }
    }
    if (observation.wholeDomains) {
        for (const auto& [domain, clocks] : domains) {
            DomainChecks(domain, clocks, thresholds).run(evaluation.results);
        }
        // Left at zero when the ports are judged each on its own.
        evaluation.domains = domains.size();
    }
    if (before != nullptr) {
        evaluation.changes = changesSince(*before, evaluation);
    }
    return evaluation;
}

}  // namespace corbel
