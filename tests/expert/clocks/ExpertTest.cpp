// The expert against one simulated clock: items and refreshes, reads, validation, writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/EnvironmentVariable.h"
#include "platform/OleText.h"
#include "ptp/tManagementIdTable.h"
#include "tests/expert/clocks/ExpertFixture.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/Hex.h"

namespace {

using namespace nQVPTP000;
using namespace qvtest;
using qv::dsc::OleText;
using tIds = std::vector<std::uint16_t>;
using tChange = std::function<void(IkxSysPropertyBag2&)>;
// The four requests one discovery sends; the expectations below count discoveries in multiples of
// this.
const tIds kDiscovery(4, kClockDescription);  // one request per domain 0 to 3

// Listings rediscover each time they are called, while GetItem answers a name it already knows
// from what it holds and rediscovers only for a name it cannot find.
TEST_F(ExpertFixture, ListingsRefreshEveryTimeAndAnItemLookupOnlyForAnUnknownName) {
    NameCollector collector;
    CQVComPtr<IkxSysEnumStringList> names;
    EXPECT_EQ(expert->EnumerateItems(&collector), S_OK);
    EXPECT_EQ(expert->GetItemNames(names.Receive()), S_OK);
    EXPECT_EQ(collector.names,
              (std::vector<std::string>{"02-11-22-FF-FE-33-44-55:1", "02-11-22-FF-FE-33-44-55:2"}));
    // EnumerateItems and GetItemNames each ran a full discovery: 2 × 4 = 8 requests.
    EXPECT_EQ(newRequests().size(), 2 * kDiscovery.size());
    CQVComPtr<IkxSysPropertyBag> bag;
    // Any spelling that finds a clock gives it the name of its port identity.
    for (const OLECHAR* spelling :
         {OLESTR("02-11-22-ff-fe-33-44-55:1"), OLESTR("2-11-22-FF-FE-33-44-55:01")}) {
        // Lowercase hex, a dropped leading zero in the first octet and a leading zero in the port
        // number all resolve to port 1, and the bag carries the canonical spelling.
        ASSERT_EQ(expert->GetItem(spelling, bag.Receive()), S_OK);
        EXPECT_EQ(textOf(*bag.get(), kxSysItemName), "02-11-22-FF-FE-33-44-55:1");
        EXPECT_EQ(textOf(*bag.get(), kxQvClockPortName), "02-11-22-FF-FE-33-44-55:1");
    }
    EXPECT_EQ(newRequests(), tIds());
    // A port number is 16 bits: these do not wrap to port 1, and name no port to ask.
    for (const OLECHAR* name :
         {OLESTR("02-11-22-FF-FE-33-44-55:65537"), OLESTR("02-11-22-FF-FE-33-44-55:-65535"),
          OLESTR("02-11-22-FF-FE-33-44-55")}) {
        // 65537 is 1 modulo 65536, yet it is not taken as port 1; a negative port and a missing
        // port are refused the same way.
        EXPECT_EQ(expert->GetItem(name, bag.Receive()), CORBEL_E_ITEM_NOT_FOUND);
    }
    EXPECT_EQ(newRequests(), tIds());
    // Attached after the fixture's discovery, so the expert does not know this clock yet.
    SimulatedClock later(identity(0x56));
    network.attach(later);
    const kxSysAttributeTagID tag = kxQvPriority1;
    const OLECHAR* laterName = OLESTR("02-11-22-FF-FE-33-44-56:1");
    // GetItemProperties does not discover: the unknown name fails with no request, while GetItem
    // on the same name runs one discovery and finds the new clock.
    EXPECT_EQ(expert->GetItemProperties(laterName, 1, &tag, nullptr, bag.Receive()),
              CORBEL_E_ITEM_NOT_FOUND);
    EXPECT_EQ(newRequests(), tIds());
    EXPECT_EQ(expert->GetItem(laterName, bag.Receive()), S_OK);
    EXPECT_EQ(newRequests(), kDiscovery);
    // With no clock to answer, a listing returns S_FALSE rather than a failure.
    SimulatedNetwork empty;
    auto lonely = newExpert(empty);
    EXPECT_EQ(lonely->GetItemNames(names.Receive()), S_FALSE);
    lonely->Shutdown();
}

// An unknown name is asked for by name alone, and its answer ends the wait: the datagram due
// at the end of a 65535 ms wait is still on its way. Ports asked for stay known (the third
// lookup sends nothing); silence ends in "not found".
TEST_F(ExpertFixture, AnUnknownNameIsAskedForByNameAndItsAnswerEndsTheWait) {
    // A separate network keeps this test's datagrams out of the fixture's request count.
    SimulatedNetwork own;  // the fixture's expert reads `network`
    own.attach(clock);
    auto patient = newExpert(own, 65535);
    // Queued to arrive only at the very end of the 65535 ms discovery wait.
    own.inject({0}, std::chrono::milliseconds(65535));
    CQVComPtr<IkxSysPropertyBag> bag;
    // Port 2 and then port 1 are unknown to this new expert; the third spelling names port 2
    // again, which is known by then.
    for (const OLECHAR* name :
         {OLESTR("02-11-22-FF-FE-33-44-55:2"), kPort1, OLESTR("2-11-22-FF-FE-33-44-55:2")}) {
        EXPECT_EQ(patient->GetItem(name, bag.Receive()), S_OK);
    }
    // The injected datagram is still queued, so no lookup sat out its full 65535 ms wait.
    EXPECT_EQ(own.queuedCount(), 1U);
    const auto sent = own.sentDatagrams();
    // Two lookups of four requests each; the fourth datagram, from the first lookup, is addressed
    // to port 2 of the named clock.
    ASSERT_EQ(sent.size(), 2 * kDiscovery.size());
    EXPECT_EQ(decodeManagement(sent[3])->getTargetPortIdentity(), tPortIdentity(identity(0x55), 2));
    patient->Shutdown();
    // Clock 0x57 does not exist: one discovery runs, nothing answers, and the name is not found.
    EXPECT_EQ(expert->GetItem(OLESTR("02-11-22-FF-FE-33-44-57:1"), bag.Receive()),
              CORBEL_E_ITEM_NOT_FOUND);
    EXPECT_EQ(newRequests(), kDiscovery);
}

// Misuse gives a clear code, and a failure says why to the calling thread until its next
// operation.
TEST_F(ExpertFixture, MisuseIsRefusedAndAFailureSaysWhy) {
    CQVComObject<CPtpSysExpert>* fresh = nullptr;
    ASSERT_EQ(CQVComObject<CPtpSysExpert>::CreateInstance(&fresh), S_OK);
    // Created but given no transport and never initialised, so it refuses to list items.
    const tExpert idle(fresh);
    CQVComPtr<IkxSysEnumStringList> names;
    EXPECT_EQ(idle->GetItemNames(names.Receive()), E_NOT_VALID_STATE);
    EXPECT_EQ(expert->Initialize(), QV_E_ALREADY_INITIALIZED);
    // Refused before any port is opened.
    qv::dsc::osdep::EnvironmentVariable::set("QV_DOMAINS", "0-3 256");
    EXPECT_EQ(idle->Initialize(), E_FAIL);
    qv::dsc::osdep::EnvironmentVariable::set("QV_DOMAINS", nullptr);
    // The failure is read through the fixture's expert, not the idle one, yet it describes idle's
    // Initialize: the record belongs to the calling thread.
    EXPECT_EQ(lastFailure(), "the setting \"domains\": '256' is outside the domains 0 to 255");
    CQVComPtr<IkxSysPropertyBag> bag;
    // A count of 2 with a null tag array, and null bags below, give E_POINTER; none of these calls
    // sends a request.
    EXPECT_EQ(expert->GetItemProperties(kPort1, 2, nullptr, nullptr, bag.Receive()), E_POINTER);
    CQVComPtr<IkxSysEnumPropertyTag> accepted;
    EXPECT_EQ(expert->ValidateChanges(kPort1, nullptr, accepted.Receive(), nullptr), E_POINTER);
    ULONG applied = 9;
    EXPECT_EQ(expert->ApplyChanges(kPort1, nullptr, &applied), E_POINTER);
    EXPECT_EQ(newRequests(), tIds());

    // The clock answers every request with a GENERAL_ERROR status.
    clock.setFault(SimulatedClock::Fault::errorStatus);
    EXPECT_EQ(read({kxQvPriority1}, bag), E_FAIL);
    EXPECT_EQ(lastFailure(),
              "reading the clock's attributes: refused by the clock: GENERAL_ERROR (simulated "
              "failure)");
    // 0xFFFE is the managementErrorId GENERAL_ERROR carries; no single tag is blamed, hence 0.
    EXPECT_EQ(lastCause(), (tCause{kxQvFailureKind::refusedByClock, 0xFFFE, 0}));
    // An empty bag has nothing to accept, so validation returns S_FALSE; as a new operation on
    // this thread it also resets the recorded cause to none.
    EXPECT_EQ(expert->ValidateChanges(kPort1, newBag().get(), accepted.Receive(), nullptr),
              S_FALSE);
    EXPECT_EQ(lastCause(), (tCause{kxQvFailureKind::none, 0, 0}));

    // A discovery that cannot send is no empty network: it says so.
    network.failNextSend();
    // Still S_FALSE like an empty network (268), but the failure text and the network kind tell
    // the two apart.
    EXPECT_EQ(expert->GetItemNames(names.Receive()), S_FALSE);
    // rfind with position 0 only matches at the start, so this checks the text's prefix.
    EXPECT_EQ(lastFailure().rfind("discovery: sendto failed: ", 0), 0U) << lastFailure();
    EXPECT_EQ(lastCause(), (tCause{kxQvFailureKind::network, 0, 0}));
}

// Through the public header, as a host sets it: the time-out of every exchange from then on.
TEST_F(ExpertFixture, TheHostChoosesTheExchangeTimeOut) {
    CQVComPtr<IkxQvExchangeTimeout> timeout;
    ASSERT_EQ(expert->QueryInterface(IID_IkxQvExchangeTimeout,
                                     reinterpret_cast<void**>(timeout.Receive())),
              S_OK);
    ULONG milliseconds = 0;
    EXPECT_EQ(timeout->GetExchangeTimeout(&milliseconds), S_OK);
    EXPECT_EQ(milliseconds, kxQvDefaultExchangeTimeoutMs);
    // 0 and 65536 are refused and leave the time-out unchanged.
    for (const ULONG wrong : {ULONG{0}, ULONG{65536}}) {
        EXPECT_EQ(timeout->SetExchangeTimeout(wrong), E_INVALIDARG);
    }
    EXPECT_EQ(timeout->GetExchangeTimeout(nullptr), E_POINTER);
    ASSERT_EQ(timeout->SetExchangeTimeout(20), S_OK);
    EXPECT_EQ(timeout->GetExchangeTimeout(&milliseconds), S_OK);
    EXPECT_EQ(milliseconds, 20U);
    // The clock known since the fixture's discovery waits the new time-out.
    clock.setFault(SimulatedClock::Fault::silent);
    CQVComPtr<IkxSysPropertyBag> bag;
    EXPECT_EQ(read({kxQvPriority1}, bag), E_FAIL);
    EXPECT_EQ(std::get<0>(lastCause()), kxQvFailureKind::noAnswer);
    EXPECT_NE(lastFailure().find("no answer within 20 ms"), std::string::npos) << lastFailure();
}

// Counts how many tags of the attribute table the bag holds, one HasTag call per row; tags outside
// the table are not counted.
std::size_t tagCount(IkxSysPropertyBag& bag) {
    std::size_t count = 0;
    for (const kxQvAttribute& row : kxQvAttributes) {
        count += bag.HasTag(row.tag) == S_OK ? 1U : 0U;
    }
    return count;
}

TEST_F(ExpertFixture, OneRequestPerSourceInSourceOrderAndTheResultSaysWhatWasServed) {
    tTags all = readableTags();
    // Reversed so that the request order below cannot come from the order the tags were asked for.
    std::reverse(all.begin(), all.end());
    CQVComPtr<IkxSysPropertyBag> bag;
    ASSERT_EQ(read(all, bag), S_OK);
    // Eight requests, one per source, in the sources' own order, whichever order the tags arrive
    // in.
    EXPECT_EQ(newRequests(),
              (tIds{kTime, kPortDataSet, kCurrentDataSet, kDefaultDataSet, kTimePropertiesDataSet,
                    kParentDataSet, kUtcProperties, kClockDescription}));
    EXPECT_EQ(tagCount(*bag.get()), all.size() + 2);  // the two unrequestable description tags

    struct Case {
        tTags tags;
        HRESULT result;
        std::size_t tagsInBag;
    };
    // A duplicate tag still gives one request, and a whole group comes back: asking for priority1
    // and priority2 fills seven tags. kxSysItemName is not served by a read, so mixing it in gives
    // S_FALSE, and alone it gives S_FALSE with an empty bag and no request. kxSysNetworkAddress
    // and an unknown tag are refused as not found, while an empty list succeeds with nothing sent.
    const Case cases[] = {
        {{kxQvPriority1, kxQvPriority1, kxQvPriority2}, S_OK, 7},
        {{kxQvPriority1, kxSysItemName}, S_FALSE, 7},
        {{kxSysItemName}, S_FALSE, 0},
        {{kxSysNetworkAddress}, CORBEL_E_TAG_NOT_FOUND, 0},
        {{0xE0FF000}, CORBEL_E_TAG_NOT_FOUND, 0},
        {{}, S_OK, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.tags, bag), c.result);
        // A bag comes back even when the read fails.
        ASSERT_TRUE(bag);
        EXPECT_EQ(tagCount(*bag.get()), c.tagsInBag);
        // A request is sent exactly when the bag ends up holding something.
        EXPECT_EQ(newRequests().size(), c.tagsInBag == 0 ? 0U : 1U);
    }
}

