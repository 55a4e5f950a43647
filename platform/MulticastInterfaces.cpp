#include "platform/MulticastInterfaces.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace qv::dsc::osdep {

namespace {

// An Ethernet link of its own: a MAC of 6 octets, and no master (a bridge or a bond) that
// would take its frames before a socket of ours saw them.
bool ownEthernetLink(const ifaddrs& entry) {
    sockaddr_ll link{};
    std::memcpy(&link, entry.ifa_addr, sizeof(link));
    const std::string master = std::string("/sys/class/net/") + entry.ifa_name + "/master";
    std::error_code unused;
    return link.sll_hatype == ARPHRD_ETHER && link.sll_halen == 6 &&
           !std::filesystem::exists(master, unused);
}

}  // namespace

std::vector<MulticastInterface> MulticastInterfaces::list(Family family) {
    const int wanted = family == Family::ipv6       ? AF_INET6
                       : family == Family::ethernet ? AF_PACKET
                                                    : AF_INET;
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) {
        return {};
    }
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owned(first, freeifaddrs);
    std::vector<MulticastInterface> found;
    for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != wanted ||
            (flags & IFF_UP) == 0 || (flags & IFF_MULTICAST) == 0 || (flags & IFF_LOOPBACK) != 0 ||
            (wanted == AF_PACKET && !ownEthernetLink(*entry))) {
            continue;
        }
        // An interface with several addresses is listed once, with its first.
        const auto known = [entry](const MulticastInterface& i) {
            return i.name == entry->ifa_name;
        };
        const unsigned index = if_nametoindex(entry->ifa_name);
        if (index == 0 || std::ranges::any_of(found, known)) {
            continue;
        }
        sockaddr_in address{};
        if (wanted == AF_INET) {
            std::memcpy(&address, entry->ifa_addr, sizeof(address));
        }
        found.push_back({entry->ifa_name, index, address.sin_addr.s_addr});
    }
    return found;
}

}  // namespace qv::dsc::osdep
