/*
 * Runs judge() on its own thread once per interval until stop(), building each report from the
 * published snapshot and the previous report, then adding its events and publishing it.
 */
#include "corbel/serve/HealthWatch.h"

#include "corbel/health/HealthEngine.h"
#include "corbel/serve/HealthText.h"

namespace corbel {

HealthWatch::HealthWatch(ServiceState& state, Thresholds thresholds,
                         std::chrono::milliseconds interval)
    : state_(state), thresholds_(thresholds), interval_(interval) {}

HealthWatch::~HealthWatch() {
    stop();
}

void HealthWatch::start() {
    // start() must be called at most once: assigning to a joinable std::thread calls
    // std::terminate.
    thread_ = std::thread([this] { run(); });
}

void HealthWatch::stop() {
    {
        const std::lock_guard guard(lock_);
        // Setting stopping_ under the lock before notifying means the wake cannot fall between the
        // thread's predicate check and its wait.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void HealthWatch::run() {
    std::unique_lock guard(lock_);
    while (!stopping_) {
        guard.unlock();
        // The lock is dropped while judging so stop() can set stopping_ meanwhile; the predicate
        // then ends the wait at once.
        judge(std::chrono::system_clock::now(), std::chrono::steady_clock::now());
        guard.lock();
        wake_.wait_for(guard, interval_, [this] { return stopping_; });
    }
}

void HealthWatch::judge(WallTime now, std::chrono::steady_clock::time_point steadyNow) {
    const auto snapshot = state_.snapshot();
    if (!snapshot->discovery) {
        return;
    }
    const auto before = state_.health().report();
    auto report = std::make_shared<HealthReport>();
    report->time = now;
    report->evaluation = evaluate(observationOf(*snapshot, now, steadyNow), thresholds_,
                                  before ? &before->evaluation : nullptr);
    report->write();
    for (Event& event : healthEvents(*report)) {
        state_.events().add(std::move(event));
    }
    state_.health().publish(std::move(report));
}

}  // namespace corbel
