/*
 * Turns port addresses, transport kinds and interface numbers into text using the platform's
 * socket library. of picks a helper by the address's network protocol and checks the address
 * length first, giving an empty text when either does not match. interfaceName keeps a
 * process-wide cache of names behind a mutex, with the system lookup done outside the lock.
 */
#include "ptp/transport/tAddressText.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace nQVPTP000 {

namespace {

// Octet counts per protocol; of checks the address length against them before a helper reads that
// many octets.
constexpr std::uint16_t kIpv4Length = 4;
constexpr std::uint16_t kIpv6Length = 16;
constexpr std::uint16_t kMacLength = 6;

std::string ipv4Text(const std::uint8_t* octets) {
    in_addr address{};
    // Copied rather than cast, since the octets need not be aligned for in_addr.
    std::memcpy(&address, octets, kIpv4Length);
    std::array<char, INET_ADDRSTRLEN> text{};
    // An empty text when inet_ntop fails.
    return inet_ntop(AF_INET, &address, text.data(), text.size()) != nullptr ? text.data() : "";
}

// getnameinfo writes RFC 5952 text and, for a link-local address with a scope, "%" and the
// interface's name.
std::string ipv6Text(const std::uint8_t* octets, tInterfaceIndex scope) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    std::memcpy(&address.sin6_addr, octets, kIpv6Length);
    // Only a link-local address takes the scope; any other prints without a "%" part even when a
    // scope is given.
    if (IN6_IS_ADDR_LINKLOCAL(&address.sin6_addr)) {
        address.sin6_scope_id = scope;
    }
    std::array<char, NI_MAXHOST> text{};
    const int failed = getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address,
                                   text.data(), NI_MAXHOST, nullptr, 0, NI_NUMERICHOST);
    return failed == 0 ? text.data() : "";
}

std::string macText(const std::uint8_t* octets) {
    // Room for six two-digit octets, five colons and the terminator: 3 * 6 = 18 characters.
    std::array<char, 3 * kMacLength> text{};
    std::snprintf(text.data(), text.size(), "%02x:%02x:%02x:%02x:%02x:%02x", octets[0], octets[1],
                  octets[2], octets[3], octets[4], octets[5]);
    return text.data();
}

}  // namespace

std::string tAddressText::of(const tPortAddress& address, tInterfaceIndex scope) {
    const std::uint16_t length = address.getAddressLength();
    const std::uint8_t* octets = address.getAddressField();
    // A protocol number outside the three falls to default and gives an empty text.
    switch (static_cast<tTransport>(address.getNetworkProtocol())) {
        case tTransport::kUdpIpv4:
            return length == kIpv4Length ? ipv4Text(octets) : "";
        case tTransport::kUdpIpv6:
            return length == kIpv6Length ? ipv6Text(octets, scope) : "";
        case tTransport::kEthernet:
            return length == kMacLength ? macText(octets) : "";
        default:
            return "";
    }
}

const char* tAddressText::transportName(tTransport transport) {
    switch (transport) {
        case tTransport::kUdpIpv4:
            return "udp4";
        case tTransport::kUdpIpv6:
            return "udp6";
        case tTransport::kEthernet:
            return "l2";
        case tTransport::kLocalSocket:
            return "uds";
        default:
            return "";
    }
}

// if_indextoname opens a socket of its own to ask the kernel; a service that names the
// interface of each read asked it thousands of times a second. A name is kept for a few
// seconds, and asked again for an interface renamed or gone since.
std::string tAddressText::interfaceName(tInterfaceIndex index) {
    // kEveryInterface names no single interface, so it gets no name and no cache entry.
    if (index == kEveryInterface) {
        return "";
    }
    using tClock = std::chrono::steady_clock;
    constexpr auto kKeptFor = std::chrono::seconds(5);
    struct tKnown {
        std::string name;
        tClock::time_point asked;
    };
    static std::mutex lock;
    static std::map<tInterfaceIndex, tKnown> known;
    const auto now = tClock::now();
    {
        // The lock covers only the map, and the slow if_indextoname runs outside it, so two
        // threads may ask for the same index at once; the later insert wins.
        const std::lock_guard guard(lock);
        if (const auto found = known.find(index);
            found != known.end() && now - found->second.asked < kKeptFor) {
            return found->second.name;
        }
    }
    // The decimal number is the fallback when the system has no name for the index, and the only
    // text on Windows.
    std::string name = std::to_string(index);
#ifndef _WIN32
    std::array<char, IF_NAMESIZE> text{};
    if (if_indextoname(index, text.data()) != nullptr) {
        name = text.data();
    }
#endif
    const std::lock_guard guard(lock);
    // Replaces any older entry and its time, so a number kept because the lookup failed is also
    // reused for 5 seconds.
    known.insert_or_assign(index, tKnown{name, now});
    return name;
}

}  // namespace nQVPTP000