// Memory that runs out anywhere in a read gives E_OUTOFMEMORY, and only the group it hit
// goes missing from the bag.
TEST_F(ExpertFixture, MemoryRunningOutInOneGroupLeavesTheOtherGroupsRead) {
    bool timeLost = false;
    bool defaultLost = false;
    const tTags tags = {kxQvTime, kxQvPriority1};
    // Run n fails the n-th allocation of the read; the loop ends with the first run in which no
    // allocation failed.
    for (unsigned nth = 1; nth < 2000; ++nth) {
        CQVComPtr<IkxSysPropertyBag> bag;
        HRESULT result = S_OK;
        {
            ScopedAllocationFailure failure(nth);
            result = read(tags, bag);
            // An untriggered failure means the read needed fewer than nth allocations, so it
            // completed; by then a run must have lost each group alone.
            if (!failure.triggered()) {
                EXPECT_EQ(result, S_OK);
                EXPECT_TRUE(timeLost && defaultLost);
                return;
            }
        }
        // Every allocation failure, wherever it hits, must surface as E_OUTOFMEMORY.
        ASSERT_EQ(result, E_OUTOFMEMORY) << "allocation " << nth;
        if (bag) {
            // kxQvTime comes from the time group; priority2 was not requested but arrives with
            // priority1's default data set group, so it marks that group as read.
            const bool time = bag->HasTag(kxQvTime) == S_OK;
            const bool priorities = bag->HasTag(kxQvPriority2) == S_OK;
            timeLost = timeLost || (!time && priorities);
            defaultLost = defaultLost || (time && !priorities);
        }
    }
    ADD_FAILURE() << "the read kept allocating";
}

