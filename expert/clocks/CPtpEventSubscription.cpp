#include "expert/clocks/CPtpEventSubscription.h"

#include <set>
#include <utility>

#include "ptp/TLVs/tSubscribeEventsNPTLV.h"
#include "ptp/tManagementMessagePayload.h"

using nQVPTP000::tSubscribeEventsNPTLV;

void CPtpEventSubscription::start(nQVPTPMGMT000::tPTPMgmtNode& node, std::size_t paths) {
    stop();
    {
        const std::lock_guard guard(lock_);
        stopping_ = false;
        renew_ = false;
    }
    thread_ = std::thread([this, &node, paths] { run(node, paths); });
}

void CPtpEventSubscription::renewSoon() {
    {
        const std::lock_guard guard(lock_);
        renew_ = true;
    }
    wake_.notify_all();
}

void CPtpEventSubscription::stop() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool CPtpEventSubscription::stopRequested() {
    const std::lock_guard guard(lock_);
    return stopping_;
}

void CPtpEventSubscription::run(nQVPTPMGMT000::tPTPMgmtNode& node, std::size_t paths) {
    std::set<std::pair<std::size_t, std::uint8_t>> answered;  // path and domain
    std::unique_lock guard(lock_);
    while (!stopping_) {
        renew_ = false;
        guard.unlock();
        for (std::size_t path = 1; path <= paths && !stopRequested(); ++path) {
            for (const std::uint8_t domain : node.discoveryDomains()) {
                if (subscribe(node, path, domain, true)) {
                    answered.insert({path, domain});
                }
            }
        }
        guard.lock();
        wake_.wait_for(guard, kRenewal, [this] { return stopping_ || renew_; });
    }
    guard.unlock();
    // A clock would go on sending to our socket's path, gone with us, until the
    // subscription lapsed.
    for (const auto& [path, domain] : answered) {
        subscribe(node, path, domain, false);
    }
}

// A clock that does not answer is asked again at the next renewal; a failure is the node's
// trace line, nothing more (the clocks of other domains never answer). No event at all
// ends the subscription.
bool CPtpEventSubscription::subscribe(nQVPTPMGMT000::tPTPMgmtNode& node, std::size_t path,
                                      std::uint8_t domain, bool on) {
    tStatus status;
    auto subscription = std::make_unique<tSubscribeEventsNPTLV>();
    tSubscribeEventsNPTLV::tBitmask events{};
    if (on) {
        events[0] = 1U << tSubscribeEventsNPTLV::kNotifyPortState |
                    1U << tSubscribeEventsNPTLV::kNotifyTimeSync;
    }
    subscription->setSubscription(on ? kDurationSeconds : 0, events, status);
    nQVPTP000::tRoute route;
    route.transport = nQVPTP000::tTransport::kLocalSocket;
    route.interfaceIndex = static_cast<nQVPTP000::tInterfaceIndex>(path);
    return node.sendAndAwait(nQVPTP000::allOnesPortIdentity(), std::move(subscription),
                             nQVPTP000::tManagementMessagePayload::kSet, kExchangeTimeoutMs, domain,
                             route, status) != nullptr &&
           status.succeeded();
}
