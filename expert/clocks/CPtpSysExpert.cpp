/*
 * A COM expert that discovers PTP clocks through a management node and presents them to a host as
 * items with property bags. Initialize reads the settings (transports, interfaces, domains,
 * unicast targets, discovery time-out), then builds and opens the node and publishes it. The item
 * and change entry points then need an open node, clear the thread's last failure first, and
 * record in CPtpLastFailure whatever went wrong. lifeLock_ serialises Initialize, Shutdown, the
 * exchange time-out, UseTransport and the first event subscription. Local-socket clocks are
 * subscribed to events only once a host first waits for one.
 */
#include "expert/clocks/CPtpSysExpert.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "expert/CQVComObject.h"
#include "expert/CQVComPtr.h"
#include "expert/CkxDynamicPropertyBag.h"
#include "expert/CkxSysEnumItemNamesSTL.h"
#include "expert/CkxSysEnumPropertyTagsSTL.h"
#include "expert/QVGuardedSlot.h"
#include "expert/clocks/CPtpAttributeReader.h"
#include "expert/clocks/CPtpAttributeWriter.h"
#include "expert/clocks/CPtpLastFailure.h"
#include "expert/clocks/CPtpValueFormat.h"
#include "platform/BStr.h"
#include "platform/DiscoveryDomains.h"
#include "platform/DiscoveryInterfaces.h"
#include "platform/DiscoveryTransports.h"
#include "platform/EthernetAdapters.h"
#include "platform/FindClocksTimeout.h"
#include "platform/TransportOptions.h"
#ifndef _WIN32
#include "ptp/transport/tEthernetNetworkInterface.h"
#endif
#include "platform/UdsPaths.h"
#include "platform/UnicastTargets.h"

using nQVPTPMGMT000::iPTPClockProxy;
using nQVPTPMGMT000::tPTPMgmtNode;

