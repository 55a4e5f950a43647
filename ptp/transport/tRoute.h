#ifndef QV_PTP_TRANSPORT_TROUTE_H
#define QV_PTP_TRANSPORT_TROUTE_H

#include <cstdint>

#include "ptp/tPortAddress.h"

namespace nQVPTP000 {

// A network interface as the system numbers it. 0 names none in particular: a send goes out
// on every interface the transport uses, and a receive did not learn where it came in.
using tInterfaceIndex = std::uint32_t;
inline constexpr tInterfaceIndex kEveryInterface = 0;

// The transports, numbered as IEEE 1588 numbers a networkProtocol (clause 7.4.1), so that a
// peer's address and the transport that carries it agree. kAnyTransport names none in
// particular. kLocalSocket, a local clock's UNIX socket, has no networkProtocol: its number is
// one that no network transport uses, and it never leaves this process.
enum class tTransport : std::uint16_t {
    kAnyTransport = 0,
    kUdpIpv4 = 1,
    kUdpIpv6 = 2,
    kEthernet = 3,
    kLocalSocket = 0xF000,
};

// How a message reaches one clock, or how one came in: the transport, the interface, and
// the peer's address in that transport's form (4 octets for UDP/IPv4, 16 for UDP/IPv6, a
// MAC for Ethernet). For the local socket the interface is the number of the socket path
// (1 for the first), and there is no peer address. A send goes to the peer alone when `unicast`,
// else to the transport's group. The default route is every transport's group on every interface; a
// transport ignores a route that names another transport than its own.
struct tRoute {
    tTransport transport = tTransport::kAnyTransport;
    tInterfaceIndex interfaceIndex = kEveryInterface;
    tPortAddress peer;  // networkProtocol 0xFFFE and no octets when not known
    bool unicast = false;

    bool operator==(const tRoute& other) const {
        return transport == other.transport && interfaceIndex == other.interfaceIndex &&
               peer == other.peer && unicast == other.unicast;
    }
    // Whether a transport of kind `own` carries messages of this route.
    bool reaches(tTransport own) const {
        return transport == tTransport::kAnyTransport || transport == own;
    }
};

}  // namespace nQVPTP000

#endif
