/*
 * Checks the trace text that the codec writes for objects decoded from hex octets against fixed
 * strings. One test decodes a whole management message and compares only what follows the header
 * dump. Another builds single TLVs with tTLVFactory and compares each trace in full. The last
 * feeds organization extensions that the factory rejects, and checks the line written to debug
 * output instead of any trace.
 */
#include <gtest/gtest.h>

#include "ptp/tTLVFactory.h"
#include "tests/ptp/CodecTestSupport.h"

// The trace texts of the codec's objects, from the octets they were decoded from.

using namespace nQVPTP000;

namespace {

// What follows the header dump in a message's trace: a GET of NULL_MANAGEMENT and an error
// status TLV, to all ports of all clocks, from 001b21.fffe.010203-1 (version 2, domain 0, no
// flags, sequence 0x0102).
TEST(TraceTextTest, MessageBody) {
    tStatus status;
    const auto message = qvtest::decodeMessage(
        "0D 02 00 40 | 00 | 00 | 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 |"
        "00 1B 21 FF FE 01 02 03 | 00 01 | 01 02 | 05 | 00 |"
        "FF FF FF FF FF FF FF FF FF FF | 00 | 00 | 00 | 00 | 00 01 00 02 00 00 |"
        "00 02 00 08 00 06 20 05 00 00 00 00",
        status);
    ASSERT_NE(message, nullptr) << status.code;
    const std::string text = qvtest::traceText(*message);
    // Cutting at the end marker keeps this comparison independent of how the header fields are
    // dumped.
    const std::string headerEnd = "--- End Message Header ---\n";
    EXPECT_EQ(text.substr(text.find(headerEnd) + headerEnd.size()),
              "targetPortIdentity: clockIdentity: ffffffffffffffff portNumber: 65535\n"
              "startingBoundaryHops: 0 boundaryHops: 0 actionField: 0 "
              "--- Begin TLV 0 ---tlvType 1 lengthField 2 managementId: 0000 --- End TLV 0 ---"
              "--- Begin TLV 1 ---tlvType 2 lengthField 8 --- End TLV 1 ---"
              "--- End Management Message ---\n");
}

TEST(TraceTextTest, TLVs) {
    // Each row pairs a TLV's octets with its expected trace. In the first row, offsetFromMaster
    // FF…FF 00 00 reads as -65536 and meanPathDelay 00…0A 00 00 as 0x0A0000 = 655360. The trace
    // prints these raw scaled values, not nanoseconds.
    const std::pair<const char*, const char*> rows[] = {
        {"00 01 00 14 20 01 | 00 02 | FF FF FF FF FF FF 00 00 | 00 00 00 00 00 0A 00 00",
         "tlvType 1 lengthField 20 managementId: 0x2001 stepsRemoved2 "
         "offsetFromMasterscaledNanoseconds: -65536 meanPathDelayscaledNanoseconds: 655360\n"},
        {"00 03 | 00 09 | 00 21 D6 | FF FF FF | 61 62 63",
         "LXI Consortium NOT_DEFINED TLV data field: abc\n"},
        // linuxptp's ids: the names pmc prints; without data field, the common part alone.
        {"00 01 00 34 C0 00 | FF FF FF FF FF FF DD 9A | 18 EE EC 7B EB 6F 44 F5 | 00 00 00 01 |"
         "FF FF FF FE | 00 02 | 00 01 00 00 00 00 00 00 00 00 00 03 | 00 00 00 01 |"
         "02 00 00 FF FE 00 00 01",
         "tlvType 1 lengthField 52 managementId: 0xc000 master_offset: -8806 "
         "ingress_time: 1796633318342477045 cumulativeScaledRateOffset: 1 "
         "scaledLastGmPhaseChange: -2 gmTimeBaseIndicator: 2 "
         "lastGmPhaseChange: 0x0001'0000000000000000.0003 gmPresent: true(1) "
         "gmIdentity: 020000fffe000001\n"},
        {"00 01 00 0A C0 01 | 06 21 4E 5D | 00 25 | 1E | 20",
         "tlvType 1 lengthField 10 managementId: 0xc001 clockClass: 6 clockAccuracy: 0x21 "
         "offsetScaledLogVariance: 0x4e5d currentUtcOffset: 37 LI61: false(0) LI59: true(1) "
         "UTCV: true(1) PTP: true(1) TTRA: true(1) FTRA: false(0) timeSource: 0x20\n"},
        {"00 01 00 02 C0 03", "tlvType 1 lengthField 2 managementId: 0xc003 "},
        {"00 01 00 14 C0 04 | 02 00 00 FF FE 00 00 02 00 01 | 08 | 00 | 04 65 74 68 30 | 00",
         "tlvType 1 lengthField 20 managementId: 0xc004 portState: 8 timestamping: 0 interface: "
         "eth0 portIdentity: clockIdentity: 020000fffe000002 portNumber: 1\n"},
    };
    // ASSERT_NE inside the loop ends the whole test at the first row that fails to decode, and the
    // streamed octets name that row.
    for (const auto& [octets, text] : rows) {
        qvtest::Datagram datagram(octets);
        tStatus status;
        const auto tlv = tTLVFactory::createTLV(datagram.unit(), status);
        ASSERT_NE(tlv, nullptr) << octets;
        EXPECT_EQ(qvtest::traceText(*tlv), text);
    }
}

// Organization extensions other than LXI's are traced as they are dropped.
TEST(TraceTextTest, RejectedOrganizationExtensions) {
    // The expected text keeps the 28 spaces between "for" and "organization" exactly, because the
    // comparison is character for character.
    const std::pair<const char*, std::string> rows[] = {
        {"00 03 | 00 08 | 00 21 D6 | 00 00 01 | AA BB",
         "Unsupported organizationSubType 000001 for" + std::string(28, ' ') +
             "organization 0021d6\n"},
        {"00 03 | 00 06 | 00 80 C2 | 00 00 01", "Unsupported organizationId 0080c2\n"},
    };
    for (const auto& [octets, expected] : rows) {
        // The capture is created before the factory call, so the rejection line written during
        // createTLV lands in it.
        qvtest::DebugOutputCapture capture;
        qvtest::Datagram datagram(octets);
        tStatus status;
        // A rejected extension gives no TLV; the reason is carried only in the status code checked
        // next.
        EXPECT_EQ(tTLVFactory::createTLV(datagram.unit(), status), nullptr);
        EXPECT_EQ(status.code, kStatusUnsupported);
        const std::string traced = capture.text();
        // rfind with start position 0 matches only at index 0, which makes this a starts-with
        // check on the trace prefix.
        EXPECT_EQ(traced.rfind("[qvptp3u--", 0), 0U) << traced;
        EXPECT_EQ(traced.substr(traced.find("] ") + 2), expected + "\n");  // and the line end
    }
}

}  // namespace
