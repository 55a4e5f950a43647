#ifndef QV_PTP_TRANSPORT_TCOMPOSITEPORTMESSAGING_H
#define QV_PTP_TRANSPORT_TCOMPOSITEPORTMESSAGING_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "ptp/transport/iPTPPortMessaging.h"

namespace nQVPTP000 {

// Several transports behind the one messaging interface that the management client uses:
// a send goes out on each of them, or on those that its route names; a receive takes the
// next datagram that any of them received, with its route, which names the transport. The
// node, the transceiver and the proxies never learn which transport carries a message.
//
// With one transport every call goes straight through to it, so that it behaves exactly as
// it does alone. With several, a thread per transport receives into one queue of at most
// kQueueLimit datagrams (beyond it a datagram is dropped, as a full socket buffer drops
// one), and `receive` takes from that queue; a bad datagram or a failing socket of one
// transport is handed on as its receive reported it, in its turn.
//
// Threads: as iPTPPortMessaging. The transports are added before open and not owned: they
// must outlive this object.
class tCompositePortMessaging final : public iPTPPortMessaging {
  public:
    static constexpr std::size_t kQueueLimit = 8192;

    tCompositePortMessaging() = default;
    ~tCompositePortMessaging() override;
    tCompositePortMessaging(const tCompositePortMessaging&) = delete;
    tCompositePortMessaging& operator=(const tCompositePortMessaging&) = delete;

    // `kind` is the transport's own: routes that name it reach it, and the routes of its
    // datagrams name it.
    void add(iPTPPortMessaging& transport, tTransport kind);
    // Forgets every transport; only while closed.
    void clear() { members_.clear(); }
    std::size_t size() const { return members_.size(); }

    // Opens every transport; when one fails, those opened are closed again.
    void open(tStatus& status) override;
    void close(tStatus& status) override;
    // Each send fails only when it failed on every transport that it concerns.
    void sendEventMessage(tProtocolDataUnit& unit, tStatus& status) override;
    void sendGeneralMessage(tProtocolDataUnit& unit, tStatus& status) override;
    void sendGeneralMessageVia(tProtocolDataUnit& unit, const tRoute& route,
                               tStatus& status) override;
    void receive(tProtocolDataUnit& unit, tStatus& status) override;
    void abortReceive(tStatus& status) override;
    // The first transport's.
    tPortAddress getPortAddress() override;
    tRoute getReceiveRoute() const override { return lastRoute_; }

  private:
    struct tMember {
        iPTPPortMessaging* transport;
        tTransport kind;
    };
    struct tArrival {
        std::vector<std::uint8_t> octets;
        tRoute route;
        tStatus status;
    };

    template <typename Send>
    void sendToEach(const tRoute& route, tStatus& status, Send&& send);
    void pump(tMember member);
    void push(tArrival arrival);
    void stopPumps();
    tRoute routeOf(const tMember& member) const;

    std::vector<tMember> members_;  // set before open
    std::vector<std::thread> pumps_;
    std::mutex queueLock_;  // guards queue_ and open_
    std::condition_variable queued_;
    std::deque<tArrival> queue_;
    bool open_ = false;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> closing_{false};
    tRoute lastRoute_;  // the receiving thread's only
};

}  // namespace nQVPTP000

#endif