TEST_F(ExpertFixture, ClockValuesAreConvertedAtTheirEdges) {
    tStatus status;
    const std::uint8_t zeros[4] = {};
    auto& parent = managed.parentDataSet;
    auto& port = managed.port(1);
    const struct {
        std::function<void()> set;
        kxSysAttributeTagID tag;
        const char* expected;
    } cases[] = {
        {[&] { managed.time = tTimestamp(0, 999999999); }, kxQvTime, "2082844800+0"},
        {[&] { managed.currentDataSet.offsetFromMaster.setScaledNanoseconds(-98304); },
         kxQvOffsetFromMaster, "-1.0"},
        {[&] { managed.timeProperties.currentUtcOffset = -5; }, kxQvCurrentUtcOffset, "4294967291"},
        {[&] { port.protocolAddress = tPortAddress(1, 4, zeros, status); }, kxSysNetworkAddress,
         "xxx.xxx.xxx.xxx"},
        {[&] { port.physicalAddress = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55}; }, kxSysHardwareAddress,
         "02:11:22:33:44:55"},
        {[&] { port.logSyncInterval = -1; }, kxQvLogSyncInterval, "-1"},
        // Texts are UTF-8 whatever the locale; octets that are not become U+FFFD.
        {[&] { managed.userDescription = tPTPText("Z\xC3\xBC \xE6\x9D\xB1 \xFF", status); },
         kxQvUserDescription, "Z\\u00FC \\u6771 \\uFFFD"},
        {[&] { parent.observedParentOffsetScaledLogVariance = 3; }, kxQvParentOffsetVariance,
         "0.0"},
        {[&] { parent.parentStats = true; }, kxQvParentOffsetVariance, "8.0"},
        {[&] { parent.observedParentOffsetScaledLogVariance = 0xFFFF; }, kxQvParentOffsetVariance,
         "inf"},
    };
    // Each case's change stays on the managed clock, so later cases build on earlier ones:
    // parentStats stays true for the 0xFFFF variance case.
    for (const auto& c : cases) {
        c.set();
        CQVComPtr<IkxSysPropertyBag> bag;
        // The expected values: PTP second 0 with 999999999 ns gives k1970 seconds and fraction 0;
        // -98304 scaled nanoseconds is -98304 / 65536 = -1.5 ns and comes out as -1.0; a UTC
        // offset of -5 read as unsigned is 2^32 - 5 = 4294967291; the UTF-8 octets of ü and 東
        // become their code points and a lone 0xFF becomes U+FFFD.
        read({c.tag, kxQvUserDescription}, bag);
        ASSERT_TRUE(bag);
        EXPECT_EQ(textOf(*bag.get(), c.tag), c.expected) << std::hex << c.tag;
    }
}