namespace {

using tTagEnumerator = CkxSysEnumPropertyTagsSTL<CPtpAttributeWriter::tTagSet>;

// Every string getter returns through here, so a null out pointer gives E_POINTER.
HRESULT newString(const char16_t* text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = qv::dsc::BStr::allocate(text);
    return S_OK;
}

// bag is changed only when creation succeeds; the creation result is passed back as it is.
HRESULT createBag(CQVComPtr<IkxSysPropertyBag2>& bag) {
    CQVComObject<CkxDynamicPropertyBag>* created = nullptr;
    const HRESULT result = CQVComObject<CkxDynamicPropertyBag>::CreateInstance(&created);
    if (SUCCEEDED(result)) {
        bag = CQVComPtr<IkxSysPropertyBag2>(created);
    }
    return result;
}

std::u16string textOf(const OLECHAR* name) {
    return qv::dsc::OleText::toLibrary(name);
}

// The domains that the setting names; a word that names none fails before anything is sent.
bool chooseDomains(tPTPMgmtNode& node) {
    using qv::dsc::osdep::DiscoveryDomains;
    std::string error;
    // A parse failure leaves the node's domains untouched and gives Initialize E_FAIL before the
    // node is opened.
    auto domains = DiscoveryDomains::parse(DiscoveryDomains::read(), error);
    if (!domains) {
        const std::string what =
            std::string("the setting \"") + DiscoveryDomains::kValueName + "\": " + error;
        // The code-0 status makes the recorded description just this text, with no trace.
        CPtpLastFailure::record(what.c_str(), tStatus());
        return false;
    }
    node.setDiscoveryDomains(std::move(*domains));
    return true;
}

// The route to one unicast target: its address on the UDP transport of its family, which
// must be among those chosen, through the interface that names its zone (a link-local IPv6
// address's), else any. Nothing, with `error` set, when it cannot be reached.
std::optional<nQVPTP000::tRoute> routeTo(const qv::dsc::osdep::UnicastTargets::Target& target,
                                         bool udp4, bool udp6, std::string& error) {
    using qv::dsc::osdep::MulticastInterfaces;
    // For example, an IPv6 target while only udp4 is chosen fails with "a unicast address needs
    // the transport udp6".
    if (!(target.ipv6 ? udp6 : udp4)) {
        error =
            std::string("a unicast address needs the transport ") + (target.ipv6 ? "udp6" : "udp4");
        return std::nullopt;
    }
    nQVPTP000::tInterfaceIndex through = nQVPTP000::kEveryInterface;
    // A zone must name an interface that is up with IPv6; the first match found carries the
    // target, and without a zone the route may use any interface.
    if (!target.zone.empty()) {
        std::string unknown;
        const auto named = qv::dsc::osdep::DiscoveryInterfaces::choose(
            target.zone, MulticastInterfaces::list(MulticastInterfaces::Family::ipv6), unknown);
        if (named.empty()) {
            error = "'%" + target.zone + "' names no interface that is up with IPv6";
            return std::nullopt;
        }
        through = named.front().index;
    }
    // The status is not checked, since an address of at most 16 octets always fits.
    tStatus fits;  // 16 octets at most always fit
    const auto kind =
        target.ipv6 ? nQVPTP000::tTransport::kUdpIpv6 : nQVPTP000::tTransport::kUdpIpv4;
    return nQVPTP000::tRoute{kind, through,
                             nQVPTP000::tPortAddress(static_cast<std::uint16_t>(kind),
                                                     static_cast<std::uint16_t>(target.length()),
                                                     target.octets.data(), fits),
                             true};
}

// The unicast targets of the setting; false, with the reason recorded, when one is no host
// address or cannot be reached: nothing is sent then.
bool chooseUnicastTargets(tPTPMgmtNode& node, bool udp4, bool udp6) {
    using qv::dsc::osdep::UnicastTargets;
    std::string error;
    // When parsing fails, targets is empty and error is set, so the loop does not run and the
    // failure is recorded below.
    const auto targets = UnicastTargets::parse(UnicastTargets::read(), error);
    std::vector<nQVPTP000::tRoute> routes;
    for (const UnicastTargets::Target& target :
         targets.value_or(std::vector<UnicastTargets::Target>{})) {
        const auto route = routeTo(target, udp4, udp6, error);
        if (!route) {
            // Stops at the first target that cannot be reached; routeTo has set error, so nothing
            // from the setting is used.
            break;
        }
        routes.push_back(*route);
    }
    // Any error, from parsing or from a route, leaves the node with no unicast targets.
    if (!error.empty()) {
        const std::string what =
            std::string("the setting \"") + UnicastTargets::kValueName + "\": " + error;
        CPtpLastFailure::record(what.c_str(), tStatus());
        return false;
    }
    node.setUnicastTargets(std::move(routes));
    return true;
}

}  // namespace

// The older IID_IkxQvLastFailure is answered with the IkxQvLastFailure2 interface.
std::span<const QVInterfaceEntry> CPtpSysExpert::InterfaceTable() {
    static constexpr QVInterfaceEntry kTable[] = {
        QVInterface<CPtpSysExpert, IkxSysExpert2>(IID_IkxSysExpert2),
        QVInterface<CPtpSysExpert, IkxSysExpert>(IID_IkxSysExpert),
        QVInterface<CPtpSysExpert, IkxQvLastFailure2>(IID_IkxQvLastFailure2),
        QVInterface<CPtpSysExpert, IkxQvLastFailure2>(IID_IkxQvLastFailure),
        QVInterface<CPtpSysExpert, IkxQvExchangeTimeout>(IID_IkxQvExchangeTimeout),
        QVInterface<CPtpSysExpert, IkxQvClockEvents>(IID_IkxQvClockEvents),
    };
    return kTable;
}

CPtpSysExpert::~CPtpSysExpert() = default;

// Only honoured while no node is owned; the node built by Initialize keeps the transport it was
// given.
HRESULT CPtpSysExpert::UseTransport(nQVPTP000::iPTPPortMessaging& transport) {
    std::lock_guard<std::mutex> guard(lifeLock_);
    if (ownedNode_) {
        return QV_E_ALREADY_INITIALIZED;
    }
    transport_ = &transport;
    return S_OK;
}

