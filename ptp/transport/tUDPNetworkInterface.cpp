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

// The interface a datagram came in on, from its IP_PKTINFO or IPV6_PKTINFO.
tInterfaceIndex arrivalInterfaceOf(msghdr& message) {
    tInterfaceIndex arrivedOn = kEveryInterface;
    for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr;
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
    return arrivedOn;
}

bool isWouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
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

// Up to kSize datagrams of one socket, read by one recvmmsg without waiting: under load one
// system call brings many answers instead of a poll and a read for each. MSG_TRUNC gives a
// datagram's full length, so an oversized one is noticed instead of being cut silently.
struct tUDPNetworkInterface::tReceiveBatch {
    static constexpr unsigned kSize = 16;

    // The count read (0: nothing waiting), or -1 with errno set.
    int read(int fd) {
        for (unsigned i = 0; i < kSize; ++i) {
            vectors[i] = {data[i], kMaxDatagram};
            msghdr& message = headers[i].msg_hdr;
            message = msghdr{};
            message.msg_name = &senders[i];
            message.msg_namelen = sizeof(senders[i]);
            message.msg_iov = &vectors[i];
            message.msg_iovlen = 1;
            message.msg_control = control[i];
            message.msg_controllen = sizeof(control[i]);
        }
        const int got = recvmmsg(fd, headers, kSize, MSG_DONTWAIT | MSG_TRUNC, nullptr);
        if (got < 0 && isWouldBlock(errno)) {
            return 0;
        }
        count = got > 0 ? static_cast<unsigned>(got) : 0;
        next = 0;
        socket = fd;
        return got;
    }

    std::uint8_t data[kSize][kMaxDatagram];
    alignas(cmsghdr) char control[kSize][CMSG_SPACE(sizeof(in6_pktinfo))];
    sockaddr_storage senders[kSize];
    iovec vectors[kSize];
    mmsghdr headers[kSize];
    int socket = -1;
    unsigned count = 0;
    unsigned next = 0;
};

tUDPNetworkInterface::tUDPNetworkInterface(tTransport kind, bool linkLocal)
    : kind_(kind), batch_(std::make_unique<tReceiveBatch>()) {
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
    batch_->count = batch_->next = 0;  // nothing read before is handed out after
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

// Two sockets per interface, their outgoing multicast interface set to that interface: one
// whose multicast comes back to this computer's members of the group, one whose does not.
void tUDPNetworkInterface::openSendSockets(tStatus& status) {
    const std::lock_guard<std::shared_mutex> guard(sendLock_);
    for (const auto& interface : interfacesToOpen()) {
        const int fd = openSendSocket(interface, true, status);
        if (fd >= 0) {
            sendSockets_.push_back({interface.index, fd, openSendSocket(interface, false, status)});
        }
        if (status.failed()) {
            return;
        }
    }
}

int tUDPNetworkInterface::openSendSocket(const qv::dsc::osdep::MulticastInterface& chosen,
                                         bool loopBack, tStatus& status) {
    const int fd = newUdpSocket(isIpv6(), 0);
    if (fd < 0) {
        QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
        return fd;
    }
    in_addr outgoing{};
    outgoing.s_addr = chosen.address;
    // IPv6 names the interface by its index; 0 leaves the choice to the routes.
    const int index = static_cast<int>(chosen.index);
    const bool outgoingSet = isIpv6() ? setOption(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, index)
                                      : setOption(fd, IPPROTO_IP, IP_MULTICAST_IF, outgoing);
    const int off = 0;  // the system loops multicast back unless told not to
    const bool looped =
        loopBack || (isIpv6() ? setOption(fd, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, off)
                              : setOption(fd, IPPROTO_IP, IP_MULTICAST_LOOP, off));
    const char* failed =
        !outgoingSet ? (isIpv6() ? "setsockopt IPV6_MULTICAST_IF" : "setsockopt IP_MULTICAST_IF")
        : !looped    ? "setsockopt IP_MULTICAST_LOOP"
                     : nullptr;
    if (failed != nullptr && QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
        tStatusReason::systemCall(status, failed, errno);
    }
    return fd;  // kept, like every socket of a failed open, until close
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
            if (socket.awayFd >= 0) {
                ::close(socket.awayFd);
            }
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
    while (batch_->next == batch_->count) {
        if (!fillBatch(status)) {
            return;
        }
    }
    if (reportAbort(status)) {
        return;  // the datagrams read stay for a receive after the abort
    }
    deliver(unit, status);
}

// Reads what a socket holds without waiting, first the socket not read last, so that a flood
// on one port does not hold back the answers waiting on the other; polls only when neither
// holds anything. True when datagrams were read, or the caller may simply try again.
bool tUDPNetworkInterface::fillBatch(tStatus& status) {
    const int event = eventSocket_.load();
    const int general = generalSocket_.load();
    if (!closing_ && event >= 0 && general >= 0) {
        const int first = lastSocket_ == event ? general : event;
        for (const int fd : {first, first == event ? general : event}) {
            const int got = batch_->read(fd);
            if (got != 0) {
                lastSocket_ = fd;
                return got > 0 || !QV_STATUS_SET(status, kStatusSocketError, kComponentCodec);
            }
        }
    }
    int readySocket = -1;
    if (!awaitDatagram(readySocket, status)) {
        return false;
    }
    const int got = batch_->read(readySocket);
    lastSocket_ = readySocket;
    return got >= 0 || !QV_STATUS_SET(status, kStatusSocketError, kComponentCodec);
}

// Hands out the next datagram of the batch, with the route by which it came in.
void tUDPNetworkInterface::deliver(tProtocolDataUnit& unit, tStatus& status) {
    tReceiveBatch& batch = *batch_;
    const unsigned index = batch.next++;
    msghdr& message = batch.headers[index].msg_hdr;
    const std::size_t length = batch.headers[index].msg_len;
    const auto [address, count] = senderOf(batch.senders[index]);
    lastRoute_ = routeFrom(address, count, arrivalInterfaceOf(message));
    if (length > kMaxDatagram) {
        // Consumed already; the socket is sound, so the caller may read on at once.
        if (QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
            tStatusReason::badDatagram(status, length);
        }
        return;
    }
    if (length > 0) {
        noteCompatibility(batch.data[index][0], batch.socket == eventSocket_.load());
    }
    unit.writeOctets(batch.data[index], length, status);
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
