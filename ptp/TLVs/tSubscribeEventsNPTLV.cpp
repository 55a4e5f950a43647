/*
 * Makes the SUBSCRIBE_EVENTS_NP TLV, reads single event bits, traces the subscribed events and
 * sets a subscription, which gives the TLV its data field.
 */
#include "ptp/TLVs/tSubscribeEventsNPTLV.h"

#include "ptp/tManagementIdTable.h"

namespace nQVPTP000 {

tSubscribeEventsNPTLV::tSubscribeEventsNPTLV() : tLinuxptpTLV(kSubscribeEventsNP) {}

// The events as a list of numbers: the bitmask is mostly zero.
void tSubscribeEventsNPTLV::traceDataField(nQVTARN000::tTrace& trace) const {
    trace.append("duration: ").append(duration_).append(" events:");
    // Tries all 512 event numbers the 64 octets hold.
    for (unsigned event = 0; event < kBitmaskSize * 8; ++event) {
        if (isSubscribed(event)) {
            trace.appendFormatted(" %u", event);
        }
    }
    trace.append("\n");
}

bool tSubscribeEventsNPTLV::isSubscribed(unsigned event) const {
    // Event 9, for example, reads octet 9 / 8 = 1, shifted right by 9 % 8 = 1, and keeps its
    // lowest bit.
    return event < kBitmaskSize * 8 && (bitmask_[event / 8] >> (event % 8) & 1) != 0;
}

void tSubscribeEventsNPTLV::setSubscription(std::uint16_t duration, const tBitmask& bitmask,
                                            tStatus& status) {
    if (status.succeeded()) {
        duration_ = duration;
        bitmask_ = bitmask;
    }
    // Runs on failure too, where dataFieldSet does nothing, so a failed set leaves the TLV as it
    // was.
    dataFieldSet(status);
}

}  // namespace nQVPTP000
