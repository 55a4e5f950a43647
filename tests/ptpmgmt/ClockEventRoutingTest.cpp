#include <gtest/gtest.h>

#include "ptp/tMessageHeader.h"
#include "ptpmgmt/tMgmtMsgTransceiver.h"
#include "tests/ptpmgmt/ClientTestSupport.h"
#include "tests/support/Hex.h"
#include "tests/support/ptpmgmt/SimulatedNetwork.h"

// Notifications that a subscribed local ptp4l sends unasked reach the clock event queue;
// everything else that nobody asked for is dropped.

namespace {

using nQVPTP000::tClockIdentity;
using nQVPTP000::tPortIdentity;
using nQVPTP000::tTransport;
using nQVPTPMGMT000::tClockEvent;
using nQVPTPMGMT000::tClockEventQueue;
using nQVPTPMGMT000::tMgmtMsgTransceiver;

// ptp4l 3.1.1 to a subscriber whose port identity was 0000000000000000-16562: port
// 020000fffe000002-1 went to LISTENING (sequence id 1).
std::vector<std::uint8_t> capturedNotification() {
    return qvtest::hexFileOctets(std::filesystem::path(QV_TEST_DATA_DIR) / "corpus" /
                                 "ptp4l-uds-notify-port_data_set.hex");
}
const tPortIdentity kSubscriber(tClockIdentity(), 16562);
const std::uint8_t kSenderOctets[8] = {0x02, 0x00, 0x00, 0xFF, 0xFE, 0x00, 0x00, 0x02};
const tPortIdentity kSender(tClockIdentity(kSenderOctets), 1);

// Each datagram goes to a transceiver of its own; only the first kind is queued.
TEST(ClockEventRouting, OnlyUnaskedNotificationsOfSubscribedIdsFromALocalClockAreQueued) {
    const auto notification = capturedNotification();
    auto truncated = notification;
    truncated.resize(60);
    constexpr auto kResponse = nQVPTP000::tManagementMessagePayload::kResponse;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> octets;
        tTransport arrivedBy;
        bool queued;
    };
    const Case cases[] = {
        {"notification on the socket", notification, tTransport::kLocalSocket, true},
        {"the same from the network", notification, tTransport::kUdpIpv4, false},
        {"truncated", truncated, tTransport::kLocalSocket, false},
        {"NULL_MANAGEMENT, an id not subscribed",
         qvtest::answerOctets(1, kSubscriber, kSender, kResponse), tTransport::kLocalSocket, false},
        {"to another port",
         qvtest::answerOctets(1, tPortIdentity(tClockIdentity(), 7), kSender, kResponse),
         tTransport::kLocalSocket, false},
    };
    for (const Case& c : cases) {
        tStatus status;
        qvtest::SimulatedNetwork network;
        network.arriveAs({c.arrivedBy, nQVPTP000::kEveryInterface, {}, false});
        tMgmtMsgTransceiver transceiver(&network, tClockIdentity(), 16562, status);
        transceiver.start(status);
        auto request = qvtest::nullRequest(nQVPTP000::tManagementMessagePayload::kGet);
        const std::uint16_t pending = transceiver.sendRequest(*request, status);
        network.inject(c.octets);
        // The answer after it is stored: by then the first datagram was judged.
        network.inject(qvtest::answerOctets(pending, kSubscriber, kSender, kResponse));
        ASSERT_TRUE(qvtest::eventually([&] { return transceiver.arrivals() == 1; })) << c.what;
        const auto event = transceiver.clockEvents().pop(std::chrono::milliseconds(0));
        EXPECT_EQ(event.has_value(), c.queued) << c.what;
        if (event) {
            EXPECT_EQ(event->source, kSender);
            EXPECT_EQ(event->kind, tClockEvent::tKind::kPortState);
        }
        transceiver.stop(status);
    }
}

// A notification whose sequence id happens to be that of a pending request is that
// request's answer, as before: the requester judges it.
TEST(ClockEventRouting, ANotificationUnderAPendingSequenceIdIsTheAnswer) {
    tStatus status;
    qvtest::SimulatedNetwork network;
    network.arriveAs({tTransport::kLocalSocket, nQVPTP000::kEveryInterface, {}, false});
    tMgmtMsgTransceiver transceiver(&network, tClockIdentity(), 16562, status);
    transceiver.start(status);
    auto request = qvtest::nullRequest(nQVPTP000::tManagementMessagePayload::kGet);
    transceiver.sendRequest(*request, status);
    const std::uint16_t pending = transceiver.sendRequest(*request, status);  // 1, as captured
    network.inject(capturedNotification());
    ASSERT_TRUE(qvtest::eventually([&] { return transceiver.arrivals() == 1; }));
    EXPECT_NE(transceiver.takeResponse(pending, status), nullptr);
    EXPECT_EQ(transceiver.clockEvents().size(), 0U);
    transceiver.stop(status);
}

TEST(ClockEventQueue, AFullQueueDropsTheOldest) {
    tClockEventQueue queue(2);
    for (std::uint16_t port = 1; port <= 3; ++port) {
        queue.push({tPortIdentity(tClockIdentity(), port), tClockEvent::tKind::kTimeSync});
    }
    EXPECT_EQ(queue.dropped(), 1U);
    EXPECT_EQ(queue.pop(std::chrono::milliseconds(0))->source.getPortNumber(), 2);
    EXPECT_EQ(queue.pop(std::chrono::milliseconds(0))->source.getPortNumber(), 3);
    EXPECT_FALSE(queue.pop(std::chrono::milliseconds(1)));
}

}  // namespace
