#ifndef QV_PLATFORM_UDSPATHS_H
#define QV_PLATFORM_UDSPATHS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::dsc::osdep {

// The UNIX socket paths of the local clocks that the transport "uds" asks (one per local
// ptp4l instance): the environment variable QV_UDS_PATHS for one process, else the setting
// "udsPaths" beside "transports" (OverridableSetting), else /var/run/ptp4l. The text holds
// absolute paths separated by commas and/or blanks.
class UdsPaths {
  public:
    static constexpr const char* kKeyPath = "Software\\Quarvel\\Corbel\\qv-1588";
    static constexpr const char* kValueName = "udsPaths";
    static constexpr const char* kVariable = "QV_UDS_PATHS";
    static constexpr std::string_view kDefault = "/var/run/ptp4l";
    // A socket address holds 108 octets with the closing zero.
    static constexpr std::size_t kMaxPathLength = 107;

    // The text of the variable when it is set and not empty, else the stored text, else
    // kDefault.
    static std::string read();

    // The paths that `text` names, each once, in their order; a text without words names
    // the default. Nothing when a word is no absolute path or is too long for a socket
    // address: `error` then says which.
    static std::optional<std::vector<std::string>> parse(std::string_view text, std::string& error);
};

}  // namespace qv::dsc::osdep

#endif
