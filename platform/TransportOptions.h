#ifndef QV_PLATFORM_TRANSPORTOPTIONS_H
#define QV_PLATFORM_TRANSPORTOPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::dsc::osdep {

// How the transports address their groups and mark their messages: three settings beside
// "transports", each with an environment variable that comes first for one process
// (OverridableSetting), read as the others are.
//   udp6Scope (QV_UDP6_SCOPE): "global" for the group FF0E::181 (the default), "link" for
//     the link-local FF02::181.
//   l2Group (QV_L2_GROUP): the Ethernet destination, 01-1B-19-00-00-00 (the default) or
//     01-80-C2-00-00-0E, which bridges do not forward; '-' or ':' between the octets.
//   transportSpecific (QV_TRANSPORT_SPECIFIC): the high nibble of every message's first
//     octet, 0 to 15 (0 by default, 1 for 802.1AS); answers with another one are ignored.
struct TransportOptions {
    static constexpr const char* kKeyPath = "Software\\Quarvel\\Corbel\\qv-1588";
    static constexpr const char* kScopeName = "udp6Scope";
    static constexpr const char* kScopeVariable = "QV_UDP6_SCOPE";
    static constexpr const char* kGroupName = "l2Group";
    static constexpr const char* kGroupVariable = "QV_L2_GROUP";
    static constexpr const char* kSpecificName = "transportSpecific";
    static constexpr const char* kSpecificVariable = "QV_TRANSPORT_SPECIFIC";

    bool udp6LinkLocal = false;  // FF02::181 rather than FF0E::181
    bool l2PeerGroup = false;    // 01-80-C2-00-00-0E rather than 01-1B-19-00-00-00
    std::uint8_t transportSpecific = 0;

    // The three settings as the variables or the store give them; absent or empty ones
    // are the defaults. Nothing when one holds a value it does not take: `error` then
    // names the setting and the value.
    static std::optional<TransportOptions> read(std::string& error);
    static std::optional<TransportOptions> parse(std::string_view scope, std::string_view group,
                                                 std::string_view specific, std::string& error);
};

}  // namespace qv::dsc::osdep

#endif
