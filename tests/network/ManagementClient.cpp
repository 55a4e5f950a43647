/*
 * Gives the tests a management client that lives in a network namespace, and reads pmc's answers
 * to compare with it. The constructor enters the namespace and selects the interfaces. It then
 * builds and opens the node, and records in open_ and failure_ whether that worked. findClocks
 * dereferences node_, so it needs a constructor that got as far as building the node. pmcGet runs
 * pmc in the client namespace and keeps only the answer block of the given clock.
 */
#include "tests/network/ManagementClient.h"

#include <cstdio>
#include <sstream>

#include "tests/support/NetworkNamespaceEntry.h"

namespace qvtest {

using nQVPTPMGMT000::tPTPClockProxy;

ManagementClient::ManagementClient(const std::string& nameSpace, nQVPTP000::tTransport kind)
    : transport_(kind) {
    NetworkNamespaceEntry entry(nameSpace);
    if (!entry.entered()) {
        failure_ = "cannot enter " + nameSpace + ": " + entry.failure();
        return;
    }
    using qv::dsc::osdep::MulticastInterfaces;
    const bool ethernet = kind == nQVPTP000::tTransport::kEthernet;
    auto bridge = MulticastInterfaces::list(ethernet ? MulticastInterfaces::Family::ethernet
                                                     : MulticastInterfaces::Family::ipv6);
    // Only br0 is kept; if the namespace has no br0, the list handed on is empty.
    std::erase_if(bridge, [](const auto& chosen) { return chosen.name != "br0"; });
    if (ethernet) {
        ethernet_.useInterfaces(std::move(bridge));
    } else if (kind == nQVPTP000::tTransport::kUdpIpv6) {
        transport_.useInterfaces(std::move(bridge));
    }
    // Ethernet goes through ethernet_; every other kind goes through transport_, which is given
    // interfaces only for IPv6.
    nQVPTP000::iPTPPortMessaging* messaging =
        ethernet ? static_cast<nQVPTP000::iPTPPortMessaging*>(&ethernet_) : &transport_;
    tStatus status;
    node_ = std::make_unique<nQVPTPMGMT000::tPTPMgmtNode>(
        messaging, nQVPTP000::tClockIdentity(kIdentity.data()), kPortNumber, status);
    node_->open(status);
    open_ = status.succeeded();
    if (!open_) {
        failure_ = "node did not open: " + std::to_string(status.code);
    }
}

ManagementClient::~ManagementClient() {
    if (node_) {
        tStatus status;
        node_->close(status);
    }
}

std::vector<tPTPClockProxy*> ManagementClient::findClocks(std::uint16_t timeoutMs,
                                                          tStatus& status) {
    node_->findClocks(timeoutMs, status);
    // The vector is sized from clockCount after discovery, so copyClockProxies fills every slot.
    std::vector<nQVPTPMGMT000::iPTPClockProxy*> proxies(node_->clockCount());
    node_->copyClockProxies(proxies.data(), static_cast<std::uint16_t>(proxies.size()), status);
    std::vector<tPTPClockProxy*> result;
    for (auto* proxy : proxies) {
        result.push_back(static_cast<tPTPClockProxy*>(proxy));
    }
    return result;
}

nQVPTPMGMT000::tClockKey clockKeyOf(const TestClock& clock) {
    nQVPTPMGMT000::tClockKey key{};
    for (std::size_t i = 0; i < clock.identity.size(); ++i) {
        key[i] = clock.identity[i];
    }
    // The key is the 8 identity octets followed by the port number, high octet first: port 1 gives
    // key[8]=0 and key[9]=1. Comparing keys therefore orders by identity, then by port.
    key[8] = static_cast<std::uint8_t>(clock.portNumber >> 8);
    key[9] = static_cast<std::uint8_t>(clock.portNumber & 0xFF);
    return key;
}

std::string pmcClockIdentity(const std::array<std::uint8_t, 8>& identity) {
    char text[32];
    std::snprintf(text, sizeof text, "%02x%02x%02x.%02x%02x.%02x%02x%02x", identity[0], identity[1],
                  identity[2], identity[3], identity[4], identity[5], identity[6], identity[7]);
    return text;
}

std::string describe(const tStatus& status) {
    return std::to_string(status.code) + " at " + status.file + ":" + std::to_string(status.line);
}

std::map<std::string, std::string> pmcGet(const TestNetwork& network, const TestClock& clock,
                                          const std::string& managementId, int domain) {
    // A negative domain, the default -1, means the clock's own domain.
    const int asked = domain < 0 ? clock.domain : domain;
    const std::string option = clock.transport == "udp6" ? "-6"
                               : clock.transport == "l2" ? "-2"
                                                         : "-4";
    const CommandResult result =
        network.runInClient("pmc " + option + " -i br0 -b 0 -d " + std::to_string(asked) +
                            " 'GET " + managementId + "'");
    std::map<std::string, std::string> values;
    std::istringstream lines(result.output);
    std::string line;
    // The header of this clock's answers, such as "020000.fffe.000001-1 seq ".
    const std::string head =
        pmcClockIdentity(clock.identity) + "-" + std::to_string(clock.portNumber) + " seq ";
    bool inAnswer = false;
    while (std::getline(lines, line)) {
        // pmc indents value lines with two tabs; any other line starts a new block, and only the
        // matching answer block is read.
        if (line.rfind("\t\t", 0) != 0) {
            // A header line: the answer of this clock to this id, or something else.
            inAnswer = line.find(head) != std::string::npos &&
                       line.find("RESPONSE MANAGEMENT " + managementId + " ") != std::string::npos;
            continue;
        }
        if (inAnswer) {
            std::istringstream words(line);
            std::string name;
            words >> name;
            std::string value;
            // The value is the rest of the line after the name, with leading whitespace skipped
            // and trailing spaces trimmed: "\t\tpriority1 128 " gives "priority1" -> "128". A
            // repeated name keeps its last value.
            std::getline(words >> std::ws, value);
            while (!value.empty() && value.back() == ' ') {
                value.pop_back();
            }
            values[name] = value;
        }
    }
    return values;
}

}  // namespace qvtest
