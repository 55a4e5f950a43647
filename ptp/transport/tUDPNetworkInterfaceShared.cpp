#include "ptp/transport/tUDPNetworkInterface.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/tStatusReason.h"

// The parts of the UDP interface that are the same on every system: padding of event
// messages for compatible peers, the choice of send sockets, the abort flag, and closing
// once no receive runs. The sockets themselves are in tUDPNetworkInterface.cpp (POSIX) and
// tUDPNetworkInterfaceWin32.cpp (Winsock).
namespace nQVPTP000 {

namespace {

constexpr std::uint8_t kCompatibilityBit = 0x10;
constexpr std::uint8_t kAnnounceType = 0xB;

}  // namespace

tUDPNetworkInterface::tReceiveScope::tReceiveScope(tUDPNetworkInterface& owner) : owner_(owner) {
    const std::lock_guard<std::mutex> guard(owner_.receiveLock_);
    ++owner_.activeReceives_;
}

tUDPNetworkInterface::tReceiveScope::~tReceiveScope() {
    const std::lock_guard<std::mutex> guard(owner_.receiveLock_);
    --owner_.activeReceives_;
    owner_.receiveIdle_.notify_all();
}

void tUDPNetworkInterface::close(tStatus&) {
    padEventMessages_ = false;
    std::unique_lock<std::mutex> guard(receiveLock_);
    closing_ = true;
    wake();
    receiveIdle_.wait(guard, [this] { return activeReceives_ == 0; });
    closeSockets();
    closing_ = false;
}

void tUDPNetworkInterface::useInterfaces(
    std::vector<qv::dsc::osdep::MulticastInterface> interfaces) {
    interfaces_ = std::move(interfaces);
}

std::vector<qv::dsc::osdep::MulticastInterface> tUDPNetworkInterface::interfacesToOpen() const {
    if (!interfaces_.empty()) {
        return interfaces_;
    }
    return {{"", kEveryInterface, localInterfaceAddress_}};
}

void tUDPNetworkInterface::sendTo(std::uint16_t port, const tProtocolDataUnit& unit,
                                  tInterfaceIndex via, tStatus& status, bool away) {
    if (status.failed()) {
        return;
    }
    const std::shared_lock guard(sendLock_);  // other threads send meanwhile
    const bool one = std::ranges::any_of(sendSockets_, [via](const tSendSocket& socket) {
        return via != kEveryInterface && socket.index == via;
    });
    bool sent = false;
    int error = 0;
    for (const tSendSocket& socket : sendSockets_) {
        if (!one || socket.index == via) {
            tSendSocket chosen = socket;
            chosen.fd = away && socket.awayFd >= 0 ? socket.awayFd : socket.fd;
            const int failed = sendDatagram(chosen, port, unit);
            sent = sent || failed == 0;
            error = failed != 0 ? failed : error;
        }
    }
    if (!sent && QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
        const std::string step = std::string("sendto ") + groupText();
        tStatusReason::systemCall(status, step.c_str(), error);
    }
}

void tUDPNetworkInterface::sendEventMessage(tProtocolDataUnit& unit, tStatus& status) {
    if (status.failed()) {
        return;
    }
    if (padEventMessages_) {
        while (status.succeeded() && unit.getLength() < kCompatibilityLength) {
            unit.writeOctet(0, status);
        }
    }
    sendTo(kEventPort, unit, kEveryInterface, status);
}

void tUDPNetworkInterface::sendGeneralMessage(tProtocolDataUnit& unit, tStatus& status) {
    if (status.failed()) {
        return;
    }
    sendTo(kGeneralPort, unit, kEveryInterface, status);
}

void tUDPNetworkInterface::sendGeneralMessageVia(tProtocolDataUnit& unit, const tRoute& route,
                                                 tStatus& status) {
    const std::size_t peerLength = isIpv6() ? kIpv6Length : sizeof(groupAddress_);
    if (route.unicast && route.transport == kind_ && route.peer.getAddressLength() == peerLength) {
        sendToPeer(unit, route, status);
        return;
    }
    // A request for a clock on another computer need not come back to this one, where only
    // our own receive thread would read it, to drop it: polling many clocks, that was a
    // tenth of the work.
    const bool ours = route.reaches(kind_);
    const bool away = ours && route.transport == kind_ &&
                      route.peer.getAddressLength() == peerLength &&
                      !hostAddresses_.mayBeOwn(route.peer);
    sendTo(kGeneralPort, unit, ours ? route.interfaceIndex : kEveryInterface, status, away);
}

// The system routes a unicast datagram by its address, whichever socket sends it: one socket
// is enough, and the one of the interface on which the peer answered keeps a link-local
// peer's scope.
void tUDPNetworkInterface::sendToPeer(const tProtocolDataUnit& unit, const tRoute& route,
                                      tStatus& status) {
    if (status.failed()) {
        return;
    }
    const std::shared_lock guard(sendLock_);
    const auto chosen = std::ranges::find_if(sendSockets_, [&route](const tSendSocket& socket) {
        return socket.index == route.interfaceIndex;
    });
    const int error = sendSockets_.empty()
                          ? 0
                          : sendDatagram(chosen != sendSockets_.end() ? *chosen : sendSockets_[0],
                                         kGeneralPort, unit, route.peer.getAddressField());
    if ((sendSockets_.empty() || error != 0) &&
        QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
        tStatusReason::systemCall(status, "sendto a unicast peer", error);
    }
}

void tUDPNetworkInterface::abortReceive(tStatus&) {
    stopRequested_ = true;
    wake();
}

bool tUDPNetworkInterface::reportAbort(tStatus& status) {
    if (!stopRequested_.exchange(false)) {
        return false;
    }
    QV_STATUS_SET(status, kStatusAborted, kComponentCodec);
    return true;
}

void tUDPNetworkInterface::noteCompatibility(std::uint8_t firstOctet, bool eventPort) {
    const bool flagged = (firstOctet & kCompatibilityBit) != 0;
    if (flagged && (eventPort || (firstOctet & 0x0F) == kAnnounceType)) {
        padEventMessages_ = true;
    }
}

tRoute tUDPNetworkInterface::routeFrom(const std::uint8_t* sender, std::size_t length,
                                       tInterfaceIndex arrivedOn) const {
    tStatus unused;  // 16 octets at most always fit
    return {kind_, arrivedOn,
            tPortAddress(static_cast<std::uint16_t>(kind_), static_cast<std::uint16_t>(length),
                         sender, unused),
            false};
}

const char* tUDPNetworkInterface::groupText() const {
    if (!isIpv6()) {
        return kMulticastGroup;
    }
    return group6_[1] == 0x02 ? kIpv6LinkLocalGroup : kIpv6Group;
}

tPortAddress tUDPNetworkInterface::getPortAddress() {
    std::uint8_t address[4];
    std::memcpy(address, &groupAddress_, sizeof(address));  // network order
    tStatus unused;                                         // 16 octets at most always fit
    return isIpv6()
               ? tPortAddress(static_cast<std::uint16_t>(kind_), kIpv6Length, group6_.data(),
                              unused)
               : tPortAddress(static_cast<std::uint16_t>(kind_), sizeof(address), address, unused);
}

}  // namespace nQVPTP000