tChange u32(kxSysAttributeTagID tag, ULONG value) {
    // Each helper returns a change that a case applies later to a fresh bag.
    return [=](IkxSysPropertyBag2& b) { b.SetULong(tag, value); };
}
tChange i32(kxSysAttributeTagID tag, LONG value) {
    return [=](IkxSysPropertyBag2& b) { b.SetLong(tag, value); };
}
tChange flag(kxSysAttributeTagID tag, BOOL value) {
    return [=](IkxSysPropertyBag2& b) { b.SetBool(tag, value); };
}
tChange real(double value) {
    // Only the announce receipt timeout is set as a double.
    return [=](IkxSysPropertyBag2& b) { b.SetDouble(kxQvAnnounceReceiptTimeout, value); };
}
tChange text(std::u16string value) {
    return [=](IkxSysPropertyBag2& b) {
        b.SetString(kxQvUserDescription, OleText::toBoundary(value).c_str());
    };
}
tChange seconds(std::int64_t value, std::uint64_t fraction = 0) {
    return [=](IkxSysPropertyBag2& b) {
        // The fraction comes first in the initializer, the seconds second.
        const kxSysAttrTimestampUTC time{fraction, value};
        b.SetTimestamp(kxQvTime, &time);
    };
}

constexpr std::int64_t k1970 = 2082844800;               // 1970-01-01T00:00:00Z, since 1904
constexpr std::int64_t kLastPtpSecond = 0xFFFFFFFFFFFF;  // 48 bits of PTP seconds
// 128 octets of UTF-8: 42 characters of three octets, one of two.
const std::u16string k128Octets = std::u16string(42, u'\u6771') + u"\u00FC";
// 'a' followed by an unpaired high surrogate, which has no UTF-8 form.
const char16_t kLoneSurrogate[] = {u'a', 0xD800, 0};
// Each message ends in two spaces, because validation joins the messages of several tags one after
// another.
const std::u16string kTimeout =
    u"Announce Receipt Timeout must be an integer within the range 2-255.  ";
