#include <winsock2.h>
// After winsock2.h, which they need.
#include <mswsock.h>
#include <ws2tcpip.h>

#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/tStatusReason.h"
#include "ptp/transport/tUDPNetworkInterface.h"

namespace nQVPTP000 {

// Windows backend: Windows Sockets 2. Sockets are kept in the int members of the POSIX
// backend: socket handles are 32-bit significant, and -1 turns back into INVALID_SOCKET.
// The abort wake-up is a loopback datagram socket that sends one octet to itself.

namespace {

// Room for any UDP datagram, so that an oversized one is read whole and its length known.
constexpr std::size_t kLargestDatagram = 65536;

SOCKET handleOf(int stored) {
    return static_cast<SOCKET>(static_cast<std::intptr_t>(stored));
}

int storedOf(SOCKET handle) {
    return handle == INVALID_SOCKET ? -1 : static_cast<int>(handle);
}

// Windows Sockets are started once, on first use, for the rest of the process: the
// system releases them when the process ends.
bool startSockets() {
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

int newUdpSocket(bool nonBlocking, bool ipv6 = false) {
    const SOCKET handle = WSASocketW(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0,
                                     WSA_FLAG_NO_HANDLE_INHERIT);
    if (handle == INVALID_SOCKET) {
        return -1;
    }
    u_long on = nonBlocking ? 1 : 0;
    if (ioctlsocket(handle, static_cast<long>(FIONBIO), &on) != 0) {
        closesocket(handle);
        return -1;
    }
    return storedOf(handle);
}

template <typename T>
bool setOption(int fd, int level, int name, const T& value) {
    return setsockopt(handleOf(fd), level, name, reinterpret_cast<const char*>(&value),
                      sizeof(value)) == 0;
}

void closeIfValid(std::atomic<int>& fd) {
    const int old = fd.exchange(-1);
    if (old >= 0) {
        closesocket(handleOf(old));
    }
}

// WSARecvMsg, the one receive that hands over IP_PKTINFO, is reached through a pointer
// that the socket provider gives; null when it does not.
LPFN_WSARECVMSG recvMsgOf(SOCKET handle) {
    static const LPFN_WSARECVMSG function = [handle] {
        GUID id = WSAID_WSARECVMSG;
        LPFN_WSARECVMSG found = nullptr;
        DWORD size = 0;
        return WSAIoctl(handle, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof(id), &found,
                        sizeof(found), &size, nullptr, nullptr) == 0
                   ? found
                   : nullptr;
    }();
    return function;
}

// One datagram into `buffer`, the interface it came in on (IP_PKTINFO, IPV6_PKTINFO; none
// when the provider does not tell) and its sender: the length, or SOCKET_ERROR.
int receiveFrom(SOCKET handle, char* buffer, std::size_t size, tInterfaceIndex& arrivedOn,
                sockaddr_storage& source) {
    arrivedOn = kEveryInterface;
    int sourceLength = sizeof(source);
    const LPFN_WSARECVMSG recvMsg = recvMsgOf(handle);
    if (recvMsg == nullptr) {
        return recvfrom(handle, buffer, static_cast<int>(size), 0,
                        reinterpret_cast<sockaddr*>(&source), &sourceLength);
    }
    WSABUF data{static_cast<ULONG>(size), buffer};
    alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN6_PKTINFO))] = {};
    WSAMSG message{};
    message.name = reinterpret_cast<sockaddr*>(&source);
    message.namelen = sourceLength;
    message.lpBuffers = &data;
    message.dwBufferCount = 1;
    message.Control = WSABUF{sizeof(control), control};
    DWORD length = 0;
    if (recvMsg(handle, &message, &length, nullptr, nullptr) != 0) {
        return SOCKET_ERROR;
    }
    for (WSACMSGHDR* item = WSA_CMSG_FIRSTHDR(&message); item != nullptr;
         item = WSA_CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level == IPPROTO_IP && item->cmsg_type == IP_PKTINFO) {
            IN_PKTINFO info{};
            std::memcpy(&info, WSA_CMSG_DATA(item), sizeof(info));
            arrivedOn = static_cast<tInterfaceIndex>(info.ipi_ifindex);
        } else if (item->cmsg_level == IPPROTO_IPV6 && item->cmsg_type == IPV6_PKTINFO) {
            IN6_PKTINFO info{};
            std::memcpy(&info, WSA_CMSG_DATA(item), sizeof(info));
            arrivedOn = static_cast<tInterfaceIndex>(info.ipi6_ifindex);
        }
    }
    return static_cast<int>(length);
}

