#ifndef QV_EXPERT_CLOCKS_CPTPROUTETEXT_H
#define QV_EXPERT_CLOCKS_CPTPROUTETEXT_H

#include <span>
#include <string>

#include "expert/clocks/CPtpBagFiller.h"
#include "ptp/tPortAddress.h"
#include "ptp/transport/tRoute.h"
#include "ptpmgmt/iPTPClockProxy.h"

// How a clock is reached, as the host reads it: the transport, the interface and the
// addresses (the route tags), and the item's network address. A local clock's socket is
// named by its path, which the route knows only by number.
class CPtpRouteText {
  public:
    // The socket paths of the setting "udsPaths", in the order their numbers count.
    explicit CPtpRouteText(std::span<const std::string> socketPaths) : socketPaths_(socketPaths) {}

    // The four tags of kxQvSource::route, from the port's route and cached description.
    void fill(const nQVPTPMGMT000::iPTPClockProxy& proxy, CPtpBagFiller& bag) const;

    // What the host's network address has always been for a 4-octet description address or
    // a clock reached over UDP/IPv4 (dotted IPv4, or "xxx.xxx.xxx.xxx" for none or 0.0.0.0);
    // else where the answers come from, or "xxx.xxx.xxx.xxx" when that is not known.
    std::u16string networkAddress(const nQVPTP000::tPortAddress& described,
                                  const nQVPTP000::tRoute& route) const;

    std::string peerAddress(const nQVPTP000::tRoute& route) const;
    // The interface's name; "" for a local socket (its path is the peer address).
    static std::string interfaceName(const nQVPTP000::tRoute& route);

  private:
    std::span<const std::string> socketPaths_;
};

#endif