HRESULT CPtpSysExpert::GetExpertGUID(GUID* identifier) {
    if (identifier == nullptr) {
        return E_POINTER;
    }
    *identifier = CLSID_QvPtpSysExpert;
    return S_OK;
}

HRESULT CPtpSysExpert::GetDisplayName(BSTR* name) {
    return QVGuardedSlot([&] { return newString(kDisplayName, name); });
}

HRESULT CPtpSysExpert::GetVersionString(BSTR* version) {
    return QVGuardedSlot([&] {
        char text[40];
        // "%u.%u.%u" of three parts fits easily in 40 characters.
        std::snprintf(text, sizeof text, "%u.%u.%u", kVersion[0], kVersion[1], kVersion[2]);
        const std::u16string wide(text, text + std::char_traits<char>::length(text));
        return newString(wide.c_str(), version);
    });
}

HRESULT CPtpSysExpert::GetShortName(BSTR* name) {
    return QVGuardedSlot([&] { return newString(kShortName, name); });
}

HRESULT CPtpSysExpert::Initialize() {
    return QVGuardedSlot([&]() -> HRESULT {
        std::lock_guard<std::mutex> guard(lifeLock_);
        // Cleared first, so a failure from an earlier call on this thread is not reported for this
        // one.
        CPtpLastFailure::clear();
        if (ownedNode_) {
            return QV_E_ALREADY_INITIALIZED;
        }
        // A failing setting has already recorded its reason.
        if (!chooseInterfaces()) {
            return E_FAIL;
        }
        // The port number is the low 16 bits of the process id: pid 70000 gives 4464.
        const auto portNumber = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
        const auto identity = qv::dsc::osdep::EthernetAdapters::localClockIdentity();
        tStatus status;
        auto node = std::make_unique<tPTPMgmtNode>(
            transport_, nQVPTP000::tClockIdentity(identity.data()), portNumber, status);
        // If the domains or unicast targets fail, the unopened node is dropped and ownedNode_
        // stays empty, so Initialize may be called again.
        if (!chooseDomains(*node) || !chooseUnicastTargets(*node, udp4Chosen_, udp6Chosen_)) {
            return E_FAIL;
        }
        // Local sockets are preferred only when they were chosen and network_ holds more than one
        // entry.
        node->setPreferLocalSockets(localSockets_ && network_.size() > 1);
        // The discovery time-out is read again on each Initialize.
        discoveryTimeout_ = qv::dsc::osdep::FindClocksTimeout::read();
        // Uses the time-out that SetExchangeTimeout may have set before Initialize.
        node->setExchangeTimeout(exchangeTimeout_);
        node->open(status);
        if (status.failed()) {
            // Nothing half-open stays behind: a later Initialize may try again.
            CPtpLastFailure::record("opening the management node", status);
            tStatus closing;
            node->close(closing);
            return E_FAIL;
        }
        // The node is published only once it is open, so openNode never gives a half-built node.
        ownedNode_ = std::move(node);
        node_.store(ownedNode_.get(), std::memory_order_release);
        return S_OK;
    });
}

HRESULT CPtpSysExpert::Shutdown() {
    return QVGuardedSlot([&]() -> HRESULT {
        std::lock_guard<std::mutex> guard(lifeLock_);
        if (!ownedNode_) {
            return S_OK;
        }
        // The subscription is stopped first because its thread sends the closing SETs through the
        // node, which must still be open.
        subscription_.stop();
        // Set so that a later WaitForClockEvent does not start a subscription on the closed node.
        eventsAsked_ = true;  // no subscription once the node is closed
        tStatus status;
        ownedNode_->close(status);
        return status.failed() ? E_FAIL : S_OK;
    });
}

