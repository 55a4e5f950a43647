/*
 * Builds the JSON documents that the HTTP API returns for a clock, its history, an event and a
 * write outcome, as ordered_json so that keys come out in the order they are inserted. clockJson
 * picks the tags to show, either the fixed key list or every tag the status holds, and addValue
 * renders each one as the value read or as the reason it was not read. The small helpers turn
 * absent optionals, empty texts and empty name lists into null or [], so every document keeps the
 * same keys whatever was read.
 */
#include "corbel/serve/ApiJson.h"

#include "corbel/TagCatalog.h"
#include "corbel/ValueJson.h"

namespace corbel {

namespace {

// The values a listing of clocks shows for each.
constexpr kxSysAttributeTagID kKeyValues[] = {
    kxQvDomainNumber,     kxQvPortState,           kxQvPriority1,          kxQvPriority2,
    kxQvClockClass,       kxQvGrandmasterIdentity, kxQvParentPortIdentity, kxQvStepsRemoved,
    kxQvOffsetFromMaster, kxQvMeanPathDelay,       kxQvUserDescription,    kxQvMasterOffset,
    kxQvGmPresent,        kxQvAsCapable,
};

// The key is the catalog name when the tag is known, else tagText. A value read wins over an
// unread reason. A tag in neither map adds no key, so a key-value listing can hold fewer than the
// fourteen tags of kKeyValues.
void addValue(nlohmann::ordered_json& values, const ClockStatus& clock, kxSysAttributeTagID tag) {
    const TagInfo* info = findTag(tag);
    const std::string name = info != nullptr ? info->name : tagText(tag);
    if (const PropertyValue* value = clock.values.find(tag)) {
        values[name] = entryJson(tag, *value);
    } else if (const auto unread = clock.unread.find(tag); unread != clock.unread.end()) {
        values[name] = unreadJson(tag, unread->second);
    }
}

// An empty optional becomes JSON null rather than a missing key, so every sample object has the
// same keys.
template <typename T>
nlohmann::ordered_json orNull(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// A text value that the last read gave and that is not empty, else null.
nlohmann::ordered_json textOrNull(const ClockStatus& clock, kxSysAttributeTagID tag) {
    // A text read as "" shows as null, the same as one never read.
    const auto* text = clock.value<std::string>(tag);
    return text != nullptr && !text->empty() ? nlohmann::ordered_json(*text)
                                             : nlohmann::ordered_json(nullptr);
}

// Always yields an array, [] when the list is empty.
nlohmann::ordered_json names(const std::vector<std::string>& list) {
    return list.empty() ? nlohmann::ordered_json::array() : nlohmann::ordered_json(list);
}

}  // namespace

nlohmann::ordered_json clockJson(const ClockStatus& clock, bool allValues, WallTime now) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    if (allValues) {
        // The map serves as an ordered set, and its int is unused. A tag present both in the
        // values and in unread is listed once, in ascending tag order, and addValue then shows its
        // value.
        std::map<kxSysAttributeTagID, int> tags;  // in tag order
        clock.values.forEach([&](const auto& entry) { tags[entry.first] = 0; });
        for (const auto& entry : clock.unread) {
            tags[entry.first] = 0;
        }
        for (const auto& entry : tags) {
            addValue(values, clock, entry.first);
        }
    } else {
        for (const kxSysAttributeTagID tag : kKeyValues) {
            addValue(values, clock, tag);
        }
    }
    // "present" and "lastReadOk" are worked out against `now`, not taken from stored flags.
    // "lastRead" is null until the first read.
    return {{"item", clock.item},
            {"clockIdentity", clock.clockIdentity},
            {"domain", orNull(clock.domain())},
            {"transport", textOrNull(clock, kxQvTransport)},
            {"interface", textOrNull(clock, kxQvInterface)},
            {"present", clock.presentAt(now)},
            {"lastSeen", isoTime(clock.lastSeen)},
            {"lastRead", clock.lastRead ? nlohmann::ordered_json(isoTime(*clock.lastRead))
                                        : nlohmann::ordered_json(nullptr)},
            {"lastReadOk", clock.lastReadOkAt(now)},
            {"values", std::move(values)}};
}

nlohmann::ordered_json historyJson(const ClockStatus& clock, long intervalSeconds) {
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    if (clock.history) {
        for (const HistorySample& sample : clock.history->samples()) {
            // A sample stores milliseconds since the Unix epoch. They are turned back into a
            // WallTime for the ISO text, while "t" keeps the raw number.
            const WallTime time{std::chrono::milliseconds(sample.unixMilliseconds)};
            samples.push_back({{"time", isoTime(time)},
                               {"t", sample.unixMilliseconds},
                               {"offsetFromMaster", orNull(sample.offsetFromMaster)},
                               {"meanPathDelay", orNull(sample.meanPathDelay)},
                               {"portState", orNull(sample.portState)},
                               {"syncReceived", orNull(sample.syncReceived)},
                               {"announceReceived", orNull(sample.announceReceived)}});
        }
    }
    // A clock with no history gives an empty "samples" array, not null.
    return {{"item", clock.item}, {"interval", intervalSeconds}, {"samples", std::move(samples)}};
}

nlohmann::ordered_json eventJson(const Event& event) {
    return {{"id", event.id},     {"time", isoTime(event.time)}, {"item", event.item},
            {"kind", event.kind}, {"message", event.message},    {"detail", event.detail}};
}

nlohmann::ordered_json writeJson(const WriteOutcome& outcome) {
    // A rejected write gives only the sentences, with none of the other keys.
    if (outcome.result == WriteOutcome::Result::rejected) {
        return {{"sentences", outcome.sentences}};
    }
    nlohmann::ordered_json refused = nullptr;
    if (outcome.result == WriteOutcome::Result::refused) {
        // An empty refusedTag, meaning the write failed before any tag, gives a null "name".
        // causeJson's keys are then merged into the same object after "name".
        refused = {
            {"name", outcome.refusedTag.empty() ? nlohmann::ordered_json(nullptr)
                                                : nlohmann::ordered_json(outcome.refusedTag)},
        };
        refused.update(causeJson(outcome.refusal));
    }
    // Covers written, refused and unknown results. For any result other than refused, "refused"
    // stays null.
    return {{"written", names(outcome.written)},
            {"refused", std::move(refused)},
            {"unknown", names(outcome.unknown)},
            {"notSent", names(outcome.notSent)}};
}

}  // namespace corbel
