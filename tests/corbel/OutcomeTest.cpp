/*
 * Pins down how an exit code is chosen in three places: from an operation's HRESULT together with
 * its failure kind, from a reading whose unread tag carries a clock's refusal, and from how a
 * failed change splits its tags into written, not sent and unknown. Each test runs a table of
 * cases through one call and compares the result. The helper cause builds the FailureCause that
 * those calls inspect.
 */
#include <gtest/gtest.h>

#include "corbel/ChangeOutcome.h"
#include "corbel/ExitCode.h"
#include "corbel/ItemReader.h"

// The decisions behind an exit code, which scripts rely on: an operation's result and the
// expert's reason, a reading with groups that a clock does not support, and what a
// failed change wrote.

namespace {

using corbel::ExitCode;
using Kind = kxQvFailureKind;

// Starts from what FailureCause::of makes of the result, then overwrites the kind, the clock's
// management error id and the tag; the defaults of 0 name no error id and no tag.
corbel::FailureCause cause(HRESULT result, Kind kind, ULONG managementErrorId = 0,
                           kxSysAttributeTagID tag = 0) {
    corbel::FailureCause made = corbel::FailureCause::of(result);
    made.kind = kind;
    made.managementErrorId = managementErrorId;
    made.tag = tag;
    return made;
}

// The kind decides as much as the result: S_FALSE gives kNothingFound with the kind none, but
// kFailed with the kind network.
TEST(Outcome, ExitCodeOfAResultAndItsReason) {
    const struct {
        HRESULT result;
        Kind kind;
        ExitCode expected;
    } cases[] = {
        {S_OK, Kind::none, ExitCode::kSuccess},
        {S_FALSE, Kind::none, ExitCode::kNothingFound},  // no clock answered
        {S_FALSE, Kind::network, ExitCode::kFailed},     // discovery failed
        {CORBEL_E_ITEM_NOT_FOUND, Kind::other, ExitCode::kNothingFound},
        {CORBEL_E_INVALID_VALUE, Kind::invalidValue, ExitCode::kRejected},
        {E_FAIL, Kind::refusedByClock, ExitCode::kFailed},
        {E_FAIL, Kind::noAnswer, ExitCode::kFailed},
        {E_NOT_VALID_STATE, Kind::none, ExitCode::kNoExpert},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.expected));
        EXPECT_EQ(corbel::exitCodeOf(test.result, test.kind), test.expected);
    }
    // worse keeps the more severe of the two codes: kFailed outranks kNothingFound, which outranks
    // kSuccess.
    EXPECT_EQ(corbel::worse(ExitCode::kNothingFound, ExitCode::kFailed), ExitCode::kFailed);
    EXPECT_EQ(corbel::worse(ExitCode::kNothingFound, ExitCode::kSuccess), ExitCode::kNothingFound);
}

// A refusal with id 6 or 2 of a tag nobody named counts as success. The same refusal of a named
// tag fails the reading, and so do the id 0xFFFE and no answer at all.
TEST(Outcome, AReadingFailsOnlyForWhatTheClockShouldHaveAnswered) {
    const struct {
        corbel::FailureCause unread;
        bool tagsNamed;
        ExitCode expected;
    } cases[] = {
        {cause(E_FAIL, Kind::refusedByClock, 6), false, ExitCode::kSuccess},  // NOT_SUPPORTED
        {cause(E_FAIL, Kind::refusedByClock, 2), false, ExitCode::kSuccess},  // NO_SUCH_ID
        {cause(E_FAIL, Kind::refusedByClock, 6), true, ExitCode::kFailed},
        {cause(E_FAIL, Kind::refusedByClock, 0xFFFE), false, ExitCode::kFailed},
        {cause(E_FAIL, Kind::noAnswer), false, ExitCode::kFailed},
    };
    for (const auto& test : cases) {
        corbel::ItemReading reading;
        // Each case puts its cause under kxQvTime alone, so outcome sees exactly one unread tag.
        reading.unread = {{kxQvTime, test.unread}};
        EXPECT_EQ(reading.outcome(test.tagsNamed), test.expected) << test.unread.words();
    }
    // A lookup that found no item gives kNothingFound, the same code exitCodeOf gives for
    // CORBEL_E_ITEM_NOT_FOUND.
    corbel::ItemReading unknown;
    unknown.lookupFailure = cause(CORBEL_E_ITEM_NOT_FOUND, Kind::other);
    EXPECT_EQ(unknown.outcome(false), ExitCode::kNothingFound);
}

// The tags go out as UserDescription, Priority1, Priority2, not in the order given. Tags before
// the failing tag are written and tags after it are not sent. A refusal puts its tag in failed, no
// answer makes that one tag unknown, and a failure that names no tag makes every tag unknown.
TEST(Outcome, AChangeStopsAtTheTagTheExpertNamesAndAnUnansweredOneIsUnknown) {
    using Tags = std::vector<kxSysAttributeTagID>;
    const Tags changed = {kxQvPriority2, kxQvUserDescription, kxQvPriority1};
    const struct {
        corbel::FailureCause failure;
        Tags written, notSent, unknown;
        bool failed;
    } cases[] = {
        {cause(S_OK, Kind::none),
         {kxQvUserDescription, kxQvPriority1, kxQvPriority2},
         {},
         {},
         false},
        {cause(E_FAIL, Kind::refusedByClock, 6, kxQvPriority1),
         {kxQvUserDescription},
         {kxQvPriority2},
         {},
         true},
        {cause(E_FAIL, Kind::noAnswer, 0, kxQvPriority1),
         {kxQvUserDescription},
         {kxQvPriority2},
         {kxQvPriority1},
         false},
        {cause(E_FAIL, Kind::other),
         {},
         {},
         {kxQvUserDescription, kxQvPriority1, kxQvPriority2},
         false},
    };
    for (const auto& test : cases) {
        const auto outcome = corbel::ChangeOutcome::of(changed, test.failure);
        EXPECT_EQ(outcome.written, test.written);
        EXPECT_EQ(outcome.notSent, test.notSent);
        EXPECT_EQ(outcome.unknown, test.unknown);
        // Among these rows, failed is set only for the clock's refusal; the other failures report
        // their tags as unknown instead.
        EXPECT_EQ(outcome.failed.has_value(), test.failed);
    }
}

}  // namespace