// The transports that the setting names, each on the interfaces that the setting names
// (none without it: the system's default). A word that is no transport, or an interface that
// cannot carry one of them, fails rather than searching nowhere: nothing is sent.
bool CPtpSysExpert::chooseInterfaces() {
    using qv::dsc::osdep::DiscoveryTransports;
    using qv::dsc::osdep::MulticastInterfaces;
    // Any failure returns false with its reason already recorded.
    std::string error;
    const auto transports = DiscoveryTransports::parse(DiscoveryTransports::read(), error);
    if (!transports) {
        error = std::string("the setting \"") + DiscoveryTransports::kValueName + "\": " + error;
        CPtpLastFailure::record(error.c_str(), tStatus());
        return false;
    }
    const auto options = qv::dsc::osdep::TransportOptions::read(error);
    if (!options) {
        CPtpLastFailure::record(error.c_str(), tStatus());
        return false;
    }
    // The link-local group option is applied before the transports are added.
    udp6_.useLinkLocalGroup(options->udp6LinkLocal);
    // Only the expert's own network_ is emptied; a transport handed in by UseTransport is left as
    // it is.
    if (transport_ == &network_) {
        network_.clear();
    }
    localSockets_ = false;
    socketPaths_.clear();
    // With a host's transport, unicast targets of both families are allowed; with network_, only
    // the families of the UDP transports added below are allowed.
    udp4Chosen_ = transport_ != &network_;  // a host's own transport: whatever it carries
    udp6Chosen_ = udp4Chosen_;
    for (const DiscoveryTransports::Transport transport : *transports) {
        // l2 and uds have their own set-up and never mark a UDP family as chosen.
        if (transport == DiscoveryTransports::Transport::l2) {
            if (!chooseEthernet(*options)) {
                return false;
            }
            continue;
        }
        if (transport == DiscoveryTransports::Transport::uds) {
            if (!chooseLocalSockets()) {
                return false;
            }
            continue;
        }
        const bool ipv6 = transport == DiscoveryTransports::Transport::udp6;
        // udp6_ and udp_ are members, so each UDP family has one interface object whichever way it
        // is chosen.
        nQVPTP000::tUDPNetworkInterface& udp = ipv6 ? udp6_ : udp_;
        auto chosen = chooseInterfacesOf(ipv6 ? MulticastInterfaces::Family::ipv6
                                              : MulticastInterfaces::Family::ipv4);
        if (!chosen) {
            return false;
        }
        udp.useInterfaces(std::move(*chosen));
        // Adds the UDP transport to network_ under its own kind.
        network_.add(udp, udp.kind());
        (ipv6 ? udp6Chosen_ : udp4Chosen_) = true;
    }
    return true;
}

// The Ethernet transport on the chosen interfaces, or every Ethernet link without a choice.
bool CPtpSysExpert::chooseEthernet(const qv::dsc::osdep::TransportOptions& options) {
#ifdef _WIN32
    // Keeps the parameter in use on Windows, where l2 always fails with a recorded reason.
    static_cast<void>(options);
    CPtpLastFailure::record("Ethernet transport is not available on Windows", tStatus());
    return false;
#else
    using qv::dsc::osdep::MulticastInterfaces;
    auto chosen = chooseInterfacesOf(MulticastInterfaces::Family::ethernet);
    if (!chosen) {
        return false;
    }
    // chooseInterfacesOf lists every Ethernet link when none is named, so an empty list here means
    // that none is up.
    if (chosen->empty()) {
        CPtpLastFailure::record("the transport l2: no Ethernet interface is up", tStatus());
        return false;
    }
    auto ethernet = std::make_unique<nQVPTP000::tEthernetNetworkInterface>(
        options.transportSpecific, options.l2PeerGroup);
    ethernet->useInterfaces(std::move(*chosen));
    network_.add(*ethernet, nQVPTP000::tTransport::kEthernet);
    // The Ethernet interface object is kept in ethernet_.
    ethernet_ = std::move(ethernet);
    return true;
#endif
}

