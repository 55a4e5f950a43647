/*
 * Checks linuxptp values read through corbel against what pmc prints for the same clock. A table
 * maps each corbel tag to a pmc management id, a field name, and the way pmc spells the value.
 * pmcSpelling turns corbel's JSON into that spelling, and pmc() parses pmc's output for one clock
 * into name/value pairs. compareWithPmc places one corbel show between two rounds of pmc queries.
 * Each shown value must equal pmc's value before or after; a port counter may also lie between the
 * two.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/NetworkTestGuard.h"
#include "tests/support/TestNetwork.h"

// linuxptp's own values as corbel shows them, against what pmc prints for the same clock,
// over the network and through ptp4l's socket: a boundary clock (two ports) as grandmaster
// and a slave-only clock following it.

namespace {

using nlohmann::json;
using qvtest::TestNetwork;

// This is a clock identity without a port, so ":1" or ":2" is appended to name either port of the
// boundary clock.
const std::string kBoundary = "02-11-22-FF-FE-33-44-55";
const std::string kSlave = "02-11-22-FF-FE-33-44-66:1";

// How pmc spells a value that corbel shows in JSON.
enum class Spelling { number, hex, bit, word, text, identity };

struct Field {
    std::string tag;  // corbel's name
    std::string id;   // pmc's management id
    std::string name;
    Spelling spelling;
};

// Pairs of corbel's message-name suffix and pmc's. For example, {"DelayReq", "Delay_Req"} yields
// rxDelayReq ↔ rx_Delay_Req and txDelayReq ↔ tx_Delay_Req under PORT_STATS_NP.
const char* const kMessages[][2] = {{"Sync", "Sync"},
                                    {"DelayReq", "Delay_Req"},
                                    {"PdelayReq", "Pdelay_Req"},
                                    {"PdelayResp", "Pdelay_Resp"},
                                    {"FollowUp", "Follow_Up"},
                                    {"DelayResp", "Delay_Resp"},
                                    {"PdelayRespFollowUp", "Pdelay_Resp_Follow_Up"},
                                    {"Announce", "Announce"},
                                    {"Signaling", "Signaling"},
                                    {"Management", "Management"}};

// The full list has 39 fields: 19 written out, plus 10 message pairs × rx/tx.
std::vector<Field> fields() {
    std::vector<Field> all = {
        {"masterOffset", "TIME_STATUS_NP", "master_offset", Spelling::number},
        {"gmPresent", "TIME_STATUS_NP", "gmPresent", Spelling::word},
        {"gmIdentity", "TIME_STATUS_NP", "gmIdentity", Spelling::identity},
        {"gmTimeBaseIndicator", "TIME_STATUS_NP", "gmTimeBaseIndicator", Spelling::number},
        {"timestamping", "PORT_PROPERTIES_NP", "timestamping", Spelling::word},
        {"interfaceName", "PORT_PROPERTIES_NP", "interface", Spelling::text},
        {"gmClockClass", "GRANDMASTER_SETTINGS_NP", "clockClass", Spelling::number},
        {"gmClockAccuracy", "GRANDMASTER_SETTINGS_NP", "clockAccuracy", Spelling::hex},
        {"gmOffsetScaledLogVariance", "GRANDMASTER_SETTINGS_NP", "offsetScaledLogVariance",
         Spelling::hex},
        {"gmCurrentUtcOffset", "GRANDMASTER_SETTINGS_NP", "currentUtcOffset", Spelling::number},
        {"gmLeap61", "GRANDMASTER_SETTINGS_NP", "leap61", Spelling::bit},
        {"gmLeap59", "GRANDMASTER_SETTINGS_NP", "leap59", Spelling::bit},
        {"gmCurrentUtcOffsetValid", "GRANDMASTER_SETTINGS_NP", "currentUtcOffsetValid",
         Spelling::bit},
        {"gmPtpTimescale", "GRANDMASTER_SETTINGS_NP", "ptpTimescale", Spelling::bit},
        {"gmTimeTraceable", "GRANDMASTER_SETTINGS_NP", "timeTraceable", Spelling::bit},
        {"gmFrequencyTraceable", "GRANDMASTER_SETTINGS_NP", "frequencyTraceable", Spelling::bit},
        {"gmTimeSource", "GRANDMASTER_SETTINGS_NP", "timeSource", Spelling::hex},
        {"neighborPropDelayThresh", "PORT_DATA_SET_NP", "neighborPropDelayThresh",
         Spelling::number},
        {"asCapable", "PORT_DATA_SET_NP", "asCapable", Spelling::bit},
    };
    for (const auto& [ours, theirs] : kMessages) {
        for (const std::string way : {"rx", "tx"}) {
            all.push_back({way + ours, "PORT_STATS_NP", way + "_" + theirs, Spelling::number});
        }
    }
    return all;
}

// corbel's JSON value as pmc prints it.
std::string pmcSpelling(const json& entry, Spelling spelling) {
    const json& value = entry["value"];
    std::ostringstream text;
    switch (spelling) {
        case Spelling::number:
            // A floating value is cut to its integer part, so that 12.0 prints as "12" and not
            // "12.0".
            text << (value.is_number_float() ? json(value.get<long long>()) : value).dump();
            break;
        case Spelling::hex:
            // Hex is printed lowercase without padding, for example 160 becomes 0xa0.
            text << "0x" << std::hex << value.get<unsigned>();
            break;
        case Spelling::bit:
            text << (value.get<bool>() ? 1 : 0);
            break;
        case Spelling::word:
            // Uses the entry's word when corbel gives one, otherwise the raw value.
            text << (entry.contains("word") ? entry["word"].get<std::string>() : value.dump());
            break;
        case Spelling::text:
            text << value.get<std::string>();
            break;
        case Spelling::identity: {  // 02-11-22-FF-FE-33-44-55 -> 021122.fffe.334455
            std::string octets;
            for (const char c : value.get<std::string>()) {
                octets += c == '-' ? "" : std::string(1, static_cast<char>(std::tolower(c)));
            }
            // 16 hex digits are split 6/4/6 into pmc's dotted form.
            text << octets.substr(0, 6) << '.' << octets.substr(6, 4) << '.' << octets.substr(10);
            break;
        }
    }
    return text.str();
}

class LinuxptpValues : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (qvtest::testNetworkUnavailableReason({"ptp4l", "pmc"}).empty()) {
            // A two-port boundary clock (priority1 60) wins and becomes grandmaster; the
            // role=slave clock (priority1 200) follows it.
            network_ = std::make_unique<TestNetwork>(std::vector<std::string>{
                "ptp4l:domain=0:prio1=60:ports=2:mac=02:11:22:33:44:55",
                "ptp4l:domain=0:prio1=200:role=slave:mac=02:11:22:33:44:66"});
        }
    }
    static void TearDownTestSuite() { network_.reset(); }

    static qvtest::CommandResult run(const std::string& command) {
        return network_->runInClient(command + " 2>&1");
    }
    static json show(const std::string& way, const std::string& item) {
        const auto shown = network_->runInClient(std::string(QV_CORBEL_PROGRAM) + " --wait 300 " +
                                                 way + " show --json " + item + " 2>/dev/null");
        // Parsing without exceptions and indexing by item returns only that clock's object.
        return json::parse(shown.output, nullptr, false)[item];
    }
    // pmc's answer of the clock `clock` ("021122.fffe.334466") to GET `id`, "name value".
    static std::map<std::string, std::string> pmc(const std::string& way, const std::string& id,
                                                  const std::string& clock) {
        // Lines that do not start with two tabs are response headers. A header selects the
        // indented lines that follow only if it names this clock followed by "-" (its port
        // identity) and a RESPONSE for this id. Each selected line gives its first two words as
        // name and value. emplace keeps the first value seen for a name.
        std::istringstream lines(run("pmc " + way + " -b 0 -d 0 'GET " + id + "'").output);
        std::map<std::string, std::string> values;
        bool mine = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("\t\t", 0) != 0) {
                mine = line.find(clock + "-") != std::string::npos &&
                       line.find("RESPONSE MANAGEMENT " + id + " ") != std::string::npos;
            } else if (mine) {
                std::istringstream words(line);
                std::string name, value;
                words >> name >> value;
                values.emplace(name, value);
            }
        }
        return values;
    }

    // Every value corbel shows of the slave lies between pmc's answers before and after it:
    // equal to one of them, or between them for a counter. `expected`: how many compared.
    static void compareWithPmc(const std::string& corbelWay, const std::string& pmcWay,
                               std::size_t expected) {
        std::map<std::string, std::map<std::string, std::string>> before, after;
        const auto all = fields();
        for (const Field& field : all) {
            // pmc() runs for every field, but try_emplace keeps only the first answer for each id.
            before.try_emplace(field.id, pmc(pmcWay, field.id, "021122.fffe.334466"));
        }
        // corbel's single read sits between the two pmc rounds, so a value that changes can still
        // be matched.
        const json shown = show(corbelWay, kSlave);
        for (const Field& field : all) {
            after.try_emplace(field.id, pmc(pmcWay, field.id, "021122.fffe.334466"));
        }
        std::size_t compared = 0;
        for (const Field& field : all) {
            const json& entry = shown[field.tag];
            // A value corbel does not give must not appear in pmc's earlier answer either; such
            // fields are not counted.
            if (entry["value"].is_null()) {
                EXPECT_FALSE(before[field.id].contains(field.name)) << field.tag;
                continue;
            }
            ++compared;
            const std::string ours = pmcSpelling(entry, field.spelling);
            std::string first = before[field.id][field.name];
            std::string last = after[field.id][field.name];
            // Lowercased so that pmc's SOFTWARE matches corbel's software.
            if (field.spelling == Spelling::word) {  // pmc says SOFTWARE where corbel says software
                for (std::string* word : {&first, &last}) {
                    std::ranges::transform(*word, word->begin(), [](char c) {
                        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    });
                }
            }
            // Port statistics can keep counting during the read, so a counter only has to lie
            // between pmc's two answers.
            const bool counter = field.id == "PORT_STATS_NP";
            EXPECT_TRUE(ours == first || ours == last ||
                        (counter && std::stoull(first) <= std::stoull(ours) &&
                         std::stoull(ours) <= std::stoull(last)))
                << field.tag << " " << ours << " pmc " << first << " / " << last;
        }
        // `expected` catches fields that were skipped as null when they should have been compared.
        EXPECT_EQ(compared, expected) << shown.dump();
    }

    static std::unique_ptr<TestNetwork> network_;
};

std::unique_ptr<TestNetwork> LinuxptpValues::network_;

#define QV_REQUIRE_LINUXPTP_NETWORK()        \
    QV_REQUIRE_TEST_NETWORK("ptp4l", "pmc"); \
    ASSERT_TRUE(network_ && network_->isUp()) << (network_ ? network_->failure() : "")

// The slave counts Sync as it follows; then, the grandmaster frozen so that the servo's
// values stand still, every value equals pmc's over the network (which has no port
// properties) and through the slave's socket.
TEST_F(LinuxptpValues, EqualPmcsOverTheNetworkAndTheSocketAndTheSlaveCountsSync) {
    QV_REQUIRE_LINUXPTP_NETWORK();
    const double first = show("", kSlave)["rxSync"]["value"].get<double>();
    double later = first;
    // Polls for up to 40 × 0.25 s for rxSync to increase, which shows that the slave is receiving
    // Sync.
    for (int attempt = 0; attempt < 40 && later <= first; ++attempt) {
        run("sleep 0.25");
        later = show("", kSlave)["rxSync"]["value"].get<double>();
    }
    EXPECT_GT(later, first);

    // The first process is the boundary clock started first in setup; SIGSTOP freezes it until the
    // SIGCONT below.
    const int grandmaster = network_->processIds().front();
    ASSERT_EQ(kill(grandmaster, SIGSTOP), 0);
    // Over the network, 39 − 2 = 37 fields are compared: the two PORT_PROPERTIES_NP fields have no
    // value.
    compareWithPmc("", "-4 -i br0", fields().size() - 2);
    // clocks()[1] is the slave, whose socket answers all 39 fields.
    const std::string socket = network_->clocks()[1].uds;
    compareWithPmc("--uds " + socket, "-u -s " + socket, fields().size());
    kill(grandmaster, SIGCONT);
}

// The grandmaster settings written through the boundary clock's socket: pmc reads the changed
// fields back and the others as they were; a value out of range is refused, unsent. Both of
// its ports show as items through that one socket.
TEST_F(LinuxptpValues, WritesGrandmasterSettingsThroughTheSocketOfABoundaryClock) {
    QV_REQUIRE_LINUXPTP_NETWORK();
    const std::string socket = network_->clocks()[0].uds;
    const std::string corbel = std::string(QV_CORBEL_PROGRAM) + " --wait 300 --uds " + socket;
    // One socket lists both ports of the boundary clock as separate items.
    const auto listed = run(corbel + " list");
    EXPECT_NE(listed.output.find(kBoundary + ":1"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find(kBoundary + ":2"), std::string::npos) << listed.output;

    const auto written =
        run(corbel + " set " + kBoundary + ":1 gmClockClass=13 gmTimeTraceable=true");
    EXPECT_EQ(written.exitStatus, 0) << written.output;
    auto back = pmc("-u -s " + socket, "GRANDMASTER_SETTINGS_NP", "021122.fffe.334455");
    EXPECT_EQ(back["clockClass"], "13");
    EXPECT_EQ(back["timeTraceable"], "1");
    EXPECT_EQ(back["currentUtcOffset"], "37");
    EXPECT_EQ(back["timeSource"], "0xa0");

    // 256 is one past the 0-255 range, so the clock refuses the SET and clockClass keeps the 13
    // written above.
    const auto refused = run(corbel + " set " + kBoundary + ":1 gmClockClass=256");
    EXPECT_NE(refused.exitStatus, 0);
    EXPECT_NE(refused.output.find("GM Clock Class must be an integer within the range 0-255."),
              std::string::npos)
        << refused.output;
    back = pmc("-u -s " + socket, "GRANDMASTER_SETTINGS_NP", "021122.fffe.334455");
    EXPECT_EQ(back["clockClass"], "13");
}

}  // namespace
