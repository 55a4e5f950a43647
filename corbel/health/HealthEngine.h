#ifndef QV_CORBEL_HEALTH_HEALTHENGINE_H
#define QV_CORBEL_HEALTH_HEALTHENGINE_H

#include "corbel/health/Evaluation.h"
#include "corbel/health/Observation.h"
#include "corbel/health/Thresholds.h"

namespace corbel {

// The health checks of a PTP network, fed by readings and never by the network itself, so
// that corbel check, the service and the tests judge alike. Every clock port gets its
// checks; with `wholeDomains`, every domain too. `before`, the evaluation of the previous
// round when there was one, tells how long a port has been in its state and whether its
// counters grew, and what changed since (Evaluation::changes).
Evaluation evaluate(const Observation& observation, const Thresholds& thresholds,
                    const Evaluation* before = nullptr);

}  // namespace corbel

#endif
