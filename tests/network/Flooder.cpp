#include "tests/network/Flooder.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/NetworkNamespaceEntry.h"

namespace qvtest {

namespace {

// Where datagram `n` goes: the group or `address`, port 319 or 320, in the address's family.
// IPv6 goes out through eth0, the flooding namespace's link (its link-local scope).
struct Destination {
    sockaddr_storage storage{};
    socklen_t length = 0;

    Destination(const std::string& address, bool toGroup, std::uint16_t port) {
        if (address.find(':') == std::string::npos) {
            auto& to = reinterpret_cast<sockaddr_in&>(storage);
            to = {AF_INET, htons(port), {}, {}};
            inet_pton(AF_INET, toGroup ? "224.0.1.129" : address.c_str(), &to.sin_addr);
            length = sizeof to;
            return;
        }
        auto& to = reinterpret_cast<sockaddr_in6&>(storage);
        to.sin6_family = AF_INET6;
        to.sin6_port = htons(port);
        to.sin6_scope_id = if_nametoindex("eth0");
        inet_pton(AF_INET6, toGroup ? "ff0e::181" : address.c_str(), &to.sin6_addr);
        length = sizeof to;
    }
};

int openSocket(const std::string& address) {
    if (address.find(':') == std::string::npos) {
        return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    }
    const int fd = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const unsigned index = if_nametoindex("eth0");
    setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &index, sizeof index);
    return fd;
}

// Sends message n = 0 .. count-1 by `sendOne` (the result of a send) on `fd`, at most
// `perSecond` a second, then closes `fd`; answers how many went out.
template <typename SendOne>
long sendPaced(int fd, long count, long perSecond, SendOne sendOne) {
    const auto started = std::chrono::steady_clock::now();
    long sent = 0;
    for (long n = 0; n < count; ++n) {
        if (perSecond > 0) {
            std::this_thread::sleep_until(started +
                                          std::chrono::microseconds(n * 1000000L / perSecond));
        }
        sent += sendOne(n) >= 0 ? 1 : 0;
    }
    close(fd);
    return sent;
}

// A PTP management RESPONSE carrying PRIORITY1 = 7, laid out as IEEE 1588 clause 13.3 (header),
// 15.4 (management fields) and 15.5.3 (management TLV) say, behind an Ethernet header.
std::vector<std::uint8_t> answerFrame(const FrameFloodTarget& target, bool toGroup,
                                      std::uint16_t etherType, std::uint8_t domain,
                                      std::uint16_t sequenceId) {
    constexpr std::array<std::uint8_t, 6> kGroup = {0x01, 0x1B, 0x19, 0x00, 0x00, 0x00};
    constexpr std::array<std::uint8_t, 6> kSource = {0x02, 0x66, 0x6C, 0x6F, 0x6F, 0x64};
    std::vector<std::uint8_t> frame(toGroup ? kGroup.begin() : target.clientMac.begin(),
                                    toGroup ? kGroup.end() : target.clientMac.end());
    frame.insert(frame.end(), kSource.begin(), kSource.end());
    frame.insert(frame.end(), {static_cast<std::uint8_t>(etherType >> 8),
                               static_cast<std::uint8_t>(etherType), 0x0D, 0x02, 0, 56, domain});
    frame.resize(frame.size() + 15);  // reserved, flags, correction, reserved
    frame.insert(frame.end(), target.clockIdentity.begin(), target.clockIdentity.end());
    frame.insert(frame.end(), {0, 1, static_cast<std::uint8_t>(sequenceId >> 8),
                               static_cast<std::uint8_t>(sequenceId), 0x04, 0x7F});
    frame.insert(frame.end(), target.clientIdentity.begin(), target.clientIdentity.end());
    frame.insert(frame.end(), {static_cast<std::uint8_t>(target.clientPortNumber >> 8),
                               static_cast<std::uint8_t>(target.clientPortNumber), 0, 0, 2, 0, 0x00,
                               0x01, 0x00, 0x04, 0x20, 0x05, 7, 0});
    return frame;
}

// Frame `n` of the Ethernet flood (see floodFrames).
std::vector<std::uint8_t> hostileFrame(const FrameFloodTarget& target, long n) {
    const bool toGroup = (n / 5) % 2 == 0;
    // Frames that the transport drops unread carry the sequence ids of the test's requests;
    // the answers it passes on, ids that no request of a short test has.
    const bool unread = n % 5 == 1 || (n % 5 == 3 && toGroup);
    const auto sequenceId = static_cast<std::uint16_t>(unread ? n % 256 : 0x8000 + n % 0x7FFF);
    constexpr std::size_t kPtpStart = 14;
    auto frame = answerFrame(target, toGroup, 0x88F7, 0, sequenceId);
    switch (n % 5) {
        case 0:  // cut inside the PTP header, which promises 56 octets
            frame.resize(kPtpStart + 10);
            break;
        case 1:  // transportSpecific 1
            frame[kPtpStart] = 0x1D;
            break;
        case 2:  // a valid header, then 80 octets of garbage that its messageLength covers
            frame.resize(kPtpStart + 34);
            frame[kPtpStart + 3] = 34 + 80;
            frame.resize(kPtpStart + 34 + 80, static_cast<std::uint8_t>(n));
            break;
        case 3:  // another ethertype to the group, or another domain
            frame = toGroup ? answerFrame(target, true, (n / 10) % 2 == 0 ? 0x0800 : 0x88F8, 0,
                                          sequenceId)
                            : answerFrame(target, false, 0x88F7, 7, sequenceId);
            break;
        default:  // a sequence id that no request has
            break;
    }
    return frame;
}

}  // namespace

