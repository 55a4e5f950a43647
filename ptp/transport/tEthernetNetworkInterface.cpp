/*
 * Sends and receives PTP over raw Ethernet on Linux. open creates one AF_PACKET socket (tLink) per
 * chosen interface, joins the group MAC, and records the interface's own MAC to use as the source
 * address. Sends build a frame by hand and write it on one link or on all links. receive polls
 * every link plus an eventfd; abortReceive and close write to that eventfd to wake it.
 * receiveLock_ and activeReceives_ let close wait until a running receive has left before the
 * sockets are closed. linkLock_ keeps sends from overlapping open or close.
 */
#include "ptp/transport/tEthernetNetworkInterface.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/tStatusReason.h"

namespace nQVPTP000 {

namespace {

constexpr int kReceiveBufferOctets = 4 * 1024 * 1024;

template <typename T>
bool setOption(int fd, int level, int name, const T& value) {
    return setsockopt(fd, level, name, &value, sizeof(value)) == 0;
}

// The interface's own MAC, the source of the frames it sends.
bool macOf(int fd, tInterfaceIndex index, tEthernetFrame::tMac& mac) {
    ifreq request{};
    // if_indextoname fills ifr_name from the index, and SIOCGIFHWADDR then reads the hardware
    // address; only its first 6 octets are copied.
    if (if_indextoname(index, request.ifr_name) == nullptr ||
        ioctl(fd, SIOCGIFHWADDR, &request) != 0) {
        return false;
    }
    std::memcpy(mac.data(), request.ifr_hwaddr.sa_data, mac.size());
    return true;
}

void fail(tStatus& status, std::int32_t code, const char* step, int error) {
    // The system-call reason is attached only when QV_STATUS_SET reports that it set the status.
    if (QV_STATUS_SET(status, code, kComponentCodec)) {
        tStatusReason::systemCall(status, step, error);
    }
}

}  // namespace

// Only the low 4 bits are kept: 0x12 becomes 2.
tEthernetNetworkInterface::tEthernetNetworkInterface(std::uint8_t transportSpecific, bool peerGroup)
    : transportSpecific_(transportSpecific & 0x0F),
      group_(peerGroup ? tEthernetFrame::kPeerGroup : tEthernetFrame::kGroup) {}

tEthernetNetworkInterface::~tEthernetNetworkInterface() {
    closeLinks();
    // exchange leaves -1 behind, so the eventfd is closed once and a later wake does nothing.
    const int fd = wakeEvent_.exchange(-1);
    if (fd >= 0) {
        ::close(fd);
    }
}

void tEthernetNetworkInterface::open(tStatus& status) {
    stopRequested_ = false;
    if (status.failed()) {
        return;
    }
    closeLinks();  // a second open without close starts afresh instead of leaking
    // The eventfd is created on the first open and kept across later opens. It is non-blocking, so
    // draining it never stalls.
    if (wakeEvent_.load() < 0) {
        wakeEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeEvent_.load() < 0) {
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return;
        }
    }
    if (interfaces_.empty()) {
        // After this, or after any link fails, openLink returns at once for the remaining
        // interfaces.
        fail(status, kStatusSocketError, "Ethernet: no interface to open", ENODEV);
    }
    // Held across every openLink, so a concurrent send sees links_ either empty or complete.
    const std::lock_guard<std::mutex> guard(linkLock_);
    for (const auto& chosen : interfaces_) {
        openLink(chosen, status);
    }
}

// A socket bound to the interface for ethertype 0x88F7, a member of the group, that does not
// see its own frames.
void tEthernetNetworkInterface::openLink(const qv::dsc::osdep::MulticastInterface& chosen,
                                         tStatus& status) {
    if (status.failed()) {
        return;
    }
    // SOCK_RAW delivers frames with their link-layer header, which readFrame parses; the protocol
    // argument limits delivery to ethertype 0x88F7.
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          htons(tEthernetFrame::kEtherType));
    if (fd < 0) {
        const int error = errno;
        fail(status, kStatusSocketError,
             error == EPERM ? "Ethernet socket (needs CAP_NET_RAW)" : "socket AF_PACKET", error);
        return;
    }
    tLink link{chosen.index, {}, fd};
    // Pushed before bind, so closeLinks also closes the socket of a link whose later steps fail.
    links_.push_back(link);  // kept, like every socket of a failed open, until close
    sockaddr_ll local{};
    local.sll_family = AF_PACKET;
    local.sll_protocol = htons(tEthernetFrame::kEtherType);
    local.sll_ifindex = static_cast<int>(chosen.index);
    packet_mreq membership{};
    membership.mr_ifindex = static_cast<int>(chosen.index);
    membership.mr_type = PACKET_MR_MULTICAST;
    membership.mr_alen = static_cast<unsigned short>(group_.size());
    std::copy(group_.begin(), group_.end(), membership.mr_address);
    const char* failed = nullptr;
    // The first step that fails is named, and errno is read straight after it.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        failed = "bind AF_PACKET";
    } else if (!setOption(fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, membership)) {
        failed = "joining the Ethernet group";
    } else if (!macOf(fd, chosen.index, links_.back().mac)) {
        failed = "reading the interface's MAC";
    }
    if (failed != nullptr) {
        fail(status, kStatusSocketError, failed, errno);
        return;
    }
    // Older kernels lack it; then receive skips the frames sent here by their packet type.
    setOption(fd, SOL_PACKET, PACKET_IGNORE_OUTGOING, 1);
    // Room for the burst of answers to a discovery, as on UDP: a wish beyond the system's
    // limit only a privileged process may have (SO_RCVBUFFORCE); a smaller buffer still works.
    if (!setOption(fd, SOL_SOCKET, SO_RCVBUFFORCE, kReceiveBufferOctets)) {
        // The fallback's result is ignored too; the socket then keeps the system's default buffer.
        setOption(fd, SOL_SOCKET, SO_RCVBUF, kReceiveBufferOctets);
    }
}

