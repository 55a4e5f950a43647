#ifndef QV_PTP_TRANSPORT_TUNIXSOCKETMESSAGING_H
#define QV_PTP_TRANSPORT_TUNIXSOCKETMESSAGING_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ptp/transport/iPTPPortMessaging.h"

namespace nQVPTP000 {

// PTP management messages to local clocks through their UNIX datagram sockets (Linux): a
// local ptp4l takes over its socket the same management message as over the network, and
// only there accepts SET and COMMAND. One socket of our own, bound to a path unique to
// this process and this object (/run/qv1588-uds.PID.N, or in the temporary folder when /run
// is not ours to write; removed on close), sends to each clock's socket path and receives
// their answers. A
// receive's route names the path that answered by its number (1 for the first path), and a
// send along such a route goes to that path alone.
//
// Threads: as tUDPNetworkInterface: `receive` runs on one thread; sends, `abortReceive` and
// `close` may come from others, and `close` waits until a running receive has left.
class tUnixSocketMessaging final : public iPTPPortMessaging {
  public:
    static constexpr std::size_t kMaxDatagram = 1024;
    static constexpr int kWaitStepMilliseconds = 500;
    static constexpr int kSendWaitMilliseconds = 500;

    tUnixSocketMessaging() = default;
    ~tUnixSocketMessaging() override;
    tUnixSocketMessaging(const tUnixSocketMessaging&) = delete;
    tUnixSocketMessaging& operator=(const tUnixSocketMessaging&) = delete;

    // The clocks' socket paths of the next open.
    void usePaths(std::vector<std::string> paths) { paths_ = std::move(paths); }
    const std::vector<std::string>& paths() const { return paths_; }
    // Whether a clock's socket at `path` takes our datagrams, tried without sending anything;
    // when not, `error` names the path and says why (missing, permission, nobody there).
    static bool probe(const std::string& path, std::string& error);

    void open(tStatus& status) override;
    void close(tStatus& status) override;
    // Both go to every path: a local clock takes management messages on its socket alone.
    void sendEventMessage(tProtocolDataUnit& unit, tStatus& status) override;
    void sendGeneralMessage(tProtocolDataUnit& unit, tStatus& status) override;
    // To the route's path alone when it names one of ours; fails only when no send succeeded.
    // A send to a clock whose socket's queue is full waits at most kSendWaitMilliseconds.
    void sendGeneralMessageVia(tProtocolDataUnit& unit, const tRoute& route,
                               tStatus& status) override;
    // A datagram longer than 1024 octets, or one from a socket that is none of our paths, is
    // consumed and gives -52003 with the reason tStatusReason::tKind::kBadDatagram.
    void receive(tProtocolDataUnit& unit, tStatus& status) override;
    void abortReceive(tStatus& status) override;
    tPortAddress getPortAddress() override { return {}; }
    tRoute getReceiveRoute() const override { return lastRoute_; }

  private:
    void sendTo(const tProtocolDataUnit& unit, tInterfaceIndex path, tStatus& status);
    bool awaitDatagram(tStatus& status);
    bool reportAbort(tStatus& status);
    void wake();
    void closeSockets();
    // The number of the path that `name` (a socket address's path) is, 0 for none.
    tInterfaceIndex pathNumberOf(const char* name, std::size_t length) const;

    std::vector<std::string> paths_;  // set before open
    std::string boundPath_;           // our own socket's path while open
    std::atomic<int> socket_{-1};
    std::atomic<int> wakeEvent_{-1};
    std::atomic<bool> stopRequested_{false};
    tRoute lastRoute_;  // the receiving thread's only

    std::mutex receiveLock_;  // guards activeReceives_ and closing_
    std::condition_variable receiveIdle_;
    int activeReceives_ = 0;
    std::atomic<bool> closing_{false};
};

}  // namespace nQVPTP000

#endif