const std::u16string kPriority = u"Priority values must be integers within the range 0-255.  ";
const std::u16string kText = u"User Description must be a string <= 128 chars.  ";
const std::u16string kTime = u"Time values must have a year >= 1970.  ";
// Follows the name of the setting it is about, e.g. "GM Clock Class".
const std::u16string kOctet = u" must be an integer within the range 0-255.  ";
const std::u16string kVariance =
    u"GM Offset Scaled Log Variance must be an integer within the range 0-65535.  ";
const std::u16string kUtc = u"GM UTC Offset must be an integer within the range -32768-32767.  ";

// Cases 2 and 3 make their changes in an order unlike that of the expected listings, so messages
// and accepted tags come out in one order of tags that does not depend on the order of the Set
// calls.
TEST_F(ExpertFixture, ValidationAcceptsOrExplainsInChangedTagOrderAndSendsNothing) {
    const struct {
        std::vector<tChange> changes;
        HRESULT result;
        std::u16string message;
        // Case 1 puts every setting at an accepted edge: 128 octets of description, domain 3,
        // priorities 255 and 0, intervals ±127 and the first second of 1970. Case 3 goes one step
        // past each edge; it also shows a priority set as a LONG is refused, slave only set as a
        // ULONG is "not a boolean", 2.5 is no integer, and stepsRemoved draws no message.
        // stepsRemoved alone gives S_FALSE with nothing accepted.
        tTags accepted = {};
    } cases[] = {
        {{text(k128Octets), u32(kxQvDomainNumber, 3), u32(kxQvPriority1, 255),
          u32(kxQvPriority2, 0), real(2.0), i32(kxQvLogAnnounceInterval, 127),
          i32(kxQvLogSyncInterval, -127), seconds(k1970)},
         S_OK,
         u"",
         {kxQvUserDescription, kxQvDomainNumber, kxQvPriority1, kxQvPriority2,
          kxQvAnnounceReceiptTimeout, kxQvLogAnnounceInterval, kxQvLogSyncInterval, kxQvTime}},
        {{real(255.0), i32(kxQvLogMinPdelayReqInterval, -127), seconds(k1970 + kLastPtpSecond),
          u32(kxQvPriority2, 1)},
         S_OK,
         u"",
         {kxQvPriority2, kxQvAnnounceReceiptTimeout, kxQvLogMinPdelayReqInterval, kxQvTime}},
        {{i32(kxQvPortEnabled, 1), seconds(k1970 - 1), i32(kxQvLogMinPdelayReqInterval, 128),
          i32(kxQvLogSyncInterval, -128), i32(kxQvLogAnnounceInterval, 200), real(2.5),
          u32(kxQvSlaveOnly, 1), i32(kxQvPriority2, 1), u32(kxQvPriority1, 256),
          u32(kxQvDomainNumber, 4), text(k128Octets + u"x"), u32(kxQvStepsRemoved, 1)},
         CORBEL_E_INVALID_VALUE,
         kText + u"Domain must be an integer within the range 0 (PTP default domain) to 3.  " +
             kPriority + kPriority + u"Slave Only must be a boolean.  " + kTimeout +
             u"Announce Interval must be an integer within the range -127-127.  Sync Interval "
             u"must be an integer within the range -127-127.  MinPDelReqIntvl values must be "
             u"integers within the range -127-127.  " +
             kTime + u"ClkSyncEnabled must be a boolean.  "},
        {{real(256.0), text(kLoneSurrogate), seconds(k1970 + kLastPtpSecond + 1)},
         CORBEL_E_INVALID_VALUE,
         kText + kTimeout + kTime},
        {{real(1.0), seconds(-3944678400)}, CORBEL_E_INVALID_VALUE, kTimeout + kTime},  // 1779
        {{u32(kxQvStepsRemoved, 1)}, S_FALSE, u""},
        // The grandmaster settings of linuxptp at the edges of their ranges.
        {{u32(kxQvGmClockClass, 255), u32(kxQvGmClockAccuracy, 0), u32(kxQvGmTimeSource, 255),
          u32(kxQvGmOffsetScaledLogVariance, 0xFFFF), i32(kxQvGmCurrentUtcOffset, -32768),
          flag(kxQvGmLeap61, 1), flag(kxQvGmTimeTraceable, 0)},
         S_OK,
         u"",
         {kxQvGmClockClass, kxQvGmClockAccuracy, kxQvGmOffsetScaledLogVariance,
          kxQvGmCurrentUtcOffset, kxQvGmLeap61, kxQvGmTimeTraceable, kxQvGmTimeSource}},
        {{i32(kxQvGmCurrentUtcOffset, 32767), u32(kxQvGmOffsetScaledLogVariance, 0)},
         S_OK,
         u"",
         {kxQvGmOffsetScaledLogVariance, kxQvGmCurrentUtcOffset}},
        {{u32(kxQvGmClockClass, 256), u32(kxQvGmClockAccuracy, 256), u32(kxQvGmTimeSource, 256),
          u32(kxQvGmOffsetScaledLogVariance, 0x10000), i32(kxQvGmCurrentUtcOffset, 32768)},
         CORBEL_E_INVALID_VALUE,
         u"GM Clock Class" + kOctet + u"GM Clock Accuracy" + kOctet + kVariance + kUtc +
             u"GM Time Source" + kOctet},
        {{i32(kxQvGmCurrentUtcOffset, -32769)}, CORBEL_E_INVALID_VALUE, kUtc},
    };
    for (const auto& c : cases) {
        auto bag = newBag();
        for (const tChange& change : c.changes) {
            change(*bag.get());
        }
        CQVComPtr<IkxSysEnumPropertyTag> accepted;
        BSTR message = nullptr;
        EXPECT_EQ(expert->ValidateChanges(nullptr, bag.get(), accepted.Receive(), &message),
                  c.result);
        EXPECT_EQ(OleText::toLibrary(message), c.message);
        SysFreeString(message);
        // ApplyChanges refuses an invalid bag with the same code, and since nothing is sent in
        // this test the refusal comes before any request.
        if (c.result == CORBEL_E_INVALID_VALUE) {
            EXPECT_EQ(expert->ApplyChanges(kPort1, bag.get(), nullptr), CORBEL_E_INVALID_VALUE);
        }
        // One slot more than expected, so an extra accepted tag would be fetched and fail the
        // comparison.
        tTags tags(c.accepted.size() + 1);
        ULONG fetched = 0;
        if (accepted) {
            accepted->Next(static_cast<ULONG>(tags.size()), tags.data(), &fetched);
        }
        tags.resize(fetched);
        EXPECT_EQ(tags, c.accepted);
    }
    EXPECT_EQ(newRequests(), tIds());
}