// The sender's address octets (network order) and their count.
std::pair<const std::uint8_t*, std::size_t> senderOf(const sockaddr_storage& source) {
    if (source.ss_family == AF_INET6) {
        return {reinterpret_cast<const sockaddr_in6&>(source).sin6_addr.s6_addr, 16};
    }
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(source);
    return {reinterpret_cast<const std::uint8_t*>(&ipv4.sin_addr), 4};
}

// A non-blocking datagram socket bound to an ephemeral loopback port.
int newWakeSocket() {
    const int fd = newUdpSocket(true);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 &&
        bind(handleOf(fd), reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        closesocket(handleOf(fd));
        return -1;
    }
    return fd;
}

}  // namespace

// Winsock reads one datagram at a time: no batch.
struct tUDPNetworkInterface::tReceiveBatch {};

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
    if (!startSockets()) {
        QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
        return;
    }
    if (wakeEvent_.load() < 0) {
        wakeEvent_ = newWakeSocket();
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
    for (const auto& each : interfacesToOpen()) {
        const int fd = newUdpSocket(false, isIpv6());
        if (fd < 0) {
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return;
        }
        sendSockets_.push_back({each.index, fd});
        in_addr outgoing{};
        outgoing.s_addr = each.address;
        // IPv6 names the interface by its index; 0 leaves the choice to the routes.
        const bool chosen = isIpv6()
                                ? setOption(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, DWORD{each.index})
                                : setOption(fd, IPPROTO_IP, IP_MULTICAST_IF, outgoing);
        if (!chosen) {
            if (QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
                tStatusReason::systemCall(
                    status,
                    isIpv6() ? "setsockopt IPV6_MULTICAST_IF" : "setsockopt IP_MULTICAST_IF",
                    WSAGetLastError());
            }
            return;
        }
    }
}

int tUDPNetworkInterface::openReceiveSocket(std::uint16_t port, tStatus& status) {
    if (status.failed()) {
        return -1;
    }
    // Non-blocking: a receive only reads what select has announced, and never hangs in recv.
    const int fd = newUdpSocket(true, isIpv6());
    if (fd < 0) {
        QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
        return -1;
    }
    sockaddr_storage local{};
    int localLength = sizeof(sockaddr_in);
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
    // The larger buffer is a wish, not a need: a smaller one still works.
    setOption(fd, SOL_SOCKET, SO_RCVBUF, kReceiveBufferOctets);
    // IP_PKTINFO: each datagram tells on which interface it came in. The first step that
    // fails is named, with the system's reason, so that a user learns what kept the ports shut.
    const char* failed = nullptr;
    int error = 0;
    const auto fails = [&](const char* step, bool ok) {
        if (failed == nullptr && !ok) {
            failed = step;
            error = WSAGetLastError();
        }
        return failed == nullptr;
    };
    // IPv6 sockets take IPv6 alone, so that the IPv4 transport keeps its datagrams.
    fails("setsockopt SO_REUSEADDR", setOption(fd, SOL_SOCKET, SO_REUSEADDR, BOOL{TRUE})) &&
        (isIpv6()
             ? fails("setsockopt IPV6_V6ONLY",
                     setOption(fd, IPPROTO_IPV6, IPV6_V6ONLY, DWORD{1})) &&
                   fails("setsockopt IPV6_PKTINFO",
                         setOption(fd, IPPROTO_IPV6, IPV6_PKTINFO, DWORD{1}))
             : fails("setsockopt IP_PKTINFO", setOption(fd, IPPROTO_IP, IP_PKTINFO, DWORD{1}))) &&
        fails(port == kEventPort ? "bind to UDP port 319" : "bind to UDP port 320",
              !(bind(handleOf(fd), reinterpret_cast<const sockaddr*>(&local), localLength) != 0));
    const std::string joining = std::string("joining the group ") + groupText();
    for (const auto& each : interfacesToOpen()) {
        fails(joining.c_str(), failed != nullptr || join(fd, each));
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
            closesocket(handleOf(socket.fd));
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
        return setOption(fd, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, membership);
    }
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = groupAddress_;
    membership.imr_interface.s_addr = chosen.address;
    return setOption(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, membership);
}

