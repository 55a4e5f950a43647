/*
 * Turns evaluations into JSON that keeps insertion order, so keys appear in the order written
 * here. evaluationJson builds the counts, then one object per check through checkJson, then
 * optionally the changes.
 */
#include "corbel/health/HealthJson.h"

namespace corbel {

nlohmann::ordered_json checkJson(const CheckResult& result) {
    // "domain" is set to null here and overwritten below, so that it keeps its place after "item"
    // whether or not the clock told it.
    nlohmann::ordered_json json = {{"check", result.check},
                                   {"item", result.item},
                                   {"domain", nullptr},
                                   {"verdict", verdictWord(result.verdict)},
                                   {"value", result.value}};
    if (result.domain) {
        json["domain"] = *result.domain;
    }
    if (result.number) {
        json["number"] = *result.number;
        // The unit goes only with the number: a result without a number has no "unit" key, even
        // when its unit is set.
        json["unit"] = result.unit;
    }
    if (result.warning) {
        json["warning"] = *result.warning;
    }
    if (result.critical) {
        json["critical"] = *result.critical;
    }
    json["message"] = result.message;
    return json;
}

nlohmann::ordered_json evaluationJson(const Evaluation& evaluation, bool withChanges) {
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    // Counts are written in this fixed order, and each key is present even when its count is zero.
    for (const Verdict verdict :
         {Verdict::ok, Verdict::warning, Verdict::critical, Verdict::unknown}) {
        counts[verdictWord(verdict)] = evaluation.count(verdict);
    }
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const CheckResult& result : evaluation.results) {
        checks.push_back(checkJson(result));
    }
    nlohmann::ordered_json json = {{"status", verdictWord(evaluation.status())},
                                   {"clocks", evaluation.clocks},
                                   {"domains", evaluation.domains},
                                   {"counts", std::move(counts)}};
    // Moved, not copied as a list of values would be: a large network has many checks.
    json["checks"] = std::move(checks);
    // Changes are empty on a first round, so withChanges decides only whether the key appears.
    if (withChanges) {
        nlohmann::ordered_json changes = nlohmann::ordered_json::array();
        for (const CheckChange& change : evaluation.changes) {
            changes.push_back({{"check", change.check},
                               {"item", change.item},
                               {"before", verdictWord(change.before)},
                               {"after", verdictWord(change.after)},
                               {"valueBefore", change.valueBefore},
                               {"valueAfter", change.valueAfter}});
        }
        json["changes"] = changes;
    }
    return json;
}

}  // namespace corbel