// A clock without linuxptp's ids refuses their read as not supported.
TEST_F(ExpertFixture, LinuxptpValuesOfAClockWithoutThemAreNotSupported) {
    CQVComPtr<IkxSysPropertyBag> bag;
    // Each value has its own linuxptp management id, and both requests go out although the clock
    // refuses them.
    EXPECT_EQ(read({kxQvRxSync, kxQvGmPresent}, bag), E_FAIL);
    EXPECT_EQ(newRequests(), (tIds{0xC000, 0xC005}));
    // 6 is the managementErrorId of NOT_SUPPORTED; no single tag is blamed, hence 0.
    EXPECT_EQ(lastCause(), (tCause{kxQvFailureKind::refusedByClock, 6, 0}));  // NOT_SUPPORTED
}

// Each settable tag's request as it goes on the wire: the action (SET 1, COMMAND 3) and the
// management TLV (type 0x0001, lengthField, managementId, dataField) of IEEE 1588.
TEST_F(ExpertFixture, EachSettableTagSendsItsRequestAsTheStandardLaysItOut) {
    const struct {
        tChange change;
        std::uint8_t action;
        const char* tlv;
    } cases[] = {
        {text(u"Z\u00FC"), 1, "0001 0006 0002 035AC3BC"},  // PTPText: length, UTF-8
        {u32(kxQvDomainNumber, 3), 1, "0001 0004 2007 0300"},
        {u32(kxQvPriority1, 10), 1, "0001 0004 2005 0A00"},
        {u32(kxQvPriority2, 255), 1, "0001 0004 2006 FF00"},
        {flag(kxQvSlaveOnly, 1), 1, "0001 0004 2008 0100"},
        {real(255.0), 1, "0001 0004 200A FF00"},
        {i32(kxQvLogAnnounceInterval, -1), 1, "0001 0004 2009 FF00"},
        {i32(kxQvLogSyncInterval, -127), 1, "0001 0004 200B 8100"},
        {i32(kxQvLogMinPdelayReqInterval, 127), 1, "0001 0004 6001 7F00"},
        // Whole seconds only: the fraction of a second is dropped.
        {seconds(k1970 + 0x010203040506, 1ULL << 63), 1, "0001 000C 200F 010203040506 00000000"},
        {flag(kxQvPortEnabled, 0), 3, "0001 0002 200E"},
        {flag(kxQvPortEnabled, 1), 3, "0001 0002 200D"},
    };
    for (const auto& c : cases) {
        auto bag = newBag();
        c.change(*bag.get());
        ASSERT_EQ(expert->ApplyChanges(kPort1, bag.get(), nullptr), S_OK);
        // Only the last datagram matters, since each case writes one tag.
        const auto sent = network.sentDatagrams().back();
        // Octets 0 to 47 come before the TLV; octet 46's low nibble holds the action.
        ASSERT_GE(sent.size(), 48U);
        EXPECT_EQ(sent[46] & 0x0F, c.action);
        EXPECT_EQ(hexText(std::vector<std::uint8_t>(sent.begin() + 48, sent.end())),
                  hexText(hexOctets(c.tlv)));
    }
}

