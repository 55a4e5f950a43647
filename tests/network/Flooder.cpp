#include "tests/network/Flooder.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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

}  // namespace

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
    const auto started = std::chrono::steady_clock::now();
    long sent = 0;
    for (long n = 0; n < count; ++n) {
        if (perSecond > 0) {
            std::this_thread::sleep_until(started +
                                          std::chrono::microseconds(n * 1000000L / perSecond));
        }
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
        sent += sendto(fd, octets.data(), octets.size(), 0,
                       reinterpret_cast<const sockaddr*>(&to.storage), to.length) >= 0
                    ? 1
                    : 0;
    }
    close(fd);
    return sent;
}

}  // namespace qvtest