void tEthernetNetworkInterface::closeLinks() {
    const std::lock_guard<std::mutex> guard(linkLock_);
    for (const tLink& link : links_) {
        ::close(link.fd);
    }
    links_.clear();
}

void tEthernetNetworkInterface::close(tStatus&) {
    // closing_ is set under the lock, wake makes poll return, and the wait lasts until
    // activeReceives_ is 0; only then are the sockets closed. Close never reports a failure.
    std::unique_lock<std::mutex> guard(receiveLock_);
    closing_ = true;
    wake();
    receiveIdle_.wait(guard, [this] { return activeReceives_ == 0; });
    closeLinks();
    closing_ = false;
}

void tEthernetNetworkInterface::sendEventMessage(tProtocolDataUnit& unit, tStatus& status) {
    send(unit, {}, status);
}

void tEthernetNetworkInterface::sendGeneralMessage(tProtocolDataUnit& unit, tStatus& status) {
    send(unit, {}, status);
}

void tEthernetNetworkInterface::sendGeneralMessageVia(tProtocolDataUnit& unit, const tRoute& route,
                                                      tStatus& status) {
    // A route that does not reach Ethernet is replaced by a default route, so the frame goes to
    // the group on every link.
    send(unit, route.reaches(tTransport::kEthernet) ? route : tRoute{}, status);
}

void tEthernetNetworkInterface::send(const tProtocolDataUnit& unit, const tRoute& route,
                                     tStatus& status) {
    if (status.failed()) {
        return;
    }
    const std::size_t length = unit.getLength();
    // Example: the largest message accepted is 1508 octets, since 1508 plus the 14-octet header
    // makes 1522.
    if (length == 0 || length + tEthernetFrame::kHeaderLength > kMaxFrame) {
        QV_STATUS_SET(status, kStatusUnsupported, kComponentCodec);
        return;
    }
    std::uint8_t frame[kMaxFrame];
    // Unicast only to a 6-octet peer address; anything else goes to the group MAC.
    const bool toPeer = route.unicast && route.peer.getAddressLength() == group_.size();
    std::copy_n(toPeer ? route.peer.getAddressField() : group_.data(), group_.size(), frame);
    frame[12] = tEthernetFrame::kEtherType >> 8;
    frame[13] = tEthernetFrame::kEtherType & 0xFF;
    std::memcpy(frame + tEthernetFrame::kHeaderLength, unit.getBuffer(), length);
    std::uint8_t& first = frame[tEthernetFrame::kHeaderLength];
    // Overwrites the high nibble in the frame copy only, and the unit keeps its own: a first octet
    // of 0x0B with transportSpecific 1 becomes 0x1B.
    first = static_cast<std::uint8_t>((first & 0x0F) | transportSpecific_ << 4);

    const std::lock_guard<std::mutex> guard(linkLock_);
    // `one` is true when the route names an interface that has a link. If it names an interface
    // with no link, the frame goes out on every link.
    const bool one = std::ranges::any_of(links_, [&route](const tLink& link) {
        return route.interfaceIndex != kEveryInterface && link.index == route.interfaceIndex;
    });
    bool sent = false;
    // ENODEV remains the reported error when there are no links; otherwise the last send's errno
    // is reported.
    int error = ENODEV;
    for (const tLink& link : links_) {
        if (one && link.index != route.interfaceIndex) {
            continue;
        }
        // Octets 6 to 11 get each link's own MAC as the source.
        std::copy(link.mac.begin(), link.mac.end(), frame + group_.size());
        if (::send(link.fd, frame, length + tEthernetFrame::kHeaderLength, 0) >= 0) {
            sent = true;
        } else {
            error = errno;
        }
    }
    if (!sent) {
        fail(status, kStatusSocketError, "sending an Ethernet frame", error);
    }
}

