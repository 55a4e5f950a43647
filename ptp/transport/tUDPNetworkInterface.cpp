#include "ptp/transport/tUDPNetworkInterface.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/tStatusReason.h"

namespace nQVPTP000 {

namespace {

int newUdpSocket(bool ipv6, int extraFlags) {
    return socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | extraFlags, IPPROTO_UDP);
}

template <typename T>
bool setOption(int fd, int level, int name, const T& value) {
    return setsockopt(fd, level, name, &value, sizeof(value)) == 0;
}

// One datagram into `buffer`, the interface it came in on (IP_PKTINFO, IPV6_PKTINFO) and
// its sender. MSG_TRUNC answers the datagram's full length, so an oversized one is noticed
// instead of being cut silently; it is consumed either way.
ssize_t receiveFrom(int fd, std::uint8_t (&buffer)[tUDPNetworkInterface::kMaxDatagram],
                    tInterfaceIndex& arrivedOn, sockaddr_storage& source) {
    iovec data{buffer, sizeof(buffer)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in6_pktinfo))];
    msghdr message{};
    message.msg_name = &source;
    message.msg_namelen = sizeof(source);
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    const ssize_t length = recvmsg(fd, &message, MSG_TRUNC);
    arrivedOn = kEveryInterface;
    for (cmsghdr* item = CMSG_FIRSTHDR(&message); length >= 0 && item != nullptr;
         item = CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level == IPPROTO_IP && item->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(item), sizeof(info));
            arrivedOn = static_cast<tInterfaceIndex>(info.ipi_ifindex);
        } else if (item->cmsg_level == IPPROTO_IPV6 && item->cmsg_type == IPV6_PKTINFO) {
            in6_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(item), sizeof(info));
            arrivedOn = static_cast<tInterfaceIndex>(info.ipi6_ifindex);
        }
    }
    return length;
}

// The sender's address octets (network order) and their count.
std::pair<const std::uint8_t*, std::size_t> senderOf(const sockaddr_storage& source) {
    if (source.ss_family == AF_INET6) {
        return {reinterpret_cast<const sockaddr_in6&>(source).sin6_addr.s6_addr, 16};
    }
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(source);
    return {reinterpret_cast<const std::uint8_t*>(&ipv4.sin_addr), 4};
}

void closeIfValid(std::atomic<int>& fd) {
    const int old = fd.exchange(-1);
    if (old >= 0) {
        ::close(old);
    }
}

}  // namespace

tUDPNetworkInterface::tUDPNetworkInterface(tTransport kind, bool linkLocal) : kind_(kind) {
    groupAddress_ = inet_addr(kMulticastGroup);
    inet_pton(AF_INET6, linkLocal ? kIpv6LinkLocalGroup : kIpv6Group, group6_.data());
}

tUDPNetworkInterface::~tUDPNetworkInterface() {
    closeSockets();
    closeIfValid(wakeEvent_);
}

void tUDPNetworkInterface::open(tStatus& status) {
    stopRequested_ = false;
    if (status.failed()) {
        return;
    }
    closeSockets();  // a second open without close starts afresh instead of leaking
    if (wakeEvent_.load() < 0) {
        wakeEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeEvent_.load() < 0) {
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return;
        }
    }
    openSendSockets(status);
    eventSocket_ = openReceiveSocket(kEventPort, status);
    generalSocket_ = openReceiveSocket(kGeneralPort, status);
}

// One socket per interface, its outgoing multicast interface set to that interface.
void tUDPNetworkInterface::openSendSockets(tStatus& status) {
    const std::lock_guard<std::shared_mutex> guard(sendLock_);
    for (const auto& interface : interfacesToOpen()) {
        const int fd = newUdpSocket(isIpv6(), 0);
        if (fd < 0) {
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return;
        }
        sendSockets_.push_back({interface.index, fd});
        in_addr outgoing{};
        outgoing.s_addr = interface.address;
        // IPv6 names the interface by its index; 0 leaves the choice to the routes.
        const int index = static_cast<int>(interface.index);
        const bool chosen = isIpv6() ? setOption(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, index)
                                     : setOption(fd, IPPROTO_IP, IP_MULTICAST_IF, outgoing);
        if (!chosen) {
            if (QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
                tStatusReason::systemCall(
                    status,
                    isIpv6() ? "setsockopt IPV6_MULTICAST_IF" : "setsockopt IP_MULTICAST_IF",
                    errno);
            }
            return;
        }
    }
}