int tUDPNetworkInterface::sendDatagram(const tSendSocket& socket, std::uint16_t port,
                                       const tProtocolDataUnit& unit, const std::uint8_t* peer) {
    sockaddr_storage target{};
    int length = sizeof(sockaddr_in);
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
    const bool sent = sendto(handleOf(socket.fd), reinterpret_cast<const char*>(unit.getBuffer()),
                             static_cast<int>(unit.getLength()), 0,
                             reinterpret_cast<const sockaddr*>(&target), length) != SOCKET_ERROR;
    return sent ? 0 : WSAGetLastError();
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
    static thread_local char buffer[kLargestDatagram];
    for (;;) {
        tInterfaceIndex arrivedOn = kEveryInterface;
        sockaddr_storage sender{};
        const int length =
            receiveFrom(handleOf(readySocket), buffer, sizeof(buffer), arrivedOn, sender);
        const auto [address, count] = senderOf(sender);
        lastRoute_ = routeFrom(address, count, arrivedOn);
        const int error = length == SOCKET_ERROR ? WSAGetLastError() : 0;
        if (reportAbort(status)) {
            return;  // a datagram read in this pass is dropped
        }
        if (error == WSAEWOULDBLOCK || error == WSAEINTR || error == WSAECONNRESET) {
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
            noteCompatibility(static_cast<std::uint8_t>(buffer[0]),
                              readySocket == eventSocket_.load());
        }
        unit.writeOctets(reinterpret_cast<const std::uint8_t*>(buffer),
                         static_cast<std::size_t>(length), status);
        return;
    }
}

// Waits in steps of half a second until a receive socket is readable, an abort is requested
// or the interface is closed. When both sockets are readable they take turns: a flood on
// one port must not hold back the answers waiting on the other.
bool tUDPNetworkInterface::awaitDatagram(int& readySocket, tStatus& status) {
    const int event = eventSocket_.load();
    const int general = generalSocket_.load();
    const int wakeSocket = wakeEvent_.load();
    for (;;) {
        if (reportAbort(status)) {
            return false;
        }
        if (closing_ || event < 0 || general < 0) {
            // Not open, or being closed: there is nothing to wait on.
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return false;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(handleOf(event), &readable);
        FD_SET(handleOf(general), &readable);
        FD_SET(handleOf(wakeSocket), &readable);
        timeval step{0, kWaitStepMilliseconds * 1000};
        const int ready = select(0, &readable, nullptr, nullptr, &step);
        if (ready == SOCKET_ERROR) {
            if (!reportAbort(status)) {
                QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            }
            return false;
        }
        if (ready == 0) {
            continue;
        }
        if (FD_ISSET(handleOf(wakeSocket), &readable)) {
            drainWake();
        }
        const bool eventReady = FD_ISSET(handleOf(event), &readable) != 0;
        const bool generalReady = FD_ISSET(handleOf(general), &readable) != 0;
        if (eventReady || generalReady) {
            readySocket = eventReady && generalReady ? (lastSocket_ == event ? general : event)
                                                     : (eventReady ? event : general);
            lastSocket_ = readySocket;
            return true;
        }
    }
}

void tUDPNetworkInterface::wake() {
    const int fd = wakeEvent_.load();
    if (fd < 0) {
        return;
    }
    sockaddr_in self{};
    int size = sizeof(self);
    if (getsockname(handleOf(fd), reinterpret_cast<sockaddr*>(&self), &size) == 0) {
        // A full queue already means "wake up"; nothing to do about a failure.
        const char one = 1;
        sendto(handleOf(fd), &one, 1, 0, reinterpret_cast<const sockaddr*>(&self), size);
    }
}

void tUDPNetworkInterface::drainWake() {
    char octet = 0;
    while (recv(handleOf(wakeEvent_.load()), &octet, 1, 0) > 0) {
    }
}

}  // namespace nQVPTP000