// The local clocks' sockets of the setting "udsPaths", each tried before anything is sent: a
// path that is missing or refuses us fails here and says which.
bool CPtpSysExpert::chooseLocalSockets() {
#ifdef _WIN32
    // On Windows the uds transport always fails with a recorded reason.
    CPtpLastFailure::record("the local ptp4l socket is not available on Windows", tStatus());
    return false;
#else
    using qv::dsc::osdep::UdsPaths;
    std::string error;
    auto paths = UdsPaths::parse(UdsPaths::read(), error);
    if (!paths) {
        error = std::string("the setting \"") + UdsPaths::kValueName + "\": " + error;
        CPtpLastFailure::record(error.c_str(), tStatus());
        return false;
    }
    for (const std::string& path : *paths) {
        // Every path is probed before any is used; the first one that fails stops the set-up with
        // the probe's reason.
        if (!nQVPTP000::tUnixSocketMessaging::probe(path, error)) {
            CPtpLastFailure::record(error.c_str(), tStatus());
            return false;
        }
    }
    // Kept in this order for CPtpRouteText, where a local route's number N names the path at index
    // N-1.
    socketPaths_ = *paths;
    local_.usePaths(std::move(*paths));
    localSockets_ = true;
    network_.add(local_, nQVPTP000::tTransport::kLocalSocket);
    return true;
#endif
}

// The interfaces of the setting "interfaces" for one transport's family; nothing when one
// of them cannot carry it. IPv6 multicast and Ethernet go out through a named interface:
// without a choice, every one.
std::optional<std::vector<qv::dsc::osdep::MulticastInterface>> CPtpSysExpert::chooseInterfacesOf(
    qv::dsc::osdep::MulticastInterfaces::Family family) {
    using qv::dsc::osdep::DiscoveryInterfaces;
    using qv::dsc::osdep::MulticastInterfaces;
    // `unknown` names a chosen interface that cannot carry this family.
    std::string unknown;
    auto chosen = DiscoveryInterfaces::choose(DiscoveryInterfaces::read(),
                                              MulticastInterfaces::list(family), unknown);
    if (!unknown.empty()) {
        const char* lacks = family == MulticastInterfaces::Family::ipv6 ? "has no IPv6 address"
                            : family == MulticastInterfaces::Family::ipv4
                                ? "has no IPv4 address"
                                : "is not an Ethernet link of its own";
        // The sentence gives the family's own reason, for example "has no IPv6 address".
        const std::string what = "the interface '" + unknown + "' named in the setting \"" +
                                 DiscoveryInterfaces::kValueName + "\" is not up, " + lacks +
                                 " or cannot multicast";
        CPtpLastFailure::record(what.c_str(), tStatus());
        return std::nullopt;
    }
    // Without a choice, IPv6 and Ethernet use every interface, while IPv4 keeps the empty list,
    // which leaves it to the system's default.
    if (chosen.empty() && family != MulticastInterfaces::Family::ipv4) {
        chosen = MulticastInterfaces::list(family);
    }
    return chosen;
}

bool CPtpSysExpert::refreshClockList() {
    tStatus status;
    // Both discovery entry points call this only after openNode has returned a node.
    if (clocks_.refresh(*openNode(), discoveryTimeout_.load(), status)) {
        // A successful discovery asks for a renewal now, so a restarted clock that it met is
        // subscribed again.
        subscription_.renewSoon();
        return true;
    }
    CPtpLastFailure::record("discovery", status);
    return false;
}

HRESULT CPtpSysExpert::itemBag(const std::u16string& name, IkxSysPropertyBag2** bag) {
    CQVComPtr<IkxSysPropertyBag2> created;
    HRESULT result = createBag(created);
    if (FAILED(result)) {
        return result;
    }
    // CPtpRouteText views socketPaths_, which belongs to the expert and outlives the reader.
    result = CPtpAttributeReader::fillBaseProperties(name, CPtpClockList::lookup(*openNode(), name),
                                                     CPtpRouteText(socketPaths_), *created.get());
    // *bag is written only on success.
    if (SUCCEEDED(result)) {
        *bag = created.Detach();
    }
    return result;
}

