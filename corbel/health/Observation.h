#ifndef QV_CORBEL_HEALTH_OBSERVATION_H
#define QV_CORBEL_HEALTH_OBSERVATION_H

#include <qv1588/qv1588.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "corbel/ItemReader.h"
#include "corbel/PropertyValue.h"

namespace corbel {

// What linuxptp tells of a port beyond IEEE 1588 (TIME_STATUS_NP, PORT_STATS_NP), where the
// clock gives it; each value is absent when it does not, and the checks of it are skipped.
struct LinuxptpStatus {
    std::optional<bool> grandmasterPresent;         // gmPresent
    std::optional<std::uint64_t> syncReceived;      // Sync messages received by the port
    std::optional<std::uint64_t> announceReceived;  // Announce messages received by the port
};

// One clock port as a read saw it: the values it gave (the tags of observedTags()), why the
// others are missing, or why it gave nothing at all.
struct ClockObservation {
    std::string item;     // "02-11-22-FF-FE-33-44-55:1"
    std::string silence;  // why the clock gave nothing ("no answer from the clock"), or ""
    PropertyValues values;
    std::map<kxSysAttributeTagID, std::string> unread;  // why, in words
    LinuxptpStatus linuxptp;

    // From a read through the expert.
    static ClockObservation of(const ItemReading& reading);
    // From the values a clock gave and why it gave no others; a clock that gave nothing is
    // silent for the first of those reasons.
    static ClockObservation of(const std::string& item, PropertyValues values,
                               const std::map<kxSysAttributeTagID, FailureCause>& unread);

    bool answered() const { return silence.empty(); }
    // The item's clock identity in upper case: "02-11-22-FF-FE-33-44-55".
    std::string clockIdentity() const;
    std::optional<std::uint32_t> domain() const { return number(kxQvDomainNumber); }
    // A whole-number value (port state, class, steps, domain) when it was read.
    std::optional<std::uint32_t> number(kxSysAttributeTagID tag) const;
    // A text value (identities) in upper case, "" when it was not read.
    std::string text(kxSysAttributeTagID tag) const;
    template <typename T>
    const T* value(kxSysAttributeTagID tag) const {
        const auto found = values.find(tag);
        return found == values.end() ? nullptr : std::get_if<T>(&found->second);
    }
    // Why `tag` is missing, in words.
    std::string whyUnread(kxSysAttributeTagID tag) const;
};

// Every clock port seen in one round of reads. `wholeDomains`: the clocks are every clock
// that answers in their domains, so the domains are judged too; a few clocks named by hand
// are judged each on its own.
struct Observation {
    std::chrono::steady_clock::time_point time;
    std::vector<ClockObservation> clocks;
    bool wholeDomains = true;
};

// The tags that the checks judge: what a round of reads asks of each clock.
const std::vector<kxSysAttributeTagID>& observedTags();

// The clock identity of a port identity or an item name, in upper case.
std::string clockIdentityOf(const std::string& portIdentity);

}  // namespace corbel

#endif