TEST_F(ExpertFixture, ApplyWritesInChangedTagOrderAndStopsAtTheFirstFailure) {
    auto bag = newBag();
    // Written in the test's fixed tag order, not the order set: the description, priority1,
    // priority2, then disabling the port; stepsRemoved is not settable and is not sent.
    for (const tChange& change :
         {u32(kxQvPriority2, 20), u32(kxQvPriority1, 10), u32(kxQvStepsRemoved, 1), text(u"abc"),
          flag(kxQvPortEnabled, 0)}) {
        change(*bag.get());
    }
    // Preset to a non-zero value to show the call writes 0.
    ULONG out = 9;
    ASSERT_EQ(expert->ApplyChanges(kPort1, bag.get(), &out), S_OK);
    EXPECT_EQ(out, 0U);
    EXPECT_EQ(newRequests(), (tIds{kUserDescription, kPriority1, kPriority2, kDisablePort}));
    // The writes reached the simulated clock itself.
    EXPECT_EQ(managed.defaultDataSet.priority1, 10);
    EXPECT_FALSE(managed.port(1).enabled);

    // A host that skips validation: the first invalid value stops the write, unsent.
    bag->ClearChangedTags();
    for (const tChange& change : {text(u"x"), u32(kxQvPriority1, 300), u32(kxQvPriority2, 21)}) {
        change(*bag.get());
    }
    // The description goes out first; priority1's 300 stops the write there, so priority2 is never
    // sent.
    EXPECT_EQ(expert->ApplyChanges(kPort1, bag.get(), nullptr), CORBEL_E_INVALID_VALUE);
    EXPECT_EQ(newRequests(), tIds{kUserDescription});
    EXPECT_EQ(lastCause(), (tCause{kxQvFailureKind::invalidValue, 0, kxQvPriority1}));
    EXPECT_EQ(lastFailure(),
              "not written, the value of priority1 is not valid: Priority values must be "
              "integers within the range 0-255.");

    bag->ClearChangedTags();
    u32(kxQvPriority1, 11)(*bag.get());
    u32(kxQvPriority2, 21)(*bag.get());
    // The clock now refuses every set: priority1 is sent and refused, and priority2 is not sent.
    managed.failures.setters = true;
    EXPECT_EQ(expert->ApplyChanges(kPort1, bag.get(), nullptr), E_FAIL);
    EXPECT_EQ(newRequests(), tIds{kPriority1});
    EXPECT_EQ(std::get<2>(lastCause()), kxQvPriority1);
    // The clock has no port 9, so the write fails.
    EXPECT_EQ(expert->ApplyChanges(OLESTR("02-11-22-FF-FE-33-44-55:9"), bag.get(), nullptr),
              E_FAIL);
    bag->ClearChangedTags();
    u32(kxQvStepsRemoved, 1)(*bag.get());
    // With no settable change there is nothing to write, so even a name that finds no clock gives
    // S_OK and nothing is sent.
    EXPECT_EQ(expert->ApplyChanges(OLESTR("no clock"), bag.get(), nullptr), S_OK);
    EXPECT_EQ(newRequests(), tIds());
}

}  // namespace

