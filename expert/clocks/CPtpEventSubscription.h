#ifndef QV_EXPERT_CLOCKS_CPTPEVENTSUBSCRIPTION_H
#define QV_EXPERT_CLOCKS_CPTPEVENTSUBSCRIPTION_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "ptpmgmt/tPTPMgmtNode.h"

// Keeps the local clocks telling the node of their changes: on a thread of its own, a SET
// of SUBSCRIBE_EVENTS_NP (port states and synchronisations, for kDurationSeconds) to each
// local clock's socket path, in each of the node's domains (a ptp4l answers in its own
// alone), at start, on renewSoon, and every half duration, so that a subscription never
// lapses and a clock started again is subscribed within that time; at stop, a SET of no
// event ends each. The notifications themselves reach the node's transceiver (tClockEventQueue).
class CPtpEventSubscription {
  public:
    static constexpr std::uint16_t kDurationSeconds = 60;
    static constexpr auto kRenewal = std::chrono::seconds(kDurationSeconds / 2);
    // A local socket answers at once: a short wait for each domain keeps a renewal short and
    // stop prompt. A renewal missed is made up by the next, well before the subscription lapses.
    static constexpr std::uint16_t kExchangeTimeoutMs = 200;

    CPtpEventSubscription() = default;
    ~CPtpEventSubscription() { stop(); }
    CPtpEventSubscription(const CPtpEventSubscription&) = delete;
    CPtpEventSubscription& operator=(const CPtpEventSubscription&) = delete;

    // Subscribes on the paths numbered 1 to `paths` through `node`, which must stay open
    // until stop.
    void start(nQVPTPMGMT000::tPTPMgmtNode& node, std::size_t paths);
    // Subscribes again now (a discovery may have met a clock started again).
    void renewSoon();
    // Ends the subscriptions the clocks took and returns once the thread has ended.
    void stop();

  private:
    void run(nQVPTPMGMT000::tPTPMgmtNode& node, std::size_t paths);
    bool stopRequested();
    // Whether the clock took it; `on`: subscribe, else end the subscription.
    static bool subscribe(nQVPTPMGMT000::tPTPMgmtNode& node, std::size_t path, std::uint8_t domain,
                          bool on);

    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by lock_
    bool renew_ = false;     // guarded by lock_
    std::thread thread_;
};

#endif
