// The remote operations of the clock proxy against a simulated clock: every GET returns the
// clock's value, every SET changes it, every COMMAND is acknowledged, and each fails with
// its documented value when the clock stays silent.
#include <gtest/gtest.h>

#include <string>

#include "platform/tStatusReason.h"
#include "ptp/TLVs/tInitializeTLV.h"
#include "tests/ptpmgmt/ProxyFixture.h"
#include "tests/support/TraceCapture.h"

using nQVPTP000::tManagementMessagePayload;
using nQVPTPMGMT000::tPTPClockProxy;
using namespace qvtest;
using Fault = SimulatedClock::Fault;

namespace {

constexpr auto kGet = tManagementMessagePayload::kGet;
constexpr auto kSet = tManagementMessagePayload::kSet;
constexpr auto kCommand = tManagementMessagePayload::kCommand;

class tPTPClockProxyOperationsTest : public ProxyFixture {
  protected:
    // Checks the management id and action of the last request and that it went to port 1.
    void expectLastRequest(std::uint16_t managementId, std::uint32_t action) {
        std::unique_ptr<nQVPTP000::tManagementMessage> request = lastRequest();
        ASSERT_TRUE(request);
        tStatus status;
        EXPECT_EQ(request->getPayload(status)->getManagementId(), managementId);
        EXPECT_EQ(request->getActionField(), action);
        EXPECT_EQ(request->getTargetPortIdentity(), proxy().getPortIdentity());
    }
};

using P = tPTPClockProxy;

// An operation of the proxy, with the value it gives when the exchange fails (-1: none to
// check); a SET gives 0. The one-value GETs and SETs share one path: a row for each value
// given on failure.
#define QV_OP(expression, failure)                                                             \
    {                                                                                          \
#expression, [](P & p, tStatus & s) { return static_cast<long>(expression); }, failure \
    }

TEST_F(tPTPClockProxyOperationsTest, ASilentClockFailsEveryOperationWithItsFailureValue) {
    const struct {
        const char* name;
        long (*run)(P&, tStatus&);
        long failure;
    } operations[] = {
        QV_OP(p.getPriority1(s), 0),
        QV_OP(p.getClockAccuracy(s), 0xFE),
        QV_OP(p.getDelayMechanism(s), 1),
        QV_OP(p.getDefaultDataSet(s).getPriority1(), 100),
        QV_OP(p.getDefaultDataSet(s).getClockQuality().clockClass, 187),
        QV_OP(p.getCurrentDataSet(s).getStepsRemoved(), 0),
        QV_OP(p.getTime(s).getSeconds(), 0),
        QV_OP(p.getParentDataSet(s).getGrandmasterPriority1(), -1),
        QV_OP(p.getTimePropertiesDataSet(s).getCurrentUtcOffset(), -1),
        QV_OP(p.getUTCProperties(s).getCurrentUtcOffset(), -1),
        QV_OP(p.getTraceabilityProperties(s).getTimeTraceable(), -1),
        QV_OP(p.getPortDataSet(s).getLogSyncInterval(), -1),
        QV_OP((p.setPriority1(17, s), 0), 0),
        QV_OP(p.getTimeStatusNP(s).hasDataField(), 0),
        QV_OP(p.getPortStatsNP(s).getReceived()[0], 0),
        QV_OP(p.getSynchronizationUncertainNP(s), 0xFF),
    };
    clock_.setFault(Fault::silent);
    proxy().setExchangeTimeout(20);
    for (const auto& operation : operations) {
        tStatus status;
        const long value = operation.run(proxy(), status);
        EXPECT_EQ(status.code, kStatusNoData) << operation.name;
        EXPECT_TRUE(operation.failure < 0 || value == operation.failure) << operation.name;
    }
}

TEST_F(tPTPClockProxyOperationsTest, CommandsAreAcknowledged) {
    struct Command {
        const char* name;
        void (*run)(P&, tStatus&);
        std::uint16_t managementId;
        std::uint32_t action;
        bool acknowledged;  // the simulated clock has no non-volatile storage
    } commands[] = {
        {"getNullManagement", [](P& p, tStatus& s) { p.getNullManagement(s); }, 0x0000, kGet, true},
        {"setNullManagement", [](P& p, tStatus& s) { p.setNullManagement(s); }, 0x0000, kSet, true},
        {"commandNullManagement", [](P& p, tStatus& s) { p.commandNullManagement(s); }, 0x0000,
         kCommand, true},
        {"saveInNonVolatileStorage", [](P& p, tStatus& s) { p.saveInNonVolatileStorage(s); },
         0x0003, kCommand, false},
        {"resetNonVolatileStorage", [](P& p, tStatus& s) { p.resetNonVolatileStorage(s); }, 0x0004,
         kCommand, false},
        {"initialize", [](P& p, tStatus& s) { p.initialize(0x0000, s); }, 0x0005, kCommand, true},
        {"disablePort", [](P& p, tStatus& s) { p.disablePort(s); }, 0x200E, kCommand, true},
        {"enablePort", [](P& p, tStatus& s) { p.enablePort(s); }, 0x200D, kCommand, true},
    };
    managed().port(1).enabled = true;
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        tStatus status;
        command.run(proxy(), status);
        EXPECT_EQ(status.code, command.acknowledged ? 0 : kStatusNoData);
        expectLastRequest(command.managementId, command.action);
        if (std::string(command.name) == "disablePort") {
            EXPECT_FALSE(managed().port(1).enabled);
        }
    }
    EXPECT_TRUE(managed().port(1).enabled);
    EXPECT_EQ(managed().port(1).initializations, 1U);
    EXPECT_EQ(managed().port(2).initializations, 0U);
}