long floodFrames(const std::string& nameSpace, const FrameFloodTarget& target, long count,
                 long perSecond, std::string& failure) {
    const NetworkNamespaceEntry entry(nameSpace);
    const int fd = entry.entered() ? socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0) : -1;
    if (fd < 0) {
        failure = "cannot send frames from " + nameSpace + ": " + entry.failure();
        return -1;
    }
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_ifindex = static_cast<int>(if_nametoindex("eth0"));
    to.sll_halen = 6;
    return sendPaced(fd, count, perSecond, [&](long n) {
        const auto frame = hostileFrame(target, n);
        std::copy_n(frame.begin(), 6, to.sll_addr);
        return sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                      sizeof to);
    });
}

long flood(const std::string& nameSpace, const std::string& address, long count, long perSecond,
           std::size_t largest, std::string& failure) {
    const NetworkNamespaceEntry entry(nameSpace);
    const int fd = entry.entered() ? openSocket(address) : -1;
    if (fd < 0) {
        failure = "cannot send from " + nameSpace + ": " + entry.failure();
        return -1;
    }
    // A management message whose messageLength promises 100 octets, cut inside its header.
    const std::vector<std::uint8_t> truncated = {0x0D, 0x02, 0x00, 100, 0, 0, 0, 0, 0, 0};
    return sendPaced(fd, count, perSecond, [&](long n) {
        const auto k = static_cast<std::size_t>(n);
        const std::size_t size = k % 4 == 0   ? 1025 + k * 7919 % (largest - 1025)
                                 : k % 4 == 2 ? 40 + k % 200
                                              : 0;
        const std::vector<std::uint8_t> octets =
            n % 4 == 1 ? truncated : std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(n));
        // An empty datagram goes to `address` only: ptp4l takes one on its own socket for a
        // fault of the port and stops answering.
        const bool toGroup = (n / 4) % 2 == 0 && !octets.empty();
        const Destination to(address, toGroup, (n / 8) % 2 == 0 ? 319 : 320);
        return sendto(fd, octets.data(), octets.size(), 0,
                      reinterpret_cast<const sockaddr*>(&to.storage), to.length);
    });
}

}  // namespace qvtest
