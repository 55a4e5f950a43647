#ifndef QV_PTP_TRANSPORT_TADDRESSTEXT_H
#define QV_PTP_TRANSPORT_TADDRESSTEXT_H

#include <string>

#include "ptp/tPortAddress.h"
#include "ptp/transport/tRoute.h"

namespace nQVPTP000 {

// Addresses, transports and interfaces as people read them, in the system's own spelling
// where it has one: the text forms that `ip`, `ping` and the logs of other tools show.
class tAddressText {
  public:
    // A protocol address in the usual form of its networkProtocol (IEEE 1588 clause 7.4.1):
    // 1, UDP/IPv4, 4 octets: dotted decimal; 2, UDP/IPv6, 16 octets: RFC 5952 text, with
    // "%" and the interface's name after a link-local address when `scope` names one;
    // 3, IEEE 802.3, 6 octets: lower-case hexadecimal octets joined by ":". An empty text for
    // any other protocol, or an address whose length is not its protocol's.
    static std::string of(const tPortAddress& address, tInterfaceIndex scope = kEveryInterface);

    // "udp4", "udp6", "l2", "uds": the words of the setting "transports"; "" for none.
    static const char* transportName(tTransport transport);

    // The interface's name, its number when it has none (any more), "" for none at all.
    static std::string interfaceName(tInterfaceIndex index);
};

}  // namespace nQVPTP000

#endif