int tUDPNetworkInterface::openReceiveSocket(std::uint16_t port, tStatus& status) {
    if (status.failed()) {
        return -1;
    }
    // Non-blocking: a receive only reads what poll has announced, and never hangs in recv.
    const int fd = newUdpSocket(isIpv6(), SOCK_NONBLOCK);
    if (fd < 0) {
        QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
        return -1;
    }
    sockaddr_storage local{};
    socklen_t localLength = sizeof(sockaddr_in);
    if (isIpv6()) {
        auto* any6 = reinterpret_cast<sockaddr_in6*>(&local);
        any6->sin6_family = AF_INET6;
        any6->sin6_port = htons(port);
        localLength = sizeof(sockaddr_in6);
    } else {
        auto* any4 = reinterpret_cast<sockaddr_in*>(&local);
        any4->sin_family = AF_INET;
        any4->sin_port = htons(port);
        any4->sin_addr.s_addr = localInterfaceAddress_;
    }
    // The larger buffer is a wish, not a need: beyond the system's limit only a privileged
    // process may go (SO_RCVBUFFORCE), and a smaller buffer still works.
    if (!setOption(fd, SOL_SOCKET, SO_RCVBUFFORCE, kReceiveBufferOctets)) {
        setOption(fd, SOL_SOCKET, SO_RCVBUF, kReceiveBufferOctets);
    }
    // IP_PKTINFO: each datagram tells on which interface it came in. The first step that
    // fails is named, with the system's reason, so that a user learns what kept the ports shut.
    const char* failed = nullptr;
    int error = 0;
    const auto fails = [&](const char* step, bool ok) {
        if (failed == nullptr && !ok) {
            failed = step;
            error = errno;
        }
        return failed == nullptr;
    };
    // IPv6 sockets take IPv6 alone, so that the IPv4 transport keeps its datagrams.
    fails("setsockopt SO_REUSEADDR", setOption(fd, SOL_SOCKET, SO_REUSEADDR, 1)) &&
        (isIpv6() ? fails("setsockopt IPV6_V6ONLY", setOption(fd, IPPROTO_IPV6, IPV6_V6ONLY, 1)) &&
                        fails("setsockopt IPV6_RECVPKTINFO",
                              setOption(fd, IPPROTO_IPV6, IPV6_RECVPKTINFO, 1))
                  : fails("setsockopt IP_PKTINFO", setOption(fd, IPPROTO_IP, IP_PKTINFO, 1))) &&
        fails(port == kEventPort ? "bind to UDP port 319" : "bind to UDP port 320",
              !(bind(fd, reinterpret_cast<const sockaddr*>(&local), localLength) != 0));
    const std::string joining = std::string("joining the group ") + groupText();
    for (const auto& interface : interfacesToOpen()) {
        fails(joining.c_str(), failed != nullptr || join(fd, interface));
    }
    if (failed != nullptr && QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
        tStatusReason::systemCall(status, failed, error);
    }
    return fd;  // kept, like every socket of a failed open, until close
}

void tUDPNetworkInterface::closeSockets() {
    {
        const std::lock_guard<std::shared_mutex> guard(sendLock_);
        for (const tSendSocket& socket : sendSockets_) {
            ::close(socket.fd);
        }
        sendSockets_.clear();
    }
    closeIfValid(eventSocket_);
    closeIfValid(generalSocket_);
}

// Joins the group on one interface: by its address for IPv4, by its index for IPv6.
bool tUDPNetworkInterface::join(int fd, const qv::dsc::osdep::MulticastInterface& chosen) const {
    if (isIpv6()) {
        ipv6_mreq membership{};
        std::memcpy(&membership.ipv6mr_multiaddr, group6_.data(), kIpv6Length);
        membership.ipv6mr_interface = chosen.index;
        return setOption(fd, IPPROTO_IPV6, IPV6_JOIN_GROUP, membership);
    }
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = groupAddress_;
    membership.imr_interface.s_addr = chosen.address;
    return setOption(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, membership);
}

