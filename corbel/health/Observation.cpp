/*
 * Turns raw readings of a clock port into a ClockObservation. It keeps the values, a reason in
 * words for each tag not read, and a silence reason when the port gave nothing; the linuxptp
 * extras are pulled out of the same values. Accessors then read typed values, with identities in
 * upper case so that identities from item names and from read values compare equal. observedTags
 * is the fixed list of tags that a round of reads asks for.
 */
#include "corbel/health/Observation.h"

#include <algorithm>
#include <utility>

namespace corbel {

namespace {

std::string upper(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) {
        // Only ASCII a to z are raised; any other byte, including the bytes of multi-byte
        // characters, passes unchanged.
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    });
    return text;
}

std::optional<std::uint64_t> countOf(const PropertyValues& values, kxSysAttributeTagID tag) {
    const auto found = values.find(tag);
    // A counter counts only when it was read as a double; a value of any other type gives none,
    // just like a missing one.
    const auto* count = found != values.end() ? std::get_if<double>(&found->second) : nullptr;
    return count != nullptr ? std::optional(messageCount(*count)) : std::nullopt;
}

LinuxptpStatus linuxptpOf(const PropertyValues& values) {
    LinuxptpStatus status;
    if (const auto found = values.find(kxQvGmPresent); found != values.end()) {
        if (const auto* present = std::get_if<bool>(&found->second)) {
            status.grandmasterPresent = *present;
        }
    }
    status.syncReceived = countOf(values, kxQvRxSync);
    status.announceReceived = countOf(values, kxQvRxAnnounce);
    return status;
}

}  // namespace

std::string clockIdentityOf(const std::string& portIdentity) {
    // Takes everything before the first colon, or the whole text when there is none:
    // "02-11-22-ff-fe-33-44-55:1" gives "02-11-22-FF-FE-33-44-55".
    return upper(portIdentity.substr(0, portIdentity.find(':')));
}

ClockObservation ClockObservation::of(const ItemReading& reading) {
    if (reading.lookupFailure) {
        // A failed lookup keeps whatever values came with the reading, but leaves unread and
        // linuxptp empty.
        ClockObservation observed{reading.item, {}, reading.values, {}, {}};
        observed.silence = reading.lookupFailure->result == CORBEL_E_ITEM_NOT_FOUND
                               ? "no clock answers to the item name"
                               : reading.lookupFailure->words();
        return observed;
    }
    return of(reading.item, reading.values, reading.unread);
}

ClockObservation ClockObservation::of(const std::string& item, PropertyValues values,
                                      const std::map<kxSysAttributeTagID, FailureCause>& unread) {
    // Read before `values` is moved into the observation below, after which it can no longer be
    // used.
    LinuxptpStatus linuxptp = linuxptpOf(values);
    ClockObservation observed{item, {}, std::move(values), {}, linuxptp};
    for (const auto& [tag, cause] : unread) {
        observed.unread.emplace(tag, cause.words());
    }
    // A port is silent only when nothing at all was read, and the reason is that of the lowest
    // tag, since the map is ordered by tag. A port with some values and some failures counts as
    // answering.
    if (observed.values.empty() && !unread.empty()) {
        observed.silence = unread.begin()->second.words();
    }
    return observed;
}

std::string ClockObservation::clockIdentity() const {
    return clockIdentityOf(item);
}

std::optional<std::uint32_t> ClockObservation::number(kxSysAttributeTagID tag) const {
    if (const auto* unsignedValue = value<std::uint32_t>(tag)) {
        return *unsignedValue;
    }
    // A negative signed value gives none rather than wrapping to a large unsigned number.
    if (const auto* signedValue = value<std::int32_t>(tag); signedValue && *signedValue >= 0) {
        return static_cast<std::uint32_t>(*signedValue);
    }
    return std::nullopt;
}

std::string ClockObservation::text(kxSysAttributeTagID tag) const {
    const auto* found = value<std::string>(tag);
    return found != nullptr ? upper(*found) : std::string();
}

std::string ClockObservation::whyUnread(kxSysAttributeTagID tag) const {
    const auto found = unread.find(tag);
    return found != unread.end() ? found->second : "not read";
}

const std::vector<kxSysAttributeTagID>& observedTags() {
    // Built once, on the first call, and shared by every caller.
    static const std::vector<kxSysAttributeTagID> tags = {kxQvPortState,
                                                          kxQvLogAnnounceInterval,
                                                          kxQvAnnounceReceiptTimeout,
                                                          kxQvLogSyncInterval,
                                                          kxQvStepsRemoved,
                                                          kxQvOffsetFromMaster,
                                                          kxQvMeanPathDelay,
                                                          kxQvDomainNumber,
                                                          kxQvClockClass,
                                                          kxQvParentPortIdentity,
                                                          kxQvGrandmasterIdentity,
                                                          kxQvGrandmasterClockClass,
                                                          kxQvCurrentUtcOffset,
                                                          kxQvCurrentUtcOffsetValid,
                                                          kxQvLeap59,
                                                          kxQvLeap61,
                                                          kxQvGmPresent,
                                                          kxQvRxSync,
                                                          kxQvRxAnnounce};
    return tags;
}

}  // namespace corbel
