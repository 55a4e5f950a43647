#ifndef QV_PTP_TLVS_TLINUXPTPTLV_H
#define QV_PTP_TLVS_TLINUXPTPTLV_H

#include <cstdint>

#include "platform/tTrace.h"
#include "ptp/TLVs/tDataFieldTLV.h"

namespace nQVPTP000 {

// A TLV of one of linuxptp's own management ids (0xC000 onward, named "..._NP"), whose data
// field `Derived` describes as a field walk (see tDataFieldTLV) and traces with
//
//     void traceDataField(nQVTARN000::tTrace& trace) const;
//
// The data field may be absent: pmc asks GET of several of these ids with the managementId
// alone, ptp4l answers such a GET of every one of them, and it answers a GET of
// SUBSCRIBE_EVENTS_NP from the network with an empty TLV. So a TLV made here has no data
// field (it is a GET request) until a value is set, and a received one whose lengthField
// holds only the managementId has none and is written back so. A data field of odd size
// takes a pad octet, as ptp4l pads PORT_PROPERTIES_NP.
template <typename Derived>
class tLinuxptpTLV : public tDataFieldTLV<Derived> {
  public:
    void deserializeDataField(iSerializableTarget& source, tStatus& status) override {
        if (status.failed()) {
            return;
        }
        // The factory and tTLV::deserialize set lengthField before the data field is read.
        hasDataField_ = this->getLengthField() > 2;
        if (hasDataField_) {
            tFieldReader reader(source, status);
            Derived::walk(self(), reader);
            if (padNeeded()) {
                reader.reserved(1);
            }
        }
    }

    void serializeDataField(iSerializableTarget& target, tStatus& status) const override {
        if (hasDataField_) {
            tFieldWriter writer(target, status);
            Derived::walk(self(), writer);
            if (padNeeded()) {
                writer.reserved(1);
            }
        }
    }

    // The common part, then the data field's values (a line end after them) when it has one.
    void trace(nQVTARN000::tTrace& trace) const override {
        tManagementTLV::trace(trace);
        if (hasDataField_) {
            self().traceDataField(trace);
        }
    }

    bool hasDataField() const { return hasDataField_; }

  protected:
    explicit tLinuxptpTLV(std::uint16_t managementId) : tDataFieldTLV<Derived>(managementId) {
        tStatus scratch;
        this->setDataLength(0, scratch, 1);
    }
    tLinuxptpTLV(const tLinuxptpTLV&) = default;
    tLinuxptpTLV& operator=(const tLinuxptpTLV&) = default;

    // For a setter once it has changed a member: the TLV now carries its data field. Nothing
    // when the status holds an error.
    void dataFieldSet(const tStatus& status) {
        if (status.succeeded()) {
            hasDataField_ = true;
            this->updateLength(2);
        }
    }

  private:
    bool padNeeded() const { return this->dataFieldSize() % 2 != 0; }
    const Derived& self() const { return static_cast<const Derived&>(*this); }
    Derived& self() { return static_cast<Derived&>(*this); }

    bool hasDataField_ = false;
};

}  // namespace nQVPTP000

#endif
