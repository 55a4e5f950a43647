#ifndef QV_PLATFORM_DISCOVERYDOMAINS_H
#define QV_PLATFORM_DISCOVERYDOMAINS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::dsc::osdep {

// The PTP domains in which discovery asks for clocks: the environment variable QV_DOMAINS
// for one process, else the setting "domains" beside "interfaces" (OverridableSetting),
// else 0 to 3. The text is a list of domain numbers and ranges separated by commas and/or
// blanks ("0-3,24,127"), or the word "all" for 0 to 255.
class DiscoveryDomains {
  public:
    static constexpr const char* kKeyPath = "Software\\Quarvel\\Corbel\\qv-1588";
    static constexpr const char* kValueName = "domains";
    static constexpr const char* kVariable = "QV_DOMAINS";
    static constexpr std::string_view kDefault = "0-3";
    static constexpr std::string_view kAll = "all";

    // The text of the variable when it is set and not empty, else the stored text, else
    // kDefault.
    static std::string read();

    // The domains that `text` names, ascending and each once; a text without words names
    // the default ones. Nothing when a word is not a number or range within 0 to 255 (a
    // range with its low end first): `error` then says which word and why.
    static std::optional<std::vector<std::uint8_t>> parse(std::string_view text,
                                                          std::string& error);

    // The domains in the short form of the setting, ranges joined: "0-3, 24, 127".
    static std::string describe(const std::vector<std::uint8_t>& domains);
};

}  // namespace qv::dsc::osdep

#endif
