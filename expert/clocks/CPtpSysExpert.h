#ifndef QV_EXPERT_CLOCKS_CPTPSYSEXPERT_H
#define QV_EXPERT_CLOCKS_CPTPSYSEXPERT_H

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "expert/CQVComMultiThreadModelNoCS.h"
#include "expert/CQVComObjectRootBase.h"
#include "expert/CQVComObjectRootEx.h"
#include "expert/clocks/CPtpClockList.h"
#include "expert/clocks/CPtpEventSubscription.h"
#include "platform/MulticastInterfaces.h"
#include "platform/TransportOptions.h"
#include "ptp/transport/iPTPPortMessaging.h"
#include "ptp/transport/tCompositePortMessaging.h"
#include "ptp/transport/tUDPNetworkInterface.h"
#ifndef _WIN32
#include "ptp/transport/tUnixSocketMessaging.h"
#endif
#include "ptpmgmt/tPTPMgmtNode.h"
#include "qv1588/qv1588.h"

// The expert: every PTP clock port that answers management messages on the network is an
// item whose attributes the host reads and changes. Created as CQVComObject<CPtpSysExpert>.
//
// Why an operation failed is kept per calling thread (IkxQvLastFailure and its second
// version, CPtpLastFailure). The host may choose how long each exchange with a clock waits
// for its answer (IkxQvExchangeTimeout), before or after Initialize. Local clocks reached
// through their sockets report their changes at once (IkxQvClockEvents).
//
// Threads: the host may call every operation from several threads at once. Initialize and
// Shutdown are serialised by `lifeLock_`; item operations see the node only once it is open.
class CPtpSysExpert : public IkxSysExpert2,
                      public IkxQvLastFailure2,
                      public IkxQvExchangeTimeout,
                      public IkxQvClockEvents,
                      public virtual CQVComObjectRootEx<CQVComMultiThreadModelNoCS> {
  public:
    static constexpr const char16_t* kDisplayName = u"QV-1588 2008";
    static constexpr const char16_t* kShortName = u"qv-1588";
    static constexpr std::array<unsigned, 3> kVersion = {1, 0, 2};

    static std::span<const QVInterfaceEntry> InterfaceTable();

    // Makes the node send and receive through `transport` instead of the UDP interface.
    // Only before Initialize; the transport must outlive the expert.
    HRESULT UseTransport(nQVPTP000::iPTPPortMessaging& transport);

    HRESULT KXSYS_CALL GetExpertGUID(GUID* identifier) override;
    HRESULT KXSYS_CALL GetDisplayName(BSTR* name) override;
    HRESULT KXSYS_CALL GetVersionString(BSTR* version) override;
    HRESULT KXSYS_CALL GetShortName(BSTR* name) override;
    HRESULT KXSYS_CALL Initialize() override;
    HRESULT KXSYS_CALL Shutdown() override;
    HRESULT KXSYS_CALL EnumerateItems(IkxSysItemCollector* collector) override;
    HRESULT KXSYS_CALL GetItemNames(IkxSysEnumStringList** names) override;
    HRESULT KXSYS_CALL GetItem(const OLECHAR* name, IkxSysPropertyBag** item) override;
    HRESULT KXSYS_CALL GetItemProperties(const OLECHAR* name, ULONG count,
                                         const kxSysAttributeTagID* tags, void* reserved,
                                         IkxSysPropertyBag** properties) override;
    HRESULT KXSYS_CALL ReservedOperation1(void* reserved) override;
    HRESULT KXSYS_CALL ReservedOperation2(void* reserved) override;
    HRESULT KXSYS_CALL ValidateChanges(const OLECHAR* name, IkxSysPropertyBag* changes,
                                       IkxSysEnumPropertyTag** accepted, BSTR* message) override;
    HRESULT KXSYS_CALL ApplyChanges(const OLECHAR* name, IkxSysPropertyBag* changes,
                                    ULONG* result) override;
    HRESULT KXSYS_CALL GetLastFailure(BSTR* description, BSTR* trace) override;
    HRESULT KXSYS_CALL GetLastFailureCause(ULONG* kind, ULONG* managementErrorId,
                                           kxSysAttributeTagID* tag) override;
    HRESULT KXSYS_CALL SetExchangeTimeout(ULONG milliseconds) override;
    HRESULT KXSYS_CALL GetExchangeTimeout(ULONG* milliseconds) override;
    HRESULT KXSYS_CALL WaitForClockEvent(ULONG timeoutMs, BSTR* itemName, ULONG* kind) override;

  protected:
    CPtpSysExpert() = default;
    virtual ~CPtpSysExpert();

  private:
    nQVPTPMGMT000::tPTPMgmtNode* openNode() const { return node_.load(std::memory_order_acquire); }
    bool chooseInterfaces();
    bool chooseEthernet(const qv::dsc::osdep::TransportOptions& options);
    bool chooseLocalSockets();
    static std::optional<std::vector<qv::dsc::osdep::MulticastInterface>> chooseInterfacesOf(
        qv::dsc::osdep::MulticastInterfaces::Family family);
    bool refreshClockList();
    // Starts the subscription to the local clocks' events, the first time a host asks.
    void subscribeOnce();
    HRESULT itemBag(const std::u16string& name, IkxSysPropertyBag2** bag);

    // Their interfaces chosen by Initialize (lifeLock_).
    nQVPTP000::tUDPNetworkInterface udp_;
    nQVPTP000::tUDPNetworkInterface udp6_{nQVPTP000::tTransport::kUdpIpv6};
    std::unique_ptr<nQVPTP000::iPTPPortMessaging> ethernet_;  // made when chosen (Linux)
#ifndef _WIN32
    nQVPTP000::tUnixSocketMessaging local_;  // the local clocks' UNIX sockets
#endif
    bool localSockets_ = false;  // whether the chosen transports hold local_ (lifeLock_)
    // local_'s paths, which name the clocks behind it (set by Initialize before the node opens)
    std::vector<std::string> socketPaths_;
    // Whether UDP/IPv4 and UDP/IPv6 are among the chosen transports (lifeLock_).
    bool udp4Chosen_ = false;
    bool udp6Chosen_ = false;
    nQVPTP000::tCompositePortMessaging network_;           // the chosen transports (lifeLock_)
    nQVPTP000::iPTPPortMessaging* transport_ = &network_;  // guarded by lifeLock_
    std::mutex lifeLock_;
    std::unique_ptr<nQVPTPMGMT000::tPTPMgmtNode> ownedNode_;   // guarded by lifeLock_
    std::atomic<nQVPTPMGMT000::tPTPMgmtNode*> node_{nullptr};  // set once it is open
    CPtpClockList clocks_;
    // Runs from the first WaitForClockEvent while the node is open with local sockets
    // (lifeLock_ to start and stop it);
    // declared after the node, so that it ends before the node goes.
    CPtpEventSubscription subscription_;
    bool eventsAsked_ = false;  // the subscription was started, or no longer can be (lifeLock_)
    std::atomic<std::uint16_t> discoveryTimeout_{1000};
    // Given to the node when it opens; the node's own from then on (lifeLock_ for both).
    std::uint16_t exchangeTimeout_ = nQVPTPMGMT000::tPTPMgmtNode::kDefaultExchangeTimeoutMs;
};

#endif
