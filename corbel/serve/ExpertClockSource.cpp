/*
 * Carries out discovery, reads and writes of clock items through the expert and turns each outcome
 * into the failures the caller reports. A read asks ItemReader for every tag outside the skipped
 * groups in one joint request, then walks readGroups() to sort each group into answered,
 * unsupported or failed. A write builds a change bag, validates it, and then either reject()
 * revalidates each setting alone for its sentence or apply() commits the bag and sorts its tags
 * into written, unknown or not sent.
 */
#include "corbel/serve/ExpertClockSource.h"

#include <algorithm>

#include "corbel/ChangeOutcome.h"
#include "corbel/Discovery.h"
#include "corbel/ItemReader.h"
#include "corbel/ReadGroups.h"
#include "corbel/WideText.h"

namespace corbel {

namespace {

// The expert's sentences end with two spaces each.
std::string trimmed(std::string sentence) {
    // For an empty or all-space sentence find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // the whole string is erased.
    sentence.erase(sentence.find_last_not_of(' ') + 1);
    return sentence;
}

std::vector<std::string> namesOf(const std::vector<kxSysAttributeTagID>& tags) {
    std::vector<std::string> names;
    for (const kxSysAttributeTagID tag : tags) {
        names.push_back(tagName(tag));
    }
    return names;
}

// Every tag but those of the skipped groups, and but the base ones unless `withBase`. A
// group's tags are the requestable ones of its source (ReadGroups).
std::vector<kxSysAttributeTagID> tagsToRead(const std::vector<std::size_t>& skipGroups,
                                            bool withBase) {
    std::vector<kxSysAttributeTagID> tags;
    for (const TagInfo& info : allTags()) {
        const auto source = static_cast<std::size_t>(info.source);
        // Only requestable tags whose source is a valid clock-source index can be skipped; other
        // tags are read unless they are base tags left out.
        const bool skipped = info.requestable && source < kxQvClockSources &&
                             std::ranges::find(skipGroups, source) != skipGroups.end();
        if (!skipped && (withBase || !isBaseTag(info))) {
            tags.push_back(info.tag);
        }
    }
    return tags;
}

}  // namespace

bool ExpertClockSource::setExchangeTimeout(std::chrono::milliseconds timeout) {
    const auto chooser = queryInterface<IkxQvExchangeTimeout>(expert_, IID_IkxQvExchangeTimeout);
    return chooser && SUCCEEDED(chooser->SetExchangeTimeout(static_cast<ULONG>(timeout.count())));
}

DiscoveryOutcome ExpertClockSource::discover() {
    Discovery discovery = Discovery::run(expert_);
    std::ranges::sort(discovery.items);
    DiscoveryOutcome outcome{std::move(discovery.items), {}};
    if (discovery.failed()) {
        outcome.failedExchanges.push_back(discovery.failure);
    }
    return outcome;
}

// What the reading tells of each group: read, refused for good, or why not.
ClockReading ExpertClockSource::read(const std::string& item,
                                     const std::vector<std::size_t>& skipGroups, bool withBase) {
    ItemReading reading = ItemReader(expert_).readJointly(item, tagsToRead(skipGroups, withBase));
    ClockReading result{std::move(reading.values), std::move(reading.unread), {}, {}, false};
    // A failed lookup of the item ends the reading there, with only that failure and answered left
    // false.
    if (reading.lookupFailure) {
        result.failedExchanges.push_back(*reading.lookupFailure);
        return result;
    }
    const auto& groups = readGroups();
    bool silent = false;  // a clock that stops answering is asked no further in a reading
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const auto& tags = groups[index].tags;
        if (!groups[index].exchange) {
            continue;  // known without asking the clock: says nothing of its answers
        }
        // A group is judged by its first tag alone: if that tag is not unread the group was read,
        // and a value for it means the clock answered.
        const auto unread = tags.empty() ? result.unread.end() : result.unread.find(tags.front());
        if (unread == result.unread.end()) {
            result.answered =
                result.answered || (!tags.empty() && result.values.contains(tags.front()));
            continue;
        }
        const FailureCause& cause = unread->second;
        // A refusal is still an answer from the clock, so it counts as answered.
        result.answered = result.answered || cause.kind == kxQvFailureKind::refusedByClock;
        if (cause.notSupported()) {
            result.unsupportedGroups.push_back(index);
        }
        // After the first noAnswer, later causes stay out of failedExchanges, so a silent clock
        // reports one failure, while unsupported groups are still collected.
        if (!silent) {
            result.failedExchanges.push_back(cause);
        }
        silent = silent || cause.kind == kxQvFailureKind::noAnswer;
    }
    return result;
}

