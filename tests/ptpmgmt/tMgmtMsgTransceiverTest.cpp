/*
 * Tests tMgmtMsgTransceiver over a SimulatedNetwork: sendRequest hands out sequence ids and sends,
 * the receive thread started in SetUp judges injected answers and stores the kept ones per id, and
 * takeResponse or awaitResponse hands them over. Since storing happens on that thread, tests wait
 * on the arrivals counter through storedTotal before taking. The cases cover id wrap-around, which
 * answers are kept, cancel against retire, stop and restart, receive errors and waking a waiter.
 */
#include "ptpmgmt/tMgmtMsgTransceiver.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ptp/tMessageHeader.h"
#include "tests/ptpmgmt/ClientTestSupport.h"
#include "tests/support/ptpmgmt/SimulatedNetwork.h"

using nQVPTP000::tManagementMessage;
using nQVPTP000::tManagementMessagePayload;
using nQVPTP000::tPortIdentity;
using nQVPTPMGMT000::tMgmtMsgTransceiver;
using namespace qvtest;

namespace {

// The action inject gives an answer unless told otherwise.
constexpr auto kResponse = tManagementMessagePayload::kResponse;

class tMgmtMsgTransceiverTest : public ::testing::Test {
  protected:
    // Each test starts with the receive thread running; one that fails to start ends the test
    // here.
    void SetUp() override {
        transceiver_.start(status_);
        ASSERT_TRUE(status_.succeeded());
    }

    std::uint16_t send() {
        std::unique_ptr<tManagementMessage> request = nullRequest(tManagementMessagePayload::kGet);
        return transceiver_.sendRequest(*request, status_);
    }
    // An answer from port `sourcePort` of a clock, to this client unless told otherwise.
    void inject(std::uint16_t sequenceId, std::uint16_t sourcePort,
                std::uint32_t action = kResponse, const tPortIdentity& target = clientPort()) {
        network_.inject(
            answerOctets(sequenceId, target, tPortIdentity(clockIdentity(1), sourcePort), action));
    }
    // Waits until `count` answers have been stored since the start.
    bool storedTotal(std::uint64_t count) {
        return eventually([&] { return transceiver_.arrivals() >= count; });
    }
    // The source port number of the next answer taken for `sequenceId`, 0 for none.
    std::uint16_t take(std::uint16_t sequenceId) {
        std::unique_ptr<tManagementMessage> answer = transceiver_.takeResponse(sequenceId, status_);
        // 0 cannot be mistaken for an answer, as every injected answer comes from port 1 or above.
        return answer ? answer->getHeader()->getSourcePortIdentity().getPortNumber() : 0;
    }

