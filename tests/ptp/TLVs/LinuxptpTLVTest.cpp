/*
 * Checks the management codec against recorded exchanges between ptp4l and pmc: each answer in the
 * corpus is decoded, its TLV is rendered under pmc's field names and number forms, and every value
 * pmc printed is compared with that rendering. kPrinters holds one rendering function per linuxptp
 * management id, and the first test also requires every one of them to have met an answer. The
 * second test encodes the SET TLVs built from pmc's command line values, and the empty GETs, and
 * compares them with pmc's own request octets. samples() finds, reads and decodes the corpus files
 * for both tests.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ptp/TLVs/tGrandmasterSettingsNPTLV.h"
#include "ptp/TLVs/tPortDataSetNPTLV.h"
#include "ptp/TLVs/tPortPropertiesNPTLV.h"
#include "ptp/TLVs/tPortStatsNPTLV.h"
#include "ptp/TLVs/tSubscribeEventsNPTLV.h"
#include "ptp/TLVs/tSynchronizationUncertainNPTLV.h"
#include "ptp/TLVs/tTimeStatusNPTLV.h"
#include "ptp/tManagementIdTable.h"
#include "ptp/tManagementMessage.h"
#include "tests/ptp/CodecTestSupport.h"
#include "tests/support/PmcValue.h"

// linuxptp's own management ids as ptp4l answered pmc (tests/data/corpus): every value that
// pmc printed is the value the codec decoded, and the requests the codec makes are pmc's
// octet for octet. The round trip of every datagram is TsharkAgreementTest's.

using namespace nQVPTP000;

namespace {

using Values = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// QV_TEST_DATA_DIR must be defined when this file is compiled.
const fs::path kCorpus = fs::path(QV_TEST_DATA_DIR) / "corpus";

std::string fileText(const fs::path& path) {
    std::stringstream text;
    // A file that cannot be opened inserts no characters, so its text is empty.
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The lines of pmc's answer block: "\t\tNAME VALUE".
Values pmcPrinted(const std::string& text) {
    Values values;
    std::istringstream lines(text);
    // Reading stops at the first line beginning with "tshark"; only lines beginning with two tabs
    // count, each gives its first two words as name and value, and a later line of the same name
    // replaces an earlier one.
    for (std::string line; std::getline(lines, line) && line.rfind("tshark", 0) != 0;) {
        std::istringstream words(line);
        std::string name, value;
        if (line.rfind("\t\t", 0) == 0 && words >> name >> value) {
            values[name] = value;
        }
    }
    return values;
}

std::string pmcForm(const tClockIdentity& identity) {
    // 16 hex digits and two dots take 18 characters plus the terminator, so 24 is enough: 00 1B 21
    // FF FE 01 02 03 prints as 001b21.fffe.010203.
    char text[24];
    std::snprintf(text, sizeof text, "%02x%02x%02x.%02x%02x.%02x%02x%02x", identity[0], identity[1],
                  identity[2], identity[3], identity[4], identity[5], identity[6], identity[7]);
    return text;
}
std::string pmcForm(const tPortIdentity& port) {
    // A port number of 1 adds "-1".
    return pmcForm(port.getClockIdentity()) + "-" + std::to_string(port.getPortNumber());
}

// Each id's values under the names pmc prints, numbers in decimal.
Values timeStatus(const tTimeStatusNPTLV& t) {
    char rate[32], change[48];
    // (rate ratio - 1) scaled by 2^41, as the 802.1AS follow-up information carries it.
    std::snprintf(rate, sizeof rate, "%+.9f", t.getCumulativeScaledRateOffset() / 2199023255552.0);
    // The phase change prints as 4 hex digits of its high part, an apostrophe, 16 of its low part,
    // a dot and 4 of its fraction; the rate prints with its sign always, so 0 prints as
    // +0.000000000.
    std::snprintf(change, sizeof change, "0x%04x'%016" PRIx64 ".%04x", t.getLastGmPhaseChangeMsb(),
                  t.getLastGmPhaseChangeLsb(), t.getLastGmPhaseChangeFraction());
    return {{"master_offset", std::to_string(t.getMasterOffset())},
            {"ingress_time", std::to_string(t.getIngressTime())},
            {"cumulativeScaledRateOffset", rate},
            {"scaledLastGmPhaseChange", std::to_string(t.getScaledLastGmPhaseChange())},
            {"gmTimeBaseIndicator", std::to_string(t.getGmTimeBaseIndicator())},
            {"lastGmPhaseChange", change},
            {"gmPresent", t.getGmPresent() ? "true" : "false"},
            {"gmIdentity", pmcForm(t.getGmIdentity())}};
}
Values grandmasterSettings(const tGrandmasterSettingsNPTLV& g) {
    const auto& s = g.getSettings();
    // std::to_string promotes narrow fields to int, so an octet-sized field prints as a number and
    // not as a character, and each flag prints as 0 or 1.
    auto n = [](auto value) { return std::to_string(value); };
    return {{"clockClass", n(s.clockQuality.clockClass)},
            {"clockAccuracy", n(s.clockQuality.clockAccuracy)},
            {"offsetScaledLogVariance", n(s.clockQuality.offsetScaledLogVariance)},
            {"currentUtcOffset", n(s.utcOffset)},
            {"leap61", n(s.leap61)},
            {"leap59", n(s.leap59)},
            {"currentUtcOffsetValid", n(s.utcOffsetValid)},
            {"ptpTimescale", n(s.ptpTimescale)},
            {"timeTraceable", n(s.timeTraceable)},
            {"frequencyTraceable", n(s.frequencyTraceable)},
            {"timeSource", n(s.timeSource)}};
}
Values portDataSet(const tPortDataSetNPTLV& p) {
    return {{"neighborPropDelayThresh", std::to_string(p.getNeighborPropDelayThresh())},
            {"asCapable", std::to_string(p.getAsCapable())}};
}
Values subscribeEvents(const tSubscribeEventsNPTLV& s) {
    return {{"duration", std::to_string(s.getDuration())},
            {"NOTIFY_PORT_STATE",
             s.isSubscribed(tSubscribeEventsNPTLV::kNotifyPortState) ? "on" : "off"}};
}
Values portProperties(const tPortPropertiesNPTLV& p) {
    // State numbers 1 to 9 index these names; 0 gives an empty name and 10 or more gives "?"; only
    // timestamping 0 has a name, so any other value would fail to match pmc.
    const char* states[] = {"",           "INITIALIZING", "FAULTY",  "DISABLED",     "LISTENING",
                            "PRE_MASTER", "MASTER",       "PASSIVE", "UNCALIBRATED", "SLAVE"};
    return {{"portIdentity", pmcForm(p.getPortIdentity())},
            {"portState", p.getPortState() < 10 ? states[p.getPortState()] : "?"},
            {"timestamping", p.getTimestamping() == 0 ? "SOFTWARE" : "?"},
            {"interface", std::string(p.getInterface().view())}};
}
Values portStats(const tPortStatsNPTLV& p) {
    // pmc prints the counters of the message types that are not reserved.
    const std::pair<std::size_t, const char*> types[] = {{0, "Sync"},
                                                         {1, "Delay_Req"},
                                                         {2, "Pdelay_Req"},
                                                         {3, "Pdelay_Resp"},
                                                         {8, "Follow_Up"},
                                                         {9, "Delay_Resp"},
                                                         {10, "Pdelay_Resp_Follow_Up"},
                                                         {11, "Announce"},
                                                         {12, "Signaling"},
                                                         {13, "Management"}};
    Values values = {{"portIdentity", pmcForm(p.getPortIdentity())}};
    for (const auto& [type, name] : types) {
        // Each pair gives both counters the type's name, with rx_ for received and tx_ for sent.
        values[std::string("rx_") + name] = std::to_string(p.getReceived()[type]);
        values[std::string("tx_") + name] = std::to_string(p.getSent()[type]);
    }
    return values;
}
Values synchronizationUncertain(const tSynchronizationUncertainNPTLV& s) {
    return {{"uncertain", std::to_string(s.getValue())}};
}

template <typename T, Values (*Print)(const T&)>
Values print(const tManagementMessagePayload& tlv) {
    // A reference dynamic_cast throws std::bad_cast when the TLV is not of type T, which fails the
    // test rather than reading a wrong type.
    return Print(dynamic_cast<const T&>(tlv));
}

// A management id without an entry here makes kPrinters.at throw in the first test.
const std::map<std::uint16_t, Values (*)(const tManagementMessagePayload&)> kPrinters = {
    {kTimeStatusNP, &print<tTimeStatusNPTLV, timeStatus>},
    {kGrandmasterSettingsNP, &print<tGrandmasterSettingsNPTLV, grandmasterSettings>},
    {kPortDataSetNP, &print<tPortDataSetNPTLV, portDataSet>},
    {kSubscribeEventsNP, &print<tSubscribeEventsNPTLV, subscribeEvents>},
    {kPortPropertiesNP, &print<tPortPropertiesNPTLV, portProperties>},
    {kPortStatsNP, &print<tPortStatsNPTLV, portStats>},
    {kSynchronizationUncertainNP, &print<tSynchronizationUncertainNPTLV, synchronizationUncertain>},
};

// message owns the decoded message and tlv points into it; moving a Sample moves the unique_ptr
// without moving the message, so tlv still points at the right object. tlv stays null when
// decoding fails or the message is not a management message.
struct Sample {
    std::string name;
    std::vector<std::uint8_t> octets;
    std::unique_ptr<tPTPMessage> message;
    const tManagementMessagePayload* tlv = nullptr;
};

// The corpus datagrams whose name starts with `prefix` and holds a linuxptp id.
std::vector<Sample> samples(const std::string& prefix) {
    std::vector<Sample> found;
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
        const std::string name = entry.path().stem().string();
        // Only ".hex" files with the prefix and "_np" in their name are used, and error answers
        // are left out.
        if (entry.path().extension() != ".hex" || name.rfind(prefix, 0) != 0 ||
            name.find("_np") == std::string::npos || name.find("-error") != std::string::npos) {
            continue;
        }
        Sample sample{name, qvtest::hexOctets(fileText(entry.path())), nullptr, nullptr};
        tStatus status;
        // The octets go back into hex text because decodeMessage reads text.
        sample.message = qvtest::decodeMessage(qvtest::hexText(sample.octets), status);
        if (const auto* m = dynamic_cast<const tManagementMessage*>(sample.message.get())) {
            sample.tlv = m->getPayload(status);
        }
        found.push_back(std::move(sample));
    }
    return found;
}

TEST(LinuxptpTLVTest, Ptp4lAnswersDecodeToWhatPmcPrinted) {
    const auto answers = samples("ptp4l-");
    // The count of answers is checked so that a file added to or removed from the corpus is
    // noticed.
    EXPECT_EQ(answers.size(), 15U);  // six ids over UDP (one refused), seven and two SETs by socket
    std::map<std::uint16_t, int> withValues;
    for (const Sample& answer : answers) {
        SCOPED_TRACE(answer.name);
        ASSERT_NE(answer.tlv, nullptr);
        const Values pmc = pmcPrinted(fileText(kCorpus / (answer.name + ".txt")));
        if (pmc.empty()) {  // "empty-tlv": SUBSCRIBE_EVENTS_NP asked from the network
            EXPECT_EQ(answer.tlv->getManagementId(), kSubscribeEventsNP);
            EXPECT_EQ(answer.tlv->getLengthField(), 2);
            continue;
        }
        ++withValues[answer.tlv->getManagementId()];
        const Values ours = kPrinters.at(answer.tlv->getManagementId())(*answer.tlv);
        for (const auto& [name, value] : pmc) {
            // Every name pmc printed must be rendered here, though the rendering may hold more
            // names than pmc printed; values are compared through samePmcValue, not by string
            // equality.
            ASSERT_EQ(ours.count(name), 1U) << name;
            EXPECT_TRUE(qvtest::samePmcValue(ours.at(name), value))
                << name << ": " << ours.at(name) << " vs pmc " << value;
        }
    }
    // Every printer in kPrinters must have been used by at least one answer that has values.
    EXPECT_EQ(withValues.size(), kPrinters.size());
}

// pmc asks some GETs with the managementId alone, as the codec asks every linuxptp id, and
// SETs with the values given to it on its command line (tools/capture-corpus).
TEST(LinuxptpTLVTest, RequestsAreWrittenAsPmcWroteThem) {
    tGrandmasterSettingsNPTLV settings;
    tGrandmasterSettingsNPTLV::tSettings values;
    // These fields mirror the values given to pmc; fields not set here keep their default values.
    values.clockQuality.clockClass = 6;
    values.clockQuality.clockAccuracy = 0x21;
    values.clockQuality.offsetScaledLogVariance = 0x4E5D;
    values.utcOffset = 37;
    values.leap59 = values.utcOffsetValid = values.ptpTimescale = values.timeTraceable = true;
    values.timeSource = 0x20;
    tStatus status;
    settings.setSettings(values, status);
    tSubscribeEventsNPTLV subscription;
    subscription.setSubscription(60, {0x01}, status);
    const std::map<std::string, const tTLV*> sets = {
        {"pmc-uds-set-grandmaster_settings_np", &settings},
        {"pmc-uds-set-subscribe_events_np", &subscription}};
    int emptyGets = 0;
    for (const Sample& request : samples("pmc-")) {
        SCOPED_TRACE(request.name);
        ASSERT_NE(request.tlv, nullptr);
        // The TLV starts after the 34-octet header and the 14 octets of the management message's
        // own fields (target port identity 10, then four single octets), at 48.
        const std::vector<std::uint8_t> tlvOctets(request.octets.begin() + 48,
                                                  request.octets.end());
        if (const auto set = sets.find(request.name); set != sets.end()) {
            EXPECT_EQ(qvtest::encode(*set->second), qvtest::hexText(tlvOctets));
        } else if (request.tlv->getLengthField() == 2) {
            ++emptyGets;
            // The table entry is used without a null check, so every id in these requests must be
            // in the management id table.
            const auto made = findManagementId(request.tlv->getManagementId())->create();
            EXPECT_EQ(qvtest::encode(*made), qvtest::hexText(tlvOctets));
        }
    }
    // Eight empty GETs are expected in the corpus.
    EXPECT_EQ(emptyGets, 8);  // four ids, over UDP and through the socket
}

}  // namespace