HRESULT CPtpSysExpert::EnumerateItems(IkxSysItemCollector* collector) {
    return QVGuardedSlot([&]() -> HRESULT {
        CPtpLastFailure::clear();
        if (collector == nullptr) {
            return E_POINTER;
        }
        if (openNode() == nullptr) {
            return E_NOT_VALID_STATE;
        }
        if (!refreshClockList()) {
            return S_FALSE;
        }
        bool added = false;
        for (const std::u16string& name : clocks_.names()) {
            IkxSysPropertyBag2* bag = nullptr;
            const HRESULT result = itemBag(name, &bag);
            // Running out of memory aborts the whole enumeration; any other failing item is just
            // left out.
            if (result == E_OUTOFMEMORY) {
                return result;
            }
            if (SUCCEEDED(result)) {
                // The reference that itemBag handed over is released once the collector has been
                // given the bag.
                collector->AddItem(bag);
                bag->Release();
                added = true;
            }
        }
        // S_FALSE when no item could be added.
        return added ? S_OK : S_FALSE;
    });
}

HRESULT CPtpSysExpert::GetItemNames(IkxSysEnumStringList** names) {
    return QVGuardedSlot([&]() -> HRESULT {
        CPtpLastFailure::clear();
        if (names == nullptr) {
            return E_POINTER;
        }
        if (openNode() == nullptr) {
            return E_NOT_VALID_STATE;
        }
        if (!refreshClockList()) {
            return S_FALSE;
        }
        // An empty list gives S_FALSE and no enumerator.
        auto list = std::make_unique<CkxSysEnumItemNamesSTL::NameList>(clocks_.names());
        if (list->empty()) {
            return S_FALSE;
        }
        CQVComObject<CkxSysEnumItemNamesSTL>* enumerator = nullptr;
        const HRESULT result = CQVComObject<CkxSysEnumItemNamesSTL>::CreateInstance(&enumerator);
        if (FAILED(result)) {
            return result;
        }
        // Held before Adopt, so the enumerator's reference is released on any early exit.
        CQVComPtr<IkxSysEnumStringList> held(enumerator);
        enumerator->Adopt(std::move(list));
        *names = held.Detach();
        return S_OK;
    });
}

HRESULT CPtpSysExpert::GetItem(const OLECHAR* name, IkxSysPropertyBag** item) {
    return QVGuardedSlot([&]() -> HRESULT {
        CPtpLastFailure::clear();
        if (item == nullptr) {
            return E_POINTER;
        }
        *item = nullptr;
        tPTPMgmtNode* node = openNode();
        if (node == nullptr) {
            return E_NOT_VALID_STATE;
        }
        // Converts the host's name before the lookup.
        const std::u16string itemName = textOf(name);
        // An unknown name is asked for by name: the answer ends the wait.
        iPTPClockProxy* proxy = CPtpClockList::lookup(*node, itemName);
        tStatus status;
        // ask is used only when the node has no clock under this name.
        if (proxy == nullptr &&
            !clocks_.ask(*node, itemName, discoveryTimeout_.load(), proxy, status)) {
            // A failed exchange gives E_FAIL; an answer that names no clock gives
            // CORBEL_E_ITEM_NOT_FOUND below.
            CPtpLastFailure::record("looking up the item by name", status);
            return E_FAIL;
        }
        if (proxy == nullptr) {
            return CORBEL_E_ITEM_NOT_FOUND;
        }
        IkxSysPropertyBag2* bag = nullptr;
        // *item receives whatever itemBag gave, null on failure.
        const HRESULT result = itemBag(itemName, &bag);
        *item = bag;
        return result;
    });
}

