#ifndef QV_PLATFORM_DISCOVERYTRANSPORTS_H
#define QV_PLATFORM_DISCOVERYTRANSPORTS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::dsc::osdep {

// The transports on which discovery asks for clocks: the environment variable QV_TRANSPORTS
// for one process, else the setting "transports" beside "interfaces" (OverridableSetting),
// else UDP/IPv4 alone. The text names them separated by commas and/or blanks: "udp4"
// (UDP/IPv4), "udp6" (UDP/IPv6), "l2" (IEEE 802.3 Ethernet), "uds" (the UNIX sockets of
// local clocks, UdsPaths).
class DiscoveryTransports {
  public:
    enum class Transport { udp4, udp6, l2, uds };

    static constexpr const char* kKeyPath = "Software\\Quarvel\\Corbel\\qv-1588";
    static constexpr const char* kValueName = "transports";
    static constexpr const char* kVariable = "QV_TRANSPORTS";
    static constexpr std::string_view kDefault = "udp4";

    // The text of the variable when it is set and not empty, else the stored text, else
    // kDefault.
    static std::string read();

    // The transports that `text` names, each once, in the order udp4, udp6, l2, uds; a text
    // without words names the default. Nothing when a word names no transport: `error`
    // then says which.
    static std::optional<std::vector<Transport>> parse(std::string_view text, std::string& error);
};

}  // namespace qv::dsc::osdep

#endif
