#ifndef QV_CORBEL_SERVE_HEALTHSTATE_H
#define QV_CORBEL_SERVE_HEALTHSTATE_H

#include <memory>
#include <mutex>
#include <string>

#include "corbel/health/Evaluation.h"
#include "corbel/serve/WallTime.h"

namespace corbel {

// One evaluation of the health checks over a published snapshot, and when it was made.
struct HealthReport {
    WallTime time;
    Evaluation evaluation;

    // GET /api/v1/health's body (healthJson), made at the first request for this report
    // and kept: on a large network it is megabytes, and every client in the interval gets
    // the same one.
    const std::string& body() const;

  private:
    mutable std::once_flag made_;
    mutable std::string body_;
};

// The last health report, for the HTTP workers: swapped whole under a short lock, as the
// snapshot is. None until the checks first ran on a snapshot with a discovery.
class HealthState {
  public:
    std::shared_ptr<const HealthReport> report() const;
    void publish(std::shared_ptr<const HealthReport> report);

  private:
    mutable std::mutex lock_;
    std::shared_ptr<const HealthReport> report_;  // guarded by lock_
};

}  // namespace corbel

#endif
