#ifndef QV_CORBEL_SERVE_HEALTHTEXT_H
#define QV_CORBEL_SERVE_HEALTHTEXT_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "corbel/health/Observation.h"
#include "corbel/serve/EventLog.h"
#include "corbel/serve/HealthState.h"
#include "corbel/serve/Snapshot.h"

namespace corbel {

// What the health checks see of a snapshot at `now`: every clock port read at least once;
// one that vanished or went unread for too long (ClockStatus::presentAt) is silent, and
// keeps its domain so that a domain whose clocks all fell silent is judged too.
Observation observationOf(const Snapshot& snapshot, WallTime now,
                          std::chrono::steady_clock::time_point steadyNow);

// A verdict's place in the order of attention: 0 critical, 1 warning, 2 unknown, 3 ok.
std::size_t verdictRank(Verdict verdict);

// GET /api/v1/health: {"time", "status", "clocks", "domains", "counts", "checks"} with the
// checks the worst first (critical, warning, unknown, ok), in the engine's order within a
// verdict.
nlohmann::ordered_json healthJson(const HealthReport& report);
// The same as text, with where each verdict's checks end.
HealthBody healthBody(const HealthReport& report);

// The family ptp_check_status{check, item, domain}: the verdict's number (0 ok, 1 warning,
// 2 critical, 3 unknown) of every check; only the family's header without a report.
std::string healthMetricsText(const HealthReport* report);

// One event of kind "health" for each check whose verdict (or news value: the grandmaster
// and its class) changed in `report`, with the check's sentence.
std::vector<Event> healthEvents(const HealthReport& report);

}  // namespace corbel

#endif