int tUDPNetworkInterface::sendDatagram(const tSendSocket& socket, std::uint16_t port,
                                       const tProtocolDataUnit& unit, const std::uint8_t* peer) {
    sockaddr_storage target{};
    socklen_t length = sizeof(sockaddr_in);
    if (isIpv6()) {
        auto* group = reinterpret_cast<sockaddr_in6*>(&target);
        group->sin6_family = AF_INET6;
        std::memcpy(&group->sin6_addr, peer != nullptr ? peer : group6_.data(), kIpv6Length);
        group->sin6_port = htons(port);
        group->sin6_scope_id = socket.index;  // needed for the link-local group
        length = sizeof(sockaddr_in6);
    } else {
        auto* group = reinterpret_cast<sockaddr_in*>(&target);
        group->sin_family = AF_INET;
        group->sin_addr.s_addr = groupAddress_;
        if (peer != nullptr) {
            std::memcpy(&group->sin_addr.s_addr, peer, sizeof(group->sin_addr.s_addr));
        }
        group->sin_port = htons(port);
    }
    const bool sent = sendto(socket.fd, unit.getBuffer(), unit.getLength(), 0,
                             reinterpret_cast<const sockaddr*>(&target), length) >= 0;
    return sent ? 0 : errno;
}

void tUDPNetworkInterface::receive(tProtocolDataUnit& unit, tStatus& status) {
    unit.reset();
    if (status.failed() || reportAbort(status)) {
        return;
    }
    const tReceiveScope scope(*this);
    int readySocket = -1;
    if (!awaitDatagram(readySocket, status)) {
        return;
    }
    std::uint8_t buffer[kMaxDatagram];
    for (;;) {
        tInterfaceIndex arrivedOn = kEveryInterface;
        sockaddr_storage sender{};
        const ssize_t length = receiveFrom(readySocket, buffer, arrivedOn, sender);
        const auto [address, count] = senderOf(sender);
        lastRoute_ = routeFrom(address, count, arrivedOn);
        if (reportAbort(status)) {
            return;  // a datagram read in this pass is dropped
        }
        if (length < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!awaitDatagram(readySocket, status)) {
                return;
            }
            continue;
        }
        if (length < 0) {
            QV_STATUS_SET(status, kStatusSocketError, kComponentCodec);
            return;
        }
        if (static_cast<std::size_t>(length) > kMaxDatagram) {
            // Consumed already; the socket is sound, so the caller may read on at once.
            if (QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
                tStatusReason::badDatagram(status, static_cast<std::uint64_t>(length));
            }
            return;
        }
        if (length > 0) {
            noteCompatibility(buffer[0], readySocket == eventSocket_.load());
        }
        unit.writeOctets(buffer, static_cast<std::size_t>(length), status);
        return;
    }
}

// Waits in steps of half a second until a receive socket is readable, an abort is requested
// or the interface is closed. When both sockets are readable they take turns: a flood on
// one port must not hold back the answers waiting on the other.
bool tUDPNetworkInterface::awaitDatagram(int& readySocket, tStatus& status) {
    const int event = eventSocket_.load();
    const int general = generalSocket_.load();
    for (;;) {
        if (reportAbort(status)) {
            return false;
        }
        if (closing_ || event < 0 || general < 0) {
            // Not open, or being closed: there is nothing to wait on.
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return false;
        }
        pollfd waiting[3] = {{event, POLLIN, 0}, {general, POLLIN, 0}, {wakeEvent_, POLLIN, 0}};
        const int ready = poll(waiting, 3, kWaitStepMilliseconds);
        if (ready < 0 && errno != EINTR) {
            if (!reportAbort(status)) {
                QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            }
            return false;
        }
        if (ready <= 0) {
            continue;
        }
        if (waiting[2].revents != 0) {
            drainWake();
        }
        if (waiting[0].revents != 0 || waiting[1].revents != 0) {
            const bool both = waiting[0].revents != 0 && waiting[1].revents != 0;
            readySocket = both ? (lastSocket_ == event ? general : event)
                               : (waiting[0].revents != 0 ? event : general);
            lastSocket_ = readySocket;
            return true;
        }
    }
}

void tUDPNetworkInterface::wake() {
    const int fd = wakeEvent_.load();
    if (fd >= 0) {
        const std::uint64_t one = 1;
        // A full counter already means "wake up"; nothing to do about a failure.
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof(one));
    }
}

void tUDPNetworkInterface::drainWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(wakeEvent_.load(), &count, sizeof(count));
}

}  // namespace nQVPTP000
