#ifndef QV_PTP_TRANSPORT_IPTPPORTMESSAGING_H
#define QV_PTP_TRANSPORT_IPTPPORTMESSAGING_H

#include <cstdint>

#include "platform/tStatus.h"
#include "ptp/tPortAddress.h"
#include "ptp/tProtocolDataUnit.h"
#include "ptp/transport/tRoute.h"

namespace nQVPTP000 {

// Carries PTP messages to and from the network: an event port for timed messages and a
// general port for everything else. Every operation reports through the status record and
// does nothing once it holds an error; none throws.
//
// A transport may use several interfaces: then it sends on each of them, unless a send's
// route names one, and tells by a route how each datagram came in. One that does not (the
// defaults below) is a transport of one interface that knows nothing of its peers.
class iPTPPortMessaging {
  public:
    virtual ~iPTPPortMessaging() = default;
    virtual void open(tStatus& status) = 0;
    virtual void close(tStatus& status) = 0;
    virtual void sendEventMessage(tProtocolDataUnit& unit, tStatus& status) = 0;
    virtual void sendGeneralMessage(tProtocolDataUnit& unit, tStatus& status) = 0;
    // Blocks until one datagram has arrived on either port (placed in `unit`) or until
    // abortReceive, which gives -52009.
    virtual void receive(tProtocolDataUnit& unit, tStatus& status) = 0;
    // May be called from any thread at any time; a receive that is not running yet gives
    // up as soon as it starts.
    virtual void abortReceive(tStatus& status) = 0;
    virtual tPortAddress getPortAddress() = 0;

    // sendGeneralMessage along `route`: through its interface alone when that is one of the
    // transport's, to its peer alone when it is unicast.
    virtual void sendGeneralMessageVia(tProtocolDataUnit& unit, const tRoute& /*route*/,
                                       tStatus& status) {
        sendGeneralMessage(unit, status);
    }
    // How the datagram of the latest successful receive came in. Only the thread that calls
    // receive asks.
    virtual tRoute getReceiveRoute() const { return {}; }
};

}  // namespace nQVPTP000

#endif
