#ifndef QV_CORBEL_DISCOVERYWAIT_H
#define QV_CORBEL_DISCOVERYWAIT_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corbel {

// How long a discovery waits for answers. The expert reads it when it is initialised: the
// environment variable QV_FIND_CLOCKS_TIMEOUT, else the stored setting findClocksTimeout
// (qv::dsc::osdep::FindClocksTimeout). A wait chosen for one run sets that variable for
// this process only, so nothing shared is written and parallel runs do not meet.
class DiscoveryWait {
  public:
    explicit DiscoveryWait(std::optional<std::uint32_t> milliseconds);

    // Tells a user at a terminal what the coming pause is (nothing when standard error is
    // not a terminal, so that scripts see only results).
    void announce(const char* purpose) const;

    // The domains that the expert asks, read as it reads them (--domains included); none
    // when the setting does not parse, which the expert refuses at its start.
    static std::vector<std::uint8_t> domains();
    // Those domains in words: "domain 24", "domains 0-3, 24".
    static std::string domainsInWords();
};

}  // namespace corbel

#endif
