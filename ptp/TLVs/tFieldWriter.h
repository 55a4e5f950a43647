/*
 * Writes a data field to an iSerializableTarget as one of the visitors that a TLV's static walk
 * template calls; tFieldSizer and tFieldReader take the same calls, so one field list fixes the
 * order of writing, reading and sizing. Each call writes at once, in call order, and passes the
 * shared status on to the target. The writer holds only the two references.
 */
#ifndef QV_PTP_TLVS_TFIELDWRITER_H
#define QV_PTP_TLVS_TFIELDWRITER_H

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "ptp/TLVs/tFlagBit.h"
#include "ptp/iPTPSerializable.h"

namespace nQVPTP000 {

// The field walk that writes a data field: each field in wire order to the target.
class tFieldWriter {
  public:
    tFieldWriter(iSerializableTarget& target, tStatus& status) : target_(target), status_(status) {}

    template <typename T>
    void field(const T& value) {
        if constexpr (std::is_base_of_v<iPTPSerializable, T>) {
            value.serialize(target_, status_);
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            target_.writeUInteger8(value, status_);
        } else if constexpr (std::is_same_v<T, std::int8_t>) {
            target_.writeInteger8(value, status_);
        } else if constexpr (std::is_same_v<T, std::uint16_t>) {
            target_.writeUInteger16(value, status_);
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
            target_.writeInteger16(value, status_);
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
            target_.writeUInteger32(value, status_);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            target_.writeInteger32(value, status_);
        } else {
            static_assert(std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>,
                          "no wire form for this field type");
            // The unsigned 64-bit case converts to int64_t, which keeps the bit pattern (modular
            // conversion in C++20), so the same octets reach the target as for the unsigned value.
            target_.writeInteger64(static_cast<std::int64_t>(value), status_);
        }
    }

    void reserved(unsigned octets) {
        for (unsigned i = 0; i < octets; ++i) {
            target_.writeOctet(0, status_);
        }
    }

    template <typename... Flags>
    void flags8(tFlagBit<Flags>... bits) {
        // combine works in 16 bits, and this cast keeps only the low eight, so only masks up to
        // 0xFF reach the wire.
        target_.writeUInteger8(static_cast<std::uint8_t>(combine(bits...)), status_);
    }

    template <typename... Flags>
    void flags16(tFlagBit<Flags>... bits) {
        target_.writeUInteger16(combine(bits...), status_);
    }

    // An octet whose high nibble is reserved.
    void lowNibble(const std::uint8_t& value) {
        // Two nibble writes make one octet, high nibble first: value 0x1A goes out as 0x0A.
        target_.writeNibble(0, status_);
        target_.writeNibble(static_cast<std::uint8_t>(value & 0x0F), status_);
    }

    template <std::size_t N>
    void octets(const std::array<std::uint8_t, N>& value) {
        target_.writeOctets(value.data(), N, status_);
    }

    // Counters of eight octets each, least significant octet first.
    template <std::size_t N>
    void littleEndian(const std::array<std::uint64_t, N>& values) {
        std::array<std::uint8_t, N * 8> octets{};
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t k = 0; k < 8; ++k) {
                // Octet k holds bits 8k to 8k+7, so value 0x0102 becomes 02 01 00 00 00 00 00 00.
                octets[i * 8 + k] = static_cast<std::uint8_t>(values[i] >> (8 * k));
            }
        }
        target_.writeOctets(octets.data(), octets.size(), status_);
    }

    // `count` octets of an array held with its own length field; nothing when empty.
    void octetArray(const std::vector<std::uint8_t>& value, std::uint16_t /*count*/) {
        // count goes unused: only value.size() octets go out, and the length field the array is
        // held with is walked as a field of its own.
        if (!value.empty()) {
            target_.writeOctets(value.data(), value.size(), status_);
        }
    }

  private:
    template <typename... Flags>
    static std::uint16_t combine(tFlagBit<Flags>... bits) {
        std::uint16_t word = 0;
        ((word = static_cast<std::uint16_t>(word | (bits.flag ? bits.mask : 0))), ...);
        return word;
    }

    iSerializableTarget& target_;
    tStatus& status_;
};

}  // namespace nQVPTP000

#endif
