#ifndef QV_CORBEL_HEALTH_HEALTHJSON_H
#define QV_CORBEL_HEALTH_HEALTHJSON_H

#include <nlohmann/json.hpp>

#include "corbel/health/Evaluation.h"

namespace corbel {

// A check as JSON: {"check", "item", "domain", "verdict", "value", "number", "unit",
// "warning", "critical", "message"}; "domain" null for a clock that did not tell it,
// "number" and the bounds only where the check has them, in "unit".
nlohmann::ordered_json checkJson(const CheckResult& result);

// {"status", "clocks", "domains", "counts": {"ok", "warning", "critical", "unknown"},
// "checks": [...], "changes": [{"check", "item", "before", "after", "valueBefore",
// "valueAfter"}]}; "changes" only when there was an evaluation before.
nlohmann::ordered_json evaluationJson(const Evaluation& evaluation, bool withChanges = false);

}  // namespace corbel

#endif
