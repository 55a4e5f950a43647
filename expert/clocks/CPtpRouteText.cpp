/*
 * Turns a clock proxy's route into the texts of the four route tags and into the item's network
 * address. A local-socket route carries a 1-based path number in interfaceIndex, and that number
 * selects the path in socketPaths_.
 */
#include "expert/clocks/CPtpRouteText.h"

#include <algorithm>

#include "expert/clocks/CPtpValueFormat.h"
#include "ptp/transport/tAddressText.h"
#include "qv1588/qv1588.h"

namespace {

using nQVPTP000::tAddressText;
using nQVPTP000::tRoute;
using nQVPTP000::tTransport;

// Shown in place of an IPv4 address when there is none to show.
constexpr const char16_t* kNoIpv4Address = u"xxx.xxx.xxx.xxx";

std::u16string wide(const std::string& text) {
    return CPtpValueFormat::clockText(text);
}

}  // namespace

void CPtpRouteText::fill(const nQVPTPMGMT000::iPTPClockProxy& proxy, CPtpBagFiller& bag) const {
    // The four setString calls are chained, so all four tags come from the same route read.
    const tRoute route = proxy.getRoute();
    // A local socket's number is no interface: the described address gets no scope there.
    const nQVPTP000::tInterfaceIndex scope = route.transport == tTransport::kLocalSocket
                                                 ? nQVPTP000::kEveryInterface
                                                 : route.interfaceIndex;
    bag.setString(kxQvTransport, wide(tAddressText::transportName(route.transport)))
        .setString(kxQvInterface, wide(interfaceName(route)))
        .setString(kxQvPeerAddress, wide(peerAddress(route)))
        .setString(kxQvProtocolAddress, wide(tAddressText::of(proxy.getProtocolAddress(), scope)));
}

std::u16string CPtpRouteText::networkAddress(const nQVPTP000::tPortAddress& described,
                                             const tRoute& route) const {
    if (described.getAddressLength() == 4 || route.transport == tTransport::kUdpIpv4) {
        const std::uint8_t* octets = described.getAddressField();
        const bool unset = std::all_of(octets, octets + 4, [](std::uint8_t o) { return o == 0; });
        return described.getAddressLength() != 4 || unset ? kNoIpv4Address
                                                          : CPtpValueFormat::dottedIPv4(octets);
    }
    const std::string reached = peerAddress(route);
    // For other transports the address the answers came from is used, and the placeholder when
    // that is empty.
    return reached.empty() ? kNoIpv4Address : wide(reached);
}

std::string CPtpRouteText::peerAddress(const tRoute& route) const {
    if (route.transport == tTransport::kLocalSocket) {
        const std::size_t number = route.interfaceIndex;
        // Number 2 with three paths gives socketPaths_[1]; 0, or a number past the end, gives "".
        return number >= 1 && number <= socketPaths_.size() ? socketPaths_[number - 1] : "";
    }
    // Network peers are written with the route's interface index as their scope.
    return tAddressText::of(route.peer, route.interfaceIndex);
}

std::string CPtpRouteText::interfaceName(const tRoute& route) {
    return route.transport == tTransport::kLocalSocket
               ? ""
               : tAddressText::interfaceName(route.interfaceIndex);
}
