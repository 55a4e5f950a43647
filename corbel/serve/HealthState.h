#ifndef QV_CORBEL_SERVE_HEALTHSTATE_H
#define QV_CORBEL_SERVE_HEALTHSTATE_H

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "corbel/health/Evaluation.h"
#include "corbel/serve/WallTime.h"

namespace corbel {

// GET /api/v1/health's body as text, with the checks the worst first, and where the checks
// of each verdict end in it: the answer with only the checks at or above a verdict is a
// prefix of the text, closed.
struct HealthBody {
    std::string text;
    // For critical, warning, unknown and ok (the order of attention): the length of the
    // text up to the last check of that verdict or a graver one.
    std::array<std::size_t, 4> ends{};

    // The body with every check, or only those as grave as `worst` or graver.
    std::string answer(std::optional<Verdict> worst = std::nullopt) const;
};

// One evaluation of the health checks over a published snapshot, when it was made, and
// what the HTTP server answers from it. The health thread writes the texts before it
// publishes the report (on a large network they are megabytes and take a good part of a
// second), so that the HTTP thread only hands them out.
struct HealthReport {
    WallTime time;
    Evaluation evaluation;
    HealthBody body;      // GET /api/v1/health
    std::string metrics;  // the family ptp_check_status, for /metrics

    // Writes body and metrics from time and evaluation.
    void write();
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
