/*
 * Keeps one clock port's ClockStatus up to date from its own reads and from the clock-wide values
 * that another port of the same clock read, and derives events from each change. take() and
 * share() both note presence, port state and grandmaster, bump the revision, change the status and
 * compare. take() also appends a history sample and may report a read-back. Values sit in a
 * SharedValues split into the port's own part and the clock-wide part, each an immutable shared
 * map that is replaced whole and never edited. Settings left unknown by a write wait in
 * unknownSettings_ until the next answered read reports them.
 */
#include "corbel/serve/ClockTracker.h"

#include <algorithm>
#include <iterator>

#include "corbel/ReadGroups.h"
#include "corbel/TagCatalog.h"
#include "corbel/ValueJson.h"
#include "corbel/ValueWords.h"

namespace corbel {

namespace {

// Copies the value out of the status; nullopt when value<T> gives none.
template <typename T>
std::optional<T> valueOf(const ClockStatus& clock, kxSysAttributeTagID tag) {
    const T* value = clock.value<T>(tag);
    return value != nullptr ? std::optional<T>(*value) : std::nullopt;
}

// `read`, and the values of `before` neither read again nor lost (in `unread`).
SharedValues::Part kept(PropertyValues read, const SharedValues::Part& before,
                        const std::map<kxSysAttributeTagID, FailureCause>& unread) {
    // `before` may be empty, and then the result is `read` alone. Example: read {2,5}, before
    // {1,2,7}, unread {7} gives {1,2,5}. Tag 1 is kept, tag 2 keeps its new value, and tag 7 is
    // dropped because it now has a reason.
    if (before) {
        // Both in tag order: one pass, each insertion hinted at its place.
        auto place = read.begin();
        for (const auto& [tag, value] : *before) {
            while (place != read.end() && place->first < tag) {
                ++place;
            }
            if ((place == read.end() || place->first != tag) && !unread.contains(tag)) {
                read.emplace_hint(place, tag, value);
            }
        }
    }
    // Always a new map, so a snapshot still holding the old part never sees it change.
    return std::make_shared<const PropertyValues>(std::move(read));
}

Event event(const std::string& item, const char* kind, std::string message,
            nlohmann::ordered_json detail, WallTime now) {
    return {0, now, item, kind, std::move(message), std::move(detail)};
}

}  // namespace

ClockTracker::ClockTracker(std::string item, WallTime found, std::chrono::milliseconds staleAfter)
    : staleAfter_(staleAfter) {
    status_.item = std::move(item);
    // The identity is the item text before the first ':'. With no ':', find gives npos and the
    // whole item is taken.
    status_.clockIdentity = status_.item.substr(0, status_.item.find(':'));
    status_.lastSeen = found;
    status_.history = std::make_shared<History>();
    // A port just found counts as fresh for staleAfter, before any read.
    status_.freshUntil = found + staleAfter;
}

std::vector<Event> ClockTracker::take(ClockReading reading, WallTime now) {
    // What the events compare, not the whole status: a copy of every value for each read
    // showed in the profile.
    const Noted before{status_.present, valueOf<std::int32_t>(status_, kxQvPortState),
                       valueOf<std::string>(status_, kxQvGrandmasterIdentity)};
    // The revision is bumped on every take, even for a read the clock did not answer.
    ++status_.revision;
    merge(reading, now);
    std::vector<Event> events;
    noteChanges(before, now, events);
    // An unanswered read leaves unknownSettings_ in place for a later answered one.
    if (reading.answered) {
        noteReadBack(now, events);
    }
    HistorySample sample;
    sample.unixMilliseconds = unixMilliseconds(now);
    // An unanswered read still appends a sample holding only its time, so the history shows the
    // gap.
    if (reading.answered) {
        sample.offsetFromMaster = valueOf<double>(status_, kxQvOffsetFromMaster);
        sample.meanPathDelay = valueOf<double>(status_, kxQvMeanPathDelay);
        sample.portState = valueOf<std::int32_t>(status_, kxQvPortState);
        sample.syncReceived = valueOf<double>(status_, kxQvRxSync);
        sample.announceReceived = valueOf<double>(status_, kxQvRxAnnounce);
    }
    status_.history->append(sample);
    return events;
}

// Names already waiting are not added twice, and the order of first appearance is kept.
void ClockTracker::awaitReadBack(const std::vector<std::string>& settings) {
    for (const std::string& name : settings) {
        if (std::ranges::find(unknownSettings_, name) == unknownSettings_.end()) {
            unknownSettings_.push_back(name);
        }
    }
}

// A group read now replaces what was known of it: its values, or why it was not read.
void ClockTracker::merge(ClockReading& reading, WallTime now) {
    status_.lastRead = now;
    // lastReadOk needs an answer and every failed exchange to be notSupported. Any other failure
    // leaves lastReadSuccess and freshUntil as they were.
    status_.lastReadOk = reading.answered &&
                         std::ranges::all_of(reading.failedExchanges, &FailureCause::notSupported);
    if (status_.lastReadOk) {
        status_.lastReadSuccess = now;
        status_.freshUntil = now + staleAfter_;
    }
    // With no answer, the port is marked absent and its last values stay unchanged.
    if (!reading.answered) {
        status_.present = false;
        return;
    }
    baseRead_ = true;
    status_.present = true;
    status_.lastSeen = now;
    for (const auto& [tag, value] : reading.values) {
        const TagInfo* info = findTag(tag);
        const auto* count = std::get_if<double>(&value);
        // Only portStats counts held as doubles feed messageTotals.
        if (info != nullptr && info->source == kxQvSource::portStats && count != nullptr) {
            status_.messageTotals.take(tag, messageCount(*count));
        }
    }
    replaceValues(std::move(reading.values), reading.unread);
    // Groups are appended as given; duplicates are not removed.
    for (const std::size_t group : reading.unsupportedGroups) {
        unsupported_.push_back(group);
    }
}

std::vector<Event> ClockTracker::share(const ClockStatus& reader, WallTime now) {
    std::vector<Event> events;
    // An absent port takes nothing, and its revision is not bumped.
    if (!status_.present) {
        return events;  // what a port that stopped answering showed last stays
    }
    const Noted before{status_.present, valueOf<std::int32_t>(status_, kxQvPortState),
                       valueOf<std::string>(status_, kxQvGrandmasterIdentity)};
    ++status_.revision;
    // The own part stays as it is, and the clock-wide part becomes the reader's, pointer and all.
    // The clock-wide reasons in unread are likewise replaced by the reader's.
    status_.values = SharedValues(status_.values.own(), reader.values.clockWide());
    std::erase_if(status_.unread, [](const auto& entry) { return isClockWide(entry.first); });
    std::ranges::copy_if(reader.unread, std::inserter(status_.unread, status_.unread.end()),
                         [](const auto& entry) { return isClockWide(entry.first); });
    noteChanges(before, now, events);
    return events;
}

// New values, never a change to the ones a snapshot may show: those read, and those not
// asked again (the base values, the groups another port reads); the tags in `unread` lose
// their values and say why. The clock's part is made again only when the read asked its
// groups.
void ClockTracker::replaceValues(PropertyValues read,
                                 const std::map<kxSysAttributeTagID, FailureCause>& unread) {
    PropertyValues clockWide;
    // Moves the clock-wide entries out of `read`, so `read` keeps only own-part tags. `next` is
    // saved first because extract invalidates `entry`.
    for (auto entry = read.begin(); entry != read.end();) {
        const auto next = std::next(entry);
        if (isClockWide(entry->first)) {
            clockWide.insert(clockWide.end(), read.extract(entry));
        }
        entry = next;
    }
    // A read with no clock-wide values and no clock-wide reasons did not ask those groups, so the
    // current clock-wide part, perhaps one from share(), is kept as is.
    const bool clockAsked = !clockWide.empty() || std::ranges::any_of(unread, [](const auto& e) {
        return isClockWide(e.first);
    });
    // A tag read now drops any earlier reason.
    for (const PropertyValues* part : {&read, &clockWide}) {
        for (const auto& [tag, value] : *part) {
            status_.unread.erase(tag);
        }
    }
    status_.values =
        SharedValues(kept(std::move(read), status_.values.own(), unread),
                     clockAsked ? kept(std::move(clockWide), status_.values.clockWide(), unread)
                                : status_.values.clockWide());
    // Applied after the values, so that each tag listed ends with a reason and no value, since
    // kept left its old value out.
    for (const auto& [tag, failure] : unread) {
        status_.unread.insert_or_assign(tag, failure);
    }
}

void ClockTracker::noteChanges(const Noted& before, WallTime now,
                               std::vector<Event>& events) const {
    const std::string& item = status_.item;
    // Events come in this order: presence, port state, grandmaster.
    if (before.present != status_.present) {
        events.push_back(event(item, status_.present ? "appeared" : "vanished",
                               item + (status_.present ? " answers again" : " stopped answering"),
                               nlohmann::ordered_json::object(), now));
    }
    const auto& stateBefore = before.portState;
    const auto stateAfter = valueOf<std::int32_t>(status_, kxQvPortState);
    // Only when both values are known and differ. A port state read for the first time, or no
    // longer read, gives no event.
    if (stateBefore && stateAfter && *stateBefore != *stateAfter) {
        const std::string from = wordsOf(kxQvPortState, *stateBefore).word;
        const std::string to = wordsOf(kxQvPortState, *stateAfter).word;
        events.push_back(event(item, "portState", item + ": port state " + from + " -> " + to,
                               {{"from", from}, {"to", to}}, now));
    }
    const auto& masterBefore = before.grandmaster;
    const auto masterAfter = valueOf<std::string>(status_, kxQvGrandmasterIdentity);
    if (masterBefore && masterAfter && *masterBefore != *masterAfter) {
        events.push_back(event(item, "grandmaster",
                               item + ": grandmaster " + *masterBefore + " -> " + *masterAfter,
                               {{"from", *masterBefore}, {"to", *masterAfter}}, now));
    }
}

// What the settings of an unanswered write read now: the clock applied them or not.
void ClockTracker::noteReadBack(WallTime now, std::vector<Event>& events) {
    if (unknownSettings_.empty()) {
        return;
    }
    // Entries are joined with ", ", as in "A reads X, B was not read". A name unknown to the
    // catalog counts as not read.
    std::string said;
    nlohmann::ordered_json detail = nlohmann::ordered_json::object();
    for (const std::string& name : unknownSettings_) {
        const TagInfo* info = findTag(name);
        const PropertyValue* value = info != nullptr ? status_.values.find(info->tag) : nullptr;
        said += (said.empty() ? "" : ", ") + name +
                (value != nullptr ? " reads " + valueText(info->tag, *value) : " was not read");
        detail[name] = value != nullptr ? valueJson(*value) : nlohmann::ordered_json(nullptr);
    }
    // Cleared after one report, so each unanswered write gives at most one readBack event.
    unknownSettings_.clear();
    events.push_back(event(status_.item, "readBack",
                           status_.item + ": after the unanswered write, " + said,
                           std::move(detail), now));
}

}  // namespace corbel