namespace {

// How a clock is reached, read by tag without a request; the network address stays dotted
// IPv4 for a clock reached over UDP/IPv4 or describing an IPv4 address.
TEST_F(ExpertFixture, RouteTagsAndNetworkAddressOfEachTransport) {
    constexpr tInterfaceIndex kUnnamed = 999999;  // no such interface: named by its number
    const std::uint8_t v6Global[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::uint8_t v6Link[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::uint8_t mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    const std::uint8_t v4[4] = {169, 254, 1, 1};
    tStatus status;
    const struct {
        tTransport transport;
        tPortAddress peer, described;
        std::vector<std::string> texts;  // networkAddress, transport, interface, peer, protocol
    } cases[] = {
        {tTransport::kUdpIpv6,
         tPortAddress(2, 16, v6Link, status),
         tPortAddress(2, 16, v6Global, status),
         {"fe80::1%999999", "udp6", "999999", "fe80::1%999999", "2001:db8::1"}},
        {tTransport::kEthernet,
         tPortAddress(3, 6, mac, status),
         tPortAddress(3, 6, mac, status),
         {"02:11:22:33:44:55", "l2", "999999", "02:11:22:33:44:55", "02:11:22:33:44:55"}},
        {tTransport::kUdpIpv4,
         tPortAddress(1, 4, v4, status),
         tPortAddress(2, 16, v6Link, status),
         {"xxx.xxx.xxx.xxx", "udp4", "999999", "169.254.1.1", "fe80::1%999999"}},
        {tTransport::kUdpIpv6,
         tPortAddress(),
         tPortAddress(1, 4, v4, status),
         {"169.254.1.1", "udp6", "999999", "", "169.254.1.1"}},
        {tTransport::kEthernet,
         tPortAddress(),
         tPortAddress(4, 6, mac, status),
         {"xxx.xxx.xxx.xxx", "l2", "999999", "", ""}},
    };
    const tTags tags = {kxSysNetworkAddress, kxQvTransport, kxQvInterface, kxQvPeerAddress,
                        kxQvProtocolAddress};
    for (const auto& c : cases) {
        SimulatedNetwork path;
        SimulatedClock simulated(identity(0x55), 1);
        // The address the clock describes for its port, which the protocol address tag reports.
        simulated.managed().port(1).protocolAddress = c.described;
        path.deliverBeforeSendReturns();
        path.attach(simulated, kUnnamed);
        // Answers appear to come over this transport from this peer; an empty peer means none is
        // known.
        path.arriveAs({c.transport, kEveryInterface, c.peer, false});
        tExpert reached = newExpert(path);
        CQVComPtr<IkxSysPropertyBag> base, route;
        ASSERT_EQ(reached->GetItem(kPort1, base.Receive()), S_OK);
        const std::size_t sent = path.sentCount();
        // The four route tags only, skipping the network address, which is read from GetItem's
        // bag.
        EXPECT_EQ(reached->GetItemProperties(kPort1, 4, &tags[1], nullptr, route.Receive()), S_OK);
        // Route tags are answered from how the clock was reached, without a request.
        EXPECT_EQ(path.sentCount(), sent);
        // GetItem's bag does not carry the route tags.
        EXPECT_NE(base->HasTag(kxQvTransport), S_OK);
        std::vector<std::string> texts = {textOf(*base.get(), kxSysNetworkAddress)};
        for (std::size_t i = 1; i < tags.size(); ++i) {
            texts.push_back(textOf(*route.get(), tags[i]));
        }
        // IPv6 and Ethernet take the network address from the peer when one is known, IPv6
        // link-local addresses keeping the interface number as zone; with no peer, the IPv6 case
        // shows the described IPv4 address. The transport and peer printed on failure tell the
        // cases apart.
        EXPECT_EQ(texts, c.texts) << c.texts[1] << " " << c.texts[3];
        reached->Shutdown();
    }
}

}  // namespace
