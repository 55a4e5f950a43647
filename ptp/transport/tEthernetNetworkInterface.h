#ifndef QV_PTP_TRANSPORT_TETHERNETNETWORKINTERFACE_H
#define QV_PTP_TRANSPORT_TETHERNETNETWORKINTERFACE_H

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/MulticastInterfaces.h"
#include "ptp/transport/iPTPPortMessaging.h"
#include "ptp/transport/tEthernetFrame.h"

namespace nQVPTP000 {

// PTP over IEEE 802.3 (Linux): one AF_PACKET socket per interface for ethertype 0x88F7,
// a member of the group MAC 01-1B-19-00-00-00 (or 01-80-C2-00-00-0E, which bridges do not
// forward). Event and general messages travel alike: Ethernet has no ports. Every message
// sent carries the chosen transportSpecific in the high nibble of its first octet; a frame
// with another one, of another ethertype or shorter than its messageLength is skipped
// (tEthernetFrame) and reading goes on.
//
// Opening needs CAP_NET_RAW; without it open fails with the system's EPERM and a reason
// that names the capability. Not available on Windows: there is no such socket there.
//
// Threads: as tUDPNetworkInterface. `receive` runs on one thread; sends, `abortReceive`
// and `close` may come from others, and `close` waits until a running receive has left.
class tEthernetNetworkInterface final : public iPTPPortMessaging {
  public:
    static constexpr std::size_t kMaxFrame = 1522;  // with one 802.1Q tag
    static constexpr int kWaitStepMilliseconds = 500;

    // `transportSpecific` 0 to 15; `peerGroup` chooses 01-80-C2-00-00-0E.
    explicit tEthernetNetworkInterface(std::uint8_t transportSpecific = 0, bool peerGroup = false);
    ~tEthernetNetworkInterface() override;
    tEthernetNetworkInterface(const tEthernetNetworkInterface&) = delete;
    tEthernetNetworkInterface& operator=(const tEthernetNetworkInterface&) = delete;

    // The interfaces of the next open (their index and MAC count); there is no default one.
    void useInterfaces(std::vector<qv::dsc::osdep::MulticastInterface> interfaces) {
        interfaces_ = std::move(interfaces);
    }

    void open(tStatus& status) override;
    void close(tStatus& status) override;
    void sendEventMessage(tProtocolDataUnit& unit, tStatus& status) override;
    void sendGeneralMessage(tProtocolDataUnit& unit, tStatus& status) override;
    // Through the route's interface when it is one of them, to the route's peer MAC when
    // the route is unicast and names one, else to the group. Fails only when no send did.
    void sendGeneralMessageVia(tProtocolDataUnit& unit, const tRoute& route,
                               tStatus& status) override;
    void receive(tProtocolDataUnit& unit, tStatus& status) override;
    void abortReceive(tStatus& status) override;
    // The group's MAC (networkProtocol 3).
    tPortAddress getPortAddress() override;
    // Ethernet, the interface the frame came in on and its source MAC.
    tRoute getReceiveRoute() const override { return lastRoute_; }

  private:
    struct tLink {
        tInterfaceIndex index;
        tEthernetFrame::tMac mac;  // the interface's own, the source of what it sends
        int fd;
    };

    void openLink(const qv::dsc::osdep::MulticastInterface& chosen, tStatus& status);
    void send(const tProtocolDataUnit& unit, const tRoute& route, tStatus& status);
    // Waits until a link is readable (its position in links_), an abort or a close.
    bool awaitFrame(std::size_t& ready, tStatus& status);
    // The message of one frame read from `link` into `unit`; false when it was skipped.
    bool readFrame(const tLink& link, tProtocolDataUnit& unit, tStatus& status);
    bool reportAbort(tStatus& status);
    void wake();
    void closeLinks();

    std::uint8_t transportSpecific_;
    tEthernetFrame::tMac group_;
    std::vector<qv::dsc::osdep::MulticastInterface> interfaces_;  // set before open
    std::mutex linkLock_;       // guards links_ against close while a send runs
    std::vector<tLink> links_;  // changed by open and close only
    std::atomic<int> wakeEvent_{-1};
    std::atomic<bool> stopRequested_{false};
    std::size_t nextLink_ = 0;  // where the next wait starts looking; the receiving thread's
    tRoute lastRoute_;          // the receiving thread's only

    std::mutex receiveLock_;  // guards activeReceives_ and closing_
    std::condition_variable receiveIdle_;
    int activeReceives_ = 0;
    std::atomic<bool> closing_{false};
};

}  // namespace nQVPTP000

#endif