HRESULT CPtpSysExpert::GetItemProperties(const OLECHAR* name, ULONG count,
                                         const kxSysAttributeTagID* tags, void* /*reserved*/,
                                         IkxSysPropertyBag** properties) {
    return QVGuardedSlot([&]() -> HRESULT {
        CPtpLastFailure::clear();
        // A null tags array is accepted only with a count of zero.
        if (properties == nullptr || (tags == nullptr && count != 0)) {
            return E_POINTER;
        }
        *properties = nullptr;
        tPTPMgmtNode* node = openNode();
        if (node == nullptr) {
            return E_NOT_VALID_STATE;
        }
        iPTPClockProxy* proxy = CPtpClockList::lookup(*node, textOf(name));
        if (proxy == nullptr) {
            return CORBEL_E_ITEM_NOT_FOUND;
        }
        CQVComPtr<IkxSysPropertyBag2> bag;
        const HRESULT created = createBag(bag);
        if (FAILED(created)) {
            return created;
        }
        tStatus failure;
        const HRESULT result = CPtpAttributeReader::readRequested(
            *proxy, CPtpRouteText(socketPaths_), count, tags, *bag.get(), failure);
        // Only E_FAIL is recorded as a failure; other results pass through to the host as they
        // are.
        if (result == E_FAIL) {
            CPtpLastFailure::record("reading the clock's attributes", failure);
        }
        *properties = bag.Detach();
        return result;
    });
}

// The reserved operations are not implemented.
HRESULT CPtpSysExpert::ReservedOperation1(void* /*reserved*/) {
    return E_NOTIMPL;
}

HRESULT CPtpSysExpert::ReservedOperation2(void* /*reserved*/) {
    return E_NOTIMPL;
}

HRESULT CPtpSysExpert::ValidateChanges(const OLECHAR* /*name*/, IkxSysPropertyBag* changes,
                                       IkxSysEnumPropertyTag** accepted, BSTR* message) {
    return QVGuardedSlot([&]() -> HRESULT {
        CPtpLastFailure::clear();
        // message is nulled first, so it is non-null only when validation rejected something.
        if (message != nullptr) {
            *message = nullptr;
        }
        // accepted is checked, and nulled, before changes, so a null bag still leaves *accepted
        // null.
        if (accepted == nullptr) {
            return E_POINTER;
        }
        *accepted = nullptr;
        if (changes == nullptr) {
            return E_POINTER;
        }
        // A new set each time, since validate only ever adds to the set.
        auto tags = std::make_unique<CPtpAttributeWriter::tTagSet>();
        std::u16string sentences;
        const HRESULT result = CPtpAttributeWriter::validate(*changes, *tags, sentences);
        // The sentences are concatenated in the order the tags changed.
        if (result == CORBEL_E_INVALID_VALUE && message != nullptr) {
            *message = qv::dsc::BStr::allocate(sentences.c_str());
        }
        // Both S_FALSE (nothing settable changed) and a rejection return without an enumerator.
        if (result != S_OK) {
            return result;
        }
        CQVComObject<tTagEnumerator>* enumerator = nullptr;
        const HRESULT created = CQVComObject<tTagEnumerator>::CreateInstance(&enumerator);
        if (FAILED(created)) {
            return created;
        }
        CQVComPtr<IkxSysEnumPropertyTag> held(enumerator);
        enumerator->Adopt(std::move(tags));
        *accepted = held.Detach();
        return S_OK;
    });
}

HRESULT CPtpSysExpert::ApplyChanges(const OLECHAR* name, IkxSysPropertyBag* changes,
                                    ULONG* result) {
    return QVGuardedSlot([&]() -> HRESULT {
        CPtpLastFailure::clear();
        // changes is checked before *result is written.
        if (changes == nullptr) {
            return E_POINTER;
        }
        if (result != nullptr) {
            *result = 0;
        }
        tPTPMgmtNode* node = openNode();
        if (node == nullptr) {
            return E_NOT_VALID_STATE;
        }
        const std::u16string itemName = textOf(name);
        CPtpAttributeWriter::tApplyFailure failure;
        // An unknown item fails as a write that could not be made: E_FAIL.
        const HRESULT applied = CPtpAttributeWriter::apply(
            *changes, [&] { return CPtpClockList::lookup(*node, itemName); }, failure);
        // An invalid value was stopped before it was sent; its rule's sentence becomes the
        // recorded description.
        if (applied == CORBEL_E_INVALID_VALUE) {
            CPtpLastFailure::recordInvalid(failure.tag, failure.sentence);
        } else if (applied == E_FAIL) {
            const kxQvAttribute* row = kxQvFindAttribute(failure.tag);
            // A failed status means that a request to the clock failed; an unfailed one means that
            // the lookup found no clock.
            const std::string step = failure.status.failed()
                                         ? std::string("writing ") +
                                               (row != nullptr ? row->name : "a value") +
                                               " to the clock"
                                         : std::string("no clock is known under the item name");
            CPtpLastFailure::record(step.c_str(), failure.status, failure.tag);
        }
        return applied;
    });
}

