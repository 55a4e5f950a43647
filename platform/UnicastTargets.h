#ifndef QV_PLATFORM_UNICASTTARGETS_H
#define QV_PLATFORM_UNICASTTARGETS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::dsc::osdep {

// The hosts that discovery also asks directly, one unicast request each, where multicast does
// not reach them (routed networks): the environment variable QV_UNICAST for one process, else
// the setting "unicast" beside "interfaces" (OverridableSetting), else none. The text holds
// IPv4 and IPv6 addresses separated by commas and/or blanks.
class UnicastTargets {
  public:
    static constexpr const char* kKeyPath = "Software\\Quarvel\\Corbel\\qv-1588";
    static constexpr const char* kValueName = "unicast";
    static constexpr const char* kVariable = "QV_UNICAST";

    struct Target {
        bool ipv6 = false;
        std::array<std::uint8_t, 16> octets{};  // network order; the first 4 for IPv4
        std::string zone;  // IPv6 after '%': the interface of a link-local address, or empty
        std::size_t length() const { return ipv6 ? 16 : 4; }
        bool operator==(const Target&) const = default;
    };

    // The text of the variable when it is set and not empty, else the stored text, else
    // nothing.
    static std::string read();

    // The addresses that `text` names, each once, in their order; none for a text without
    // words. Nothing when a word is no IPv4 address in dotted decimal form nor an IPv6
    // address (with an interface name or index after '%' for a link-local one), or names a
    // group, broadcast or the unspecified address: `error` then says which.
    static std::optional<std::vector<Target>> parse(std::string_view text, std::string& error);
};

}  // namespace qv::dsc::osdep

#endif
