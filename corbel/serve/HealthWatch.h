#ifndef QV_CORBEL_SERVE_HEALTHWATCH_H
#define QV_CORBEL_SERVE_HEALTHWATCH_H

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "corbel/health/Thresholds.h"
#include "corbel/serve/ServiceState.h"

namespace corbel {

// Runs the health checks on what the poller publishes: every `interval` (the poll
// interval, so once per round of reads) it judges the snapshot as it stands (a clock can
// turn stale without a new snapshot), publishes the report in the state's HealthState and
// adds an event for every verdict that changed since the last report. Reads only the
// published state, never the network.
class HealthWatch {
  public:
    HealthWatch(ServiceState& state, Thresholds thresholds, std::chrono::milliseconds interval);
    ~HealthWatch();
    HealthWatch(const HealthWatch&) = delete;
    HealthWatch& operator=(const HealthWatch&) = delete;

    void start();
    void stop();
    // Judges the published snapshot now, unless no discovery has ended yet. Called by the
    // thread; the tests call it directly.
    void judge(WallTime now, std::chrono::steady_clock::time_point steadyNow);

  private:
    void run();

    ServiceState& state_;
    const Thresholds thresholds_;
    const std::chrono::milliseconds interval_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by lock_
    std::thread thread_;
};

}  // namespace corbel

#endif