HRESULT CPtpSysExpert::GetLastFailure(BSTR* description, BSTR* trace) {
    return QVGuardedSlot([&] { return CPtpLastFailure::get(description, trace); });
}

HRESULT CPtpSysExpert::GetLastFailureCause(ULONG* kind, ULONG* managementErrorId,
                                           kxSysAttributeTagID* tag) {
    // Unlike the other getters, this one reads the record without QVGuardedSlot.
    return CPtpLastFailure::getCause(kind, managementErrorId, tag);
}

HRESULT CPtpSysExpert::SetExchangeTimeout(ULONG milliseconds) {
    // Bounded to 1..65535 so the value fits the node's uint16 time-out.
    if (milliseconds < 1 || milliseconds > 65535) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> guard(lifeLock_);
    // Stored for a later Initialize, and applied at once to a node that is already open.
    exchangeTimeout_ = static_cast<std::uint16_t>(milliseconds);
    if (ownedNode_) {
        ownedNode_->setExchangeTimeout(exchangeTimeout_);
    }
    return S_OK;
}

HRESULT CPtpSysExpert::GetExchangeTimeout(ULONG* milliseconds) {
    if (milliseconds == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::mutex> guard(lifeLock_);
    *milliseconds = exchangeTimeout_;
    return S_OK;
}

// The first call subscribes: a host that never asks costs the clocks nothing. Before
// Initialize there is no queue yet: the wait is the host's time-out all the same, so that a
// host's loop of waits does not spin.
HRESULT CPtpSysExpert::WaitForClockEvent(ULONG timeoutMs, BSTR* itemName, ULONG* kind) {
    // Both outputs are required and are zeroed before anything else, so S_FALSE leaves them null
    // and 0.
    return QVGuardedSlot([&]() -> HRESULT {
        if (itemName == nullptr || kind == nullptr) {
            return E_POINTER;
        }
        *itemName = nullptr;
        *kind = 0;
        // Runs on every call but subscribes at most once.
        subscribeOnce();
        const std::chrono::milliseconds wait(timeoutMs);
        tPTPMgmtNode* node = openNode();
        if (node == nullptr) {
            // Without a node, the call still waits the host's full time-out before returning
            // S_FALSE.
            std::this_thread::sleep_for(wait);
            return S_FALSE;
        }
        // pop returns nothing when the time-out passes without an event.
        const auto event = node->clockEvents().pop(wait);
        if (!event) {
            return S_FALSE;
        }
        *kind = static_cast<ULONG>(event->kind);
        // The item name is the text of the event's source port identity.
        return newString(CPtpValueFormat::portIdentity(event->source).c_str(), itemName);
    });
}

void CPtpSysExpert::subscribeOnce() {
    std::lock_guard<std::mutex> guard(lifeLock_);
    // Does nothing before Initialize, and does nothing after the first call or after Shutdown.
    if (!ownedNode_ || eventsAsked_) {
        return;
    }
    // Set even without local sockets, so later calls make no further attempt.
    eventsAsked_ = true;
#ifndef _WIN32
    // Only local-socket clocks are subscribed, with one path per configured socket.
    if (localSockets_) {
        subscription_.start(*ownedNode_, local_.paths().size());
    }
#endif
}