    tStatus status_;
    SimulatedNetwork network_;
    // Declared after status_ and network_, which its initializer uses; members are initialized in
    // declaration order.
    tMgmtMsgTransceiver transceiver_{&network_, clientIdentity(), kClientPort, status_};
};

TEST_F(tMgmtMsgTransceiverTest, SequenceIdsCountFromZeroAndWrapAfter65536Requests) {
    // 65536 sends use ids 0 to 65535; the 65537th send below must wrap back to 0.
    for (std::uint32_t sent = 0; sent < 65536; ++sent) {
        tStatus scratch;
        transceiver_.retireRequest(send(), scratch);
    }
    EXPECT_EQ(send(), 0);
    ASSERT_TRUE(status_.succeeded());
    // The ids are written into the datagrams.
    const auto sent = network_.sentDatagrams();
    // 65536 from the loop plus the one checked at the wrap.
    ASSERT_EQ(sent.size(), 65537U);
    // Index 65536 is the wrapped request, so it must carry 65536 % 65536, that is 0.
    for (unsigned i : {0U, 1U, 65535U, 65536U}) {
        EXPECT_EQ(decodeManagement(sent[i])->getHeader()->getSequenceId(), i % 65536);
    }
}

// Kept: RESPONSE and ACKNOWLEDGE to a pending id, addressed exactly to this port, in
// arrival order.
TEST_F(tMgmtMsgTransceiverTest, OnlyAnswersToPendingRequestsOfThisPortAreKept) {
    const std::uint16_t cancelled = send();
    transceiver_.cancelRequest(cancelled, status_);
    inject(cancelled, 1);
    // Only two ids are ever issued here, so 40 is pending for nobody.
    inject(40, 2);  // never sent
    const std::uint16_t id = send();
    inject(id, 3, kResponse, tPortIdentity(clientIdentity(), kClientPort + 1));
    inject(id, 4, kResponse, nQVPTP000::allOnesPortIdentity());
    inject(id, 5, tManagementMessagePayload::kGet);
    inject(id, 9, tManagementMessagePayload::kAcknowledge);
    inject(id, 8);
    // Two stored: the ACKNOWLEDGE from port 9 and the RESPONSE from port 8. Dropped: the cancelled
    // id, the unknown id, the next port number, the all-ones target and the GET.
    ASSERT_TRUE(storedTotal(2));
    EXPECT_EQ(take(cancelled), 0);
    EXPECT_EQ(take(40), 0);
    // Arrival order: port 9 was injected first; once both are taken the third take finds none.
    EXPECT_EQ(take(id), 9);
    EXPECT_EQ(take(id), 8);
    EXPECT_EQ(take(id), 0);
    EXPECT_TRUE(status_.succeeded());
}

TEST_F(tMgmtMsgTransceiverTest, StoredAnswersSurviveCancelButNotRetire) {
    const std::uint16_t kept = send();
    const std::uint16_t retired = send();
    inject(kept, 1);
    inject(retired, 2);
    ASSERT_TRUE(storedTotal(2));
    transceiver_.cancelRequest(kept, status_);
    transceiver_.retireRequest(retired, status_);
    // The one left is kept's; retiring removed the answer already stored for retired.
    EXPECT_EQ(transceiver_.storedResponseCount(), 1U);
    EXPECT_EQ(take(kept), 1);
    EXPECT_EQ(take(retired), 0);
    EXPECT_TRUE(status_.succeeded());
}

TEST_F(tMgmtMsgTransceiverTest, StopEndsTheThreadClosesTheTransportAndStartAgainWorks) {
    transceiver_.stop(status_);
    EXPECT_TRUE(status_.succeeded());
    EXPECT_FALSE(transceiver_.isRunning());
    EXPECT_FALSE(network_.isOpen());
    std::unique_ptr<tManagementMessage> request = nullRequest(tManagementMessagePayload::kGet);
    // After stop a request gives id 0 and kStatusNoData and reaches no network.
    EXPECT_EQ(transceiver_.sendRequest(*request, status_), 0);
    EXPECT_EQ(status_.code, kStatusNoData);
    EXPECT_EQ(network_.sentCount(), 0U);

    // status_ still holds the kStatusNoData, and start would otherwise be judged by it.
    status_.reset();
    transceiver_.start(status_);
    ASSERT_TRUE(status_.succeeded());
    const std::uint16_t id = send();
    inject(id, 4);
    ASSERT_TRUE(storedTotal(1));
    EXPECT_EQ(take(id), 4);
}

TEST_F(tMgmtMsgTransceiverTest, ATransportErrorDoesNotStopDelivery) {
    const std::uint16_t id = send();
    network_.failNextReceive();
    // An undecodable datagram is dropped without counting as a receive error; only the failed
    // receive makes the count 1.
    network_.inject({0xDE, 0xAD});  // does not decode: dropped quietly
    inject(id, 5);
    ASSERT_TRUE(storedTotal(1));
    EXPECT_EQ(take(id), 5);
    EXPECT_EQ(transceiver_.receiveErrorCount(), 1U);
    EXPECT_EQ(transceiver_.lastReceiveError().code, kStatusSocketError);
}

// A waiter is woken by its answer, not by its deadline an hour away. The pause lets it start
// waiting first; stop frees it should the answer fail to.
TEST_F(tMgmtMsgTransceiverTest, AnAnswerWakesItsWaiterBeforeTheDeadline) {
    const std::uint16_t id = send();
    auto answered = std::async(std::launch::async, [&] {
        tStatus status;
        return transceiver_.awaitResponse(
                   id, tMgmtMsgTransceiver::tClock::now() + std::chrono::hours(1), status) !=
               nullptr;
    });
    // Lets the waiter start waiting before its answer arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    inject(id, 1);
    // A waiter left to its deadline would take an hour; 30 seconds separates the two.
    const bool woken = answered.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Frees the waiter should the answer not, so get below cannot hang.
    transceiver_.stop(status_);
    EXPECT_TRUE(woken);
    EXPECT_TRUE(answered.get());
}

}  // namespace
