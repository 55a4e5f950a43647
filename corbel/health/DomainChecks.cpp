/*
 * Judges one PTP domain from the observations of all its clocks together. The constructor keeps
 * only the clocks that answered, and of those the active ones whose port state is not idle. It
 * then settles the list of grandmasters: clocks that name themselves as grandmaster or, failing
 * any, every identity the active clocks report. run appends the grandmaster count and the
 * parent-answers and parent-loop results every time. It appends the grandmaster, class, UTC offset
 * and leap results only when they can be judged.
 */
#include "corbel/health/DomainChecks.h"

#include <algorithm>
#include <map>

#include "corbel/health/ClockClassMeaning.h"
#include "corbel/health/PortStates.h"

namespace corbel {

namespace {

// Puts no separator before the first word: {"A", "B"} gives "A, B", and an empty list gives an
// empty string.
std::string joined(const std::vector<std::string>& words, const char* separator = ", ") {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

// Skips empty words and duplicates, keeping the order in which words were first seen.
void addOnce(std::vector<std::string>& list, const std::string& word) {
    if (!word.empty() && std::ranges::find(list, word) == list.end()) {
        list.push_back(word);
    }
}

// Values of the clocks grouped by what they give: "37 s (A, B), 36 s (C)".
std::string groupsText(const std::map<std::string, std::vector<std::string>>& groups) {
    // std::map orders the groups by their text, not their number, so "37 s" comes before "4 s".
    std::vector<std::string> parts;
    for (const auto& [value, items] : groups) {
        parts.push_back(value + " (" + joined(items) + ")");
    }
    return joined(parts);
}

const char* adviceFor(ReferenceState state) {
    switch (state) {
        case ReferenceState::holdover:
            return ": it lost its reference and keeps time on its oscillator; look at its "
                   "GNSS antenna or reference input";
        case ReferenceState::degraded:
            return ": its time is no longer guaranteed; look at its reference input";
        case ReferenceState::freeRunning:
            return ": it has no reference; look at its reference input if it should have one";
        case ReferenceState::slaveOnly:
            return ": such a clock cannot be a master; look at its configuration";
        default:
            return "";
    }
}

}  // namespace

DomainChecks::DomainChecks(std::uint32_t domain, const std::vector<const ClockObservation*>& clocks,
                           const Thresholds& thresholds)
    : domain_(domain), thresholds_(thresholds) {
    for (const ClockObservation* clock : clocks) {
        if (clock->answered()) {
            clocks_.push_back(clock);
            if (!port_state::isIdle(clock->number(kxQvPortState))) {
                active_.push_back(clock);
            }
        }
    }
    for (const ClockObservation* clock : active_) {
        // Self-named grandmasters are those that answered; when any exist, only they are counted.
        if (clock->text(kxQvGrandmasterIdentity) == clock->clockIdentity()) {
            addOnce(grandmasters_, clock->clockIdentity());
        }
    }
    // Records which rule filled the list, for the wording of the count's message.
    grandmasterAnswers_ = !grandmasters_.empty();
    if (!grandmasterAnswers_) {
        // When no active clock is its own grandmaster, the identities they follow are counted
        // instead: two active clocks reporting X and Y give a count of 2.
        for (const ClockObservation* clock : active_) {
            addOnce(grandmasters_, clock->text(kxQvGrandmasterIdentity));
        }
    }
}

void DomainChecks::run(std::vector<CheckResult>& results) const {
    results.push_back(grandmasterCount());
    // Both of these give nothing unless there is exactly one grandmaster.
    for (const auto& check : {grandmaster(), grandmasterClass()}) {
        if (check) {
            results.push_back(*check);
        }
    }
    // The chain is traced over every answering clock, idle ones included.
    const ParentChain chain = ParentChain::trace(clocks_);
    results.push_back(parentAnswers(chain));
    results.push_back(parentLoop(chain));
    for (const auto& check : {utcOffset(), leapFlags()}) {
        if (check) {
            results.push_back(*check);
        }
    }
}

CheckResult DomainChecks::result(const char* check) const {
    CheckResult made;
    made.check = check;
    made.item = "domain " + std::to_string(domain_);
    made.domain = domain_;
    made.verdict = Verdict::ok;
    return made;
}

CheckResult DomainChecks::grandmasterCount() const {
    CheckResult made = result("grandmaster-count");
    const std::size_t count = grandmasters_.size();
    made.value = std::to_string(count);
    made.number = static_cast<double>(count);
    made.bound = Bound::exactly;
    made.critical = 1;
    // Exactly one grandmaster is ok, with 1 as the exact critical bound; zero and more than one
    // are both critical.
    if (count == 1) {
        made.message = "one grandmaster, " + grandmasters_.front() +
                       (grandmasterAnswers_ ? "" : ", which does not answer management requests");
        return made;
    }
    made.verdict = Verdict::critical;
    made.message = count == 0
                       ? "no grandmaster in " + made.item + ": none of the clocks that answer (" +
                             std::to_string(clocks_.size()) +
                             ") serves time or follows a master; look at the grandmaster's "
                             "power, its link and its PTP service"
                       : std::to_string(count) + " grandmasters in " + made.item + ": " +
                             joined(grandmasters_) +
                             "; its clocks follow different times; look at their priorities and "
                             "for a split in the network between them";
    return made;
}

std::optional<CheckResult> DomainChecks::grandmaster() const {
    if (grandmasters_.size() != 1) {
        return std::nullopt;  // the count says what is wrong
    }
    const std::string& followed = grandmasters_.front();
    std::vector<std::string> astray;
    for (const ClockObservation* clock : active_) {
        const std::string reported = clock->text(kxQvGrandmasterIdentity);
        // A clock whose report is empty is not counted astray. When the list was built from the
        // reports themselves, a single entry means every non-empty report matches; so only a
        // self-named grandmaster can leave clocks astray.
        if (!reported.empty() && reported != followed) {
            astray.push_back(clock->item + " reports grandmaster " + reported);
        }
    }
    CheckResult made = result("grandmaster");
    made.value = followed;
    made.message = "every clock that serves or follows time reports grandmaster " + followed;
    if (!astray.empty()) {
        made.verdict = Verdict::critical;
        made.message = joined(astray, "; ") + ", while the others follow " + followed +
                       ": look at whether that grandmaster vanished or the network split";
    }
    return made;
}

// Prefers the clockClass the grandmaster gives of itself, when it answers, and otherwise the
// grandmasterClockClass a follower reports. Called only with exactly one grandmaster, since
// front() needs a non-empty list.
std::optional<std::uint32_t> DomainChecks::grandmasterClockClass() const {
    const std::string& identity = grandmasters_.front();
    for (const ClockObservation* clock : clocks_) {
        if (clock->clockIdentity() == identity && clock->number(kxQvClockClass)) {
            return clock->number(kxQvClockClass);
        }
    }
    for (const ClockObservation* clock : active_) {
        if (clock->text(kxQvGrandmasterIdentity) == identity &&
            clock->number(kxQvGrandmasterClockClass)) {
            return clock->number(kxQvGrandmasterClockClass);
        }
    }
    return std::nullopt;
}

std::optional<CheckResult> DomainChecks::grandmasterClass() const {
    if (grandmasters_.size() != 1) {
        return std::nullopt;
    }
    CheckResult made = result("grandmaster-class");
    const auto clockClass = grandmasterClockClass();
    if (!clockClass) {
        made.verdict = Verdict::unknown;
        made.value = "-";
        made.message = "no clock gave the clock class of grandmaster " + grandmasters_.front();
        return made;
    }
    const ClassMeaning meaning = classMeaning(*clockClass);
    made.value = std::to_string(*clockClass) + " (" + meaning.words + ")";
    made.number = *clockClass;
    // Holdover warns, degraded and slave-only are critical, free-running takes the configured
    // verdict, and locked and other stay ok. For example, class 7 is a warning and class 248 gets
    // thresholds_.freeRunning.
    switch (meaning.state) {
        case ReferenceState::holdover:
            made.verdict = Verdict::warning;
            break;
        case ReferenceState::degraded:
        case ReferenceState::slaveOnly:
            made.verdict = Verdict::critical;
            break;
        case ReferenceState::freeRunning:
            made.verdict = thresholds_.freeRunning;
            break;
        default:
            break;
    }
    made.message = "grandmaster " + grandmasters_.front() + " has clock class " + made.value +
                   (made.verdict == Verdict::ok ? "" : adviceFor(meaning.state));
    return made;
}

CheckResult DomainChecks::parentAnswers(const ParentChain& chain) const {
    CheckResult made = result("parent-answers");
    made.value = std::to_string(chain.dangling.size());
    made.number = static_cast<double>(chain.dangling.size());
    made.message = "every parent that a clock follows answers management requests";
    // Any dangling parent is a warning; the count is always reported as the value.
    if (!chain.dangling.empty()) {
        std::vector<std::string> said;
        for (const auto& [item, parent] : chain.dangling) {
            said.push_back(item + " follows " + parent);
        }
        made.verdict = Verdict::warning;
        made.message = joined(said, "; ") +
                       ", which does not answer management requests: look at whether it is "
                       "up, and whether it answers management at all";
    }
    return made;
}

CheckResult DomainChecks::parentLoop(const ParentChain& chain) const {
    CheckResult made = result("parent-loop");
    made.value = std::to_string(chain.loop.size());
    made.number = static_cast<double>(chain.loop.size());
    made.message = "no clocks follow each other in a loop";
    // Any loop is critical, since the clocks in it reach no grandmaster.
    if (!chain.loop.empty()) {
        made.verdict = Verdict::critical;
        made.message = joined(chain.loop) +
                       " follow each other in a loop and reach no grandmaster; look at what "
                       "each of them announces and at their priorities";
    }
    return made;
}

std::optional<CheckResult> DomainChecks::utcOffset() const {
    std::map<std::string, std::vector<std::string>> groups;  // offset -> items
    std::size_t giving = 0;
    for (const ClockObservation* clock : clocks_) {
        const auto offset = clock->number(kxQvCurrentUtcOffset);
        const bool* valid = clock->value<bool>(kxQvCurrentUtcOffsetValid);
        // An offset counts unless the clock flags it as not valid; a clock that gives no validity
        // flag counts.
        if (offset && (valid == nullptr || *valid)) {
            groups[std::to_string(*offset) + " s"].push_back(clock->item);
            ++giving;
        }
    }
    // With fewer than two clocks there is nothing to compare, so there is no result at all rather
    // than an ok one.
    if (giving < 2) {
        return std::nullopt;  // nothing to compare
    }
    CheckResult made = result("utc-offset");
    // A single group shows only its value, "37 s"; several show each value with its items, "37 s
    // (A, B), 36 s (C)".
    made.value = groups.size() == 1 ? groups.begin()->first : groupsText(groups);
    made.message = "every clock gives currentUtcOffset " + made.value;
    if (groups.size() > 1) {
        made.verdict = Verdict::critical;
        made.message = "the clocks disagree on currentUtcOffset: " + made.value +
                       "; some show UTC wrong by seconds; look at where the grandmaster "
                       "learns the leap seconds and whether every clock follows it";
    }
    return made;
}

std::optional<CheckResult> DomainChecks::leapFlags() const {
    std::map<std::string, std::vector<std::string>> groups;  // flags -> items
    std::size_t giving = 0;
    for (const ClockObservation* clock : clocks_) {
        const bool* leap59 = clock->value<bool>(kxQvLeap59);
        const bool* leap61 = clock->value<bool>(kxQvLeap61);
        if (leap59 != nullptr && leap61 != nullptr) {
            // leap61 wins when both flags are set, so such a clock is grouped with the leap61
            // clocks.
            groups[*leap61 ? "leap61" : *leap59 ? "leap59" : "no leap"].push_back(clock->item);
            ++giving;
        }
    }
    if (giving < 2) {
        return std::nullopt;
    }
    CheckResult made = result("leap-flags");
    made.value = groups.size() == 1 ? groups.begin()->first : groupsText(groups);
    made.message = "every clock announces " + made.value;
    if (groups.size() > 1) {
        // Disagreeing leap flags only warn, whereas disagreeing UTC offsets are critical.
        made.verdict = Verdict::warning;
        made.message = "the clocks disagree on the leap flags: " + made.value +
                       "; a leap second is announced to some only; look at whether every "
                       "clock receives the grandmaster's Announce";
    }
    return made;
}

}  // namespace corbel