TEST_F(tPTPClockProxyOperationsTest, UserDescriptionIsWrittenAndReadWithinItsLimits) {
    proxy().setUserDescription("abc", status_);
    ASSERT_TRUE(status_.succeeded());
    expectLastRequest(0x0002, kSet);
    ASSERT_EQ(managed().userDescription.getLengthField(), 3);
    char four[5] = {'x', 'x', 'x', 'x', 'x'};
    proxy().getUserDescription(four, 4, status_);
    expectLastRequest(0x0002, kGet);
    EXPECT_EQ(std::string(four, 5), std::string("abc\0x", 5));
    EXPECT_TRUE(status_.succeeded());
    const std::size_t before = network_.sentCount();
    proxy().setUserDescription(std::string(256, 'u').c_str(), status_);
    EXPECT_EQ(status_.code, kStatusUnsupported);
    EXPECT_EQ(network_.sentCount(), before);
    status_.reset();
    proxy().setUserDescription(std::string(255, 'u').c_str(), status_);
    EXPECT_TRUE(status_.succeeded());
    EXPECT_EQ(managed().userDescription.getLengthField(), 255);
}

// linuxptp's ids: each GET goes out with the managementId alone, as pmc asks four of them,
// and the simulated clock refuses it as every clock but ptp4l does. A SET carries its values,
// or is not sent without them.
TEST_F(tPTPClockProxyOperationsTest, LinuxptpIdsAreAskedWithoutDataField) {
    const struct {
        std::uint16_t managementId;
        void (*run)(P&, tStatus&);
    } gets[] = {
        {0xC000, [](P& p, tStatus& s) { p.getTimeStatusNP(s); }},
        {0xC001, [](P& p, tStatus& s) { p.getGrandmasterSettingsNP(s); }},
        {0xC002, [](P& p, tStatus& s) { p.getPortDataSetNP(s); }},
        {0xC003, [](P& p, tStatus& s) { p.getSubscribeEventsNP(s); }},
        {0xC004, [](P& p, tStatus& s) { p.getPortPropertiesNP(s); }},
        {0xC005, [](P& p, tStatus& s) { p.getPortStatsNP(s); }},
        {0xC006, [](P& p, tStatus& s) { p.getSynchronizationUncertainNP(s); }},
    };
    tStatus status;
    for (const auto& get : gets) {
        status.reset();
        get.run(proxy(), status);
        EXPECT_EQ(tStatusReason::kindOf(status), tStatusReason::tKind::kRefused);
        expectLastRequest(get.managementId, kGet);
        EXPECT_EQ(lastRequest()->getPayload(status)->getLengthField(), 2);
    }
    nQVPTP000::tGrandmasterSettingsNPTLV settings;
    status.reset();
    settings.setSettings({}, status);
    proxy().setGrandmasterSettingsNP(settings, status);
    expectLastRequest(0xC001, kSet);
    EXPECT_EQ(lastRequest()->getPayload(status)->getLengthField(), 10);
    const std::size_t sent = network_.sentCount();
    status.reset();
    proxy().setSubscribeEventsNP(nQVPTP000::tSubscribeEventsNPTLV(), status);
    EXPECT_EQ(status.code, kStatusNoData);
    EXPECT_EQ(network_.sentCount(), sent);
}

// Every failed exchange keeps -52012; its extension words and its trace line tell why.
TEST_F(tPTPClockProxyOperationsTest, TheStatusSaysWhyTheExchangeFailed) {
    const struct {
        Fault fault;
        std::string description;  // from the clock's error id and text, or the time-out
    } cases[] = {
        {Fault::errorStatus, "refused by the clock: GENERAL_ERROR (simulated failure)"},
        {Fault::silent, "no answer within 20 ms"},
        {Fault::wrongAction, "answer of the wrong kind (actionField 4, managementId 0x2005)"},
    };
    proxy().setExchangeTimeout(20);
    for (const auto& c : cases) {
        clock_.setFault(c.fault);
        tStatus status;
        const DebugOutputCapture trace;
        proxy().getPriority1(status);
        EXPECT_EQ(status.code, kStatusNoData);
        EXPECT_EQ(tStatusReason::describe(status), c.description);
        EXPECT_NE(trace.text().find("failed: " + c.description), std::string::npos);
    }
}

}  // namespace
