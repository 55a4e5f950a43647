/*
 * Passes a wait chosen for one run to the expert through the process environment, and tells an
 * interactive user which wait and domains the coming discovery uses. Both are read the way the
 * expert reads them. The wait only takes effect if this is constructed before the expert is
 * initialised.
 */
#include "corbel/DiscoveryWait.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/DiscoveryDomains.h"
#include "platform/EnvironmentVariable.h"
#include "platform/FindClocksTimeout.h"

namespace corbel {

using qv::dsc::osdep::DiscoveryDomains;
using qv::dsc::osdep::EnvironmentVariable;
using qv::dsc::osdep::FindClocksTimeout;

DiscoveryWait::DiscoveryWait(std::optional<std::uint32_t> milliseconds) {
    // If the variable cannot be set, the run goes on with the stored wait instead of failing.
    if (milliseconds && !EnvironmentVariable::set(FindClocksTimeout::kOverrideVariable,
                                                  std::to_string(*milliseconds).c_str())) {
        std::fprintf(stderr, "corbel: cannot set %s for --wait; using the stored wait\n",
                     FindClocksTimeout::kOverrideVariable);
    }
}

void DiscoveryWait::announce(const char* purpose) const {
    if (isatty(fileno(stderr)) != 0) {
        // Read as the expert reads it, the override of --wait included.
        std::fprintf(stderr, "corbel: %s: waiting %u ms for PTP clocks in %s to answer\n", purpose,
                     FindClocksTimeout::read(), domainsInWords().c_str());
    }
}

std::vector<std::uint8_t> DiscoveryWait::domains() {
    std::string error;
    // The parse error text is dropped, and an unparsable setting yields an empty list.
    return DiscoveryDomains::parse(DiscoveryDomains::read(), error)
        .value_or(std::vector<std::uint8_t>{});
}

std::string DiscoveryWait::domainsInWords() {
    const std::vector<std::uint8_t> asked = domains();
    // One domain takes the singular: {24} gives "domain 24". Any other count, including none,
    // takes "domains ".
    return (asked.size() == 1 ? "domain " : "domains ") + DiscoveryDomains::describe(asked);
}

}  // namespace corbel