void tEthernetNetworkInterface::receive(tProtocolDataUnit& unit, tStatus& status) {
    unit.reset();
    if (status.failed() || reportAbort(status)) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(receiveLock_);
        // Counted so that close waits for this call to leave before the sockets are closed.
        ++activeReceives_;
    }
    std::size_t ready = 0;
    // A skipped frame (readFrame false) sends the call back to waiting; awaitFrame returning false
    // ends it with status set.
    while (awaitFrame(ready, status) && !readFrame(links_[ready], unit, status)) {
    }
    const std::lock_guard<std::mutex> guard(receiveLock_);
    --activeReceives_;
    receiveIdle_.notify_all();
}

// Waits in steps of half a second. The links take turns: a flood on one must not hold back
// the answers waiting on another.
bool tEthernetNetworkInterface::awaitFrame(std::size_t& ready, tStatus& status) {
    // Rebuilt on every call, with the wake eventfd always last.
    std::vector<pollfd> waiting;
    for (const tLink& link : links_) {
        waiting.push_back({link.fd, POLLIN, 0});
    }
    waiting.push_back({wakeEvent_.load(), POLLIN, 0});
    for (;;) {
        // Checked before every poll, so an abort that woke poll through the eventfd is reported on
        // the next turn.
        if (reportAbort(status)) {
            return false;
        }
        if (closing_ || links_.empty()) {
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return false;
        }
        // The half-second timeout re-checks abort and closing_ even when no wake arrives.
        const int count = poll(waiting.data(), waiting.size(), kWaitStepMilliseconds);
        // After EINTR count is -1, so the link scan is skipped and the loop polls again.
        if (count < 0 && errno != EINTR) {
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return false;
        }
        if (waiting.back().revents != 0) {
            std::uint64_t drained = 0;
            // Reading resets the eventfd counter, so later polls do not wake at once.
            [[maybe_unused]] const ssize_t got = read(waiting.back().fd, &drained, sizeof drained);
        }
        for (std::size_t step = 0; count > 0 && step < links_.size(); ++step) {
            // Round robin: with 3 links and nextLink_ 2, links are checked as 2, 0, 1. nextLink_
            // may become links_.size(), which the modulo wraps to 0.
            const std::size_t at = (nextLink_ + step) % links_.size();
            if (waiting[at].revents != 0) {
                ready = at;
                nextLink_ = at + 1;
                return true;
            }
        }
    }
}

bool tEthernetNetworkInterface::readFrame(const tLink& link, tProtocolDataUnit& unit,
                                          tStatus& status) {
    std::uint8_t frame[kMaxFrame];
    sockaddr_ll from{};
    socklen_t fromLength = sizeof(from);
    // MSG_TRUNC makes recvfrom return the frame's full length, so a frame larger than the buffer
    // shows up as received > sizeof(frame).
    const ssize_t length = recvfrom(link.fd, frame, sizeof(frame), MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0) {
        // A poll wake with nothing left to read (EAGAIN) or an interrupted read is treated as a
        // skipped frame.
        if (errno == EAGAIN || errno == EINTR) {
            return false;
        }
        QV_STATUS_SET(status, kStatusSocketError, kComponentCodec);
        // Any other error ends receive, with a socket error.
        return true;
    }
    const auto received = static_cast<std::size_t>(length);
    const auto octets = std::span<const std::uint8_t>(frame, std::min(received, sizeof(frame)));
    const auto message = tEthernetFrame::message(octets, transportSpecific_);
    if (from.sll_pkttype == PACKET_OUTGOING || received > sizeof(frame) || message.empty()) {
        return false;  // our own, oversized or not ours to read: skipped
    }
    const auto source = tEthernetFrame::source(octets);
    tStatus unused;  // 6 octets always fit
    // Set only for frames handed on; the source MAC becomes a 6-octet port address with the
    // Ethernet protocol value, and the route is not unicast.
    lastRoute_ = {tTransport::kEthernet, link.index,
                  tPortAddress(static_cast<std::uint16_t>(tTransport::kEthernet),
                               static_cast<std::uint16_t>(source.size()), source.data(), unused),
                  false};
    unit.writeOctets(message.data(), message.size(), status);
    return true;
}

void tEthernetNetworkInterface::abortReceive(tStatus&) {
    // With no receive running, the flag stays until the next receive reports it or open clears it.
    stopRequested_ = true;
    wake();
}

bool tEthernetNetworkInterface::reportAbort(tStatus& status) {
    // exchange clears the request, so one abort is reported once.
    if (!stopRequested_.exchange(false)) {
        return false;
    }
    QV_STATUS_SET(status, kStatusAborted, kComponentCodec);
    return true;
}

void tEthernetNetworkInterface::wake() {
    const int fd = wakeEvent_.load();
    if (fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof(one));
    }
}

tPortAddress tEthernetNetworkInterface::getPortAddress() {
    tStatus unused;  // 6 octets always fit
    // The group MAC, not any interface's own MAC, is given as the port address.
    return tPortAddress(static_cast<std::uint16_t>(tTransport::kEthernet),
                        static_cast<std::uint16_t>(group_.size()), group_.data(), unused);
}

}  // namespace nQVPTP000