ComPtr<IkxSysPropertyBag2> ExpertClockSource::changeBag(const std::basic_string<OLECHAR>& item,
                                                        const std::vector<Setting>& settings,
                                                        FailureCause& failure) const {
    ComPtr<IkxSysPropertyBag> base;
    const HRESULT found = expert_.GetItem(item.c_str(), base.out());
    if (FAILED(found) || !base) {
        // A call that succeeds but gives a null bag is reported as E_POINTER so the failure
        // carries an error.
        failure = FailureCause::last(expert_, FAILED(found) ? found : E_POINTER);
        return {};
    }
    auto bag = base.query<IkxSysPropertyBag2>(IID_IkxSysPropertyBag2);
    // Changed tags are cleared before any setting is stored, so the bag's changes are only this
    // write's settings.
    if (!bag || FAILED(bag->ClearChangedTags())) {
        failure = FailureCause::of(E_NOINTERFACE);
        return {};
    }
    // The first value that cannot be stored ends the build with its HRESULT; later settings are
    // not stored.
    for (const Setting& setting : settings) {
        if (const HRESULT stored = storeValue(*bag, setting.tag->tag, setting.value);
            FAILED(stored)) {
            failure = FailureCause::of(stored);
            return {};
        }
    }
    return bag;
}

WriteOutcome ExpertClockSource::write(const std::string& item,
                                      const std::vector<Setting>& settings) {
    WriteOutcome outcome;
    const std::basic_string<OLECHAR> name = toUtf16(item);
    FailureCause failure;
    const auto bag = changeBag(name, settings, failure);
    // Without a bag nothing was sent, so the write is refused with the same cause as its refusal
    // and failed exchange.
    if (!bag) {
        outcome.result = WriteOutcome::Result::refused;
        outcome.refusal = failure;
        outcome.failedExchanges.push_back(failure);
        return outcome;
    }
    ComPtr<IkxSysEnumPropertyTag> accepted;
    OwnedBstr message;
    const HRESULT valid =
        expert_.ValidateChanges(name.c_str(), bag.get(), accepted.out(), message.out());
    // Only CORBEL_E_INVALID_VALUE leads to per-setting rejection; any other result, success or
    // failure, goes on to apply the bag.
    if (valid == CORBEL_E_INVALID_VALUE) {
        reject(name, settings, outcome);
    } else {
        apply(name, settings, *bag, outcome);
    }
    return outcome;
}

// Each setting is validated alone, so that each sentence belongs to its setting.
void ExpertClockSource::reject(const std::basic_string<OLECHAR>& item,
                               const std::vector<Setting>& settings, WriteOutcome& outcome) const {
    outcome.result = WriteOutcome::Result::rejected;
    for (const Setting& setting : settings) {
        FailureCause failure;
        // A fresh bag per setting makes the validation message that setting's alone; a setting
        // that passes alone gets no sentence.
        const auto bag = changeBag(item, {setting}, failure);
        ComPtr<IkxSysEnumPropertyTag> accepted;
        OwnedBstr message;
        if (bag && expert_.ValidateChanges(item.c_str(), bag.get(), accepted.out(),
                                           message.out()) == CORBEL_E_INVALID_VALUE) {
            outcome.sentences[setting.tag->name] = trimmed(message.utf8());
        }
    }
}

void ExpertClockSource::apply(const std::basic_string<OLECHAR>& item,
                              const std::vector<Setting>& settings, IkxSysPropertyBag2& bag,
                              WriteOutcome& outcome) const {
    ULONG ignored = 0;
    const HRESULT applied = expert_.ApplyChanges(item.c_str(), &bag, &ignored);
    // On failure the cause comes from the expert's last error; on success it only wraps the
    // HRESULT.
    const FailureCause cause =
        FAILED(applied) ? FailureCause::last(expert_, applied) : FailureCause::of(applied);
    std::vector<kxSysAttributeTagID> changed;
    for (const Setting& setting : settings) {
        changed.push_back(setting.tag->tag);
    }
    // ChangeOutcome gives, from the changed tags and the cause, which were written, which failed,
    // which are unknown and which were not sent; written names are reported even when the apply
    // failed.
    const ChangeOutcome change = ChangeOutcome::of(changed, cause);
    outcome.written = namesOf(change.written);
    if (SUCCEEDED(applied)) {
        return;
    }
    outcome.failedExchanges.push_back(cause);
    outcome.refusal = cause;
    // With no tag known to have failed but some whose fate is unknown, the write is reported as
    // unknown rather than refused.
    if (!change.failed && !change.unknown.empty()) {
        outcome.result = WriteOutcome::Result::unknown;
        outcome.unknown = namesOf(change.unknown);
        outcome.notSent = namesOf(change.notSent);
        return;
    }
    outcome.result = WriteOutcome::Result::refused;
    outcome.refusedTag = change.failed ? tagName(*change.failed) : std::string();
    outcome.notSent = namesOf(change.notSent);
}

}  // namespace corbel
