/*
 * Reads one clock item through the expert group by group, optionally after one joint request for
 * every group, and collects values and per-tag failure causes into an ItemReading. readByGroup
 * serves both entry points. It may ask jointly, looks the item up for its base values, then walks
 * readGroups in order, either reusing the joint values or failure or asking each group alone.
 * Finally it trims the result to the wanted tags. A noAnswer failure is remembered, so later
 * exchanging groups fail without a request. ItemReading then turns the result into an exit code
 * and a display order.
 */
#include "corbel/ItemReader.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "corbel/ComPtr.h"
#include "corbel/ReadGroups.h"
#include "corbel/TagCatalog.h"
#include "corbel/WideText.h"

namespace corbel {

namespace {

// `wanted` in ascending order: a read of every tag asks this a few hundred times.
bool isWanted(kxSysAttributeTagID tag, const std::vector<kxSysAttributeTagID>& wanted,
              bool withBase) {
    // With named tags, only those count, found by binary search, so `wanted` must be sorted;
    // readByGroup sorts its copy first.
    if (!wanted.empty()) {
        return std::ranges::binary_search(wanted, tag);
    }
    // For every tag, uncatalogued tags are kept, and catalogued base tags are kept only with
    // `withBase`.
    const TagInfo* info = findTag(tag);
    return withBase || info == nullptr || !isBaseTag(*info);
}

}  // namespace

ExitCode ItemReading::outcome(bool tagsNamed) const {
    // An item that could not be had ends with the code of its own failure, before any tag is
    // considered.
    if (lookupFailure) {
        return exitCodeOf(lookupFailure->result, lookupFailure->kind);
    }
    for (const auto& [tag, cause] : unread) {
        // Without named tags, a cause reporting notSupported() does not fail the command; any
        // other cause does.
        if (tagsNamed || !cause.notSupported()) {
            return ExitCode::kFailed;
        }
    }
    return ExitCode::kSuccess;
}

std::vector<kxSysAttributeTagID> ItemReading::tagsInOrder() const {
    std::vector<kxSysAttributeTagID> tags;
    for (const auto& [tag, value] : values) {
        tags.push_back(tag);
    }
    for (const auto& [tag, cause] : unread) {
        tags.push_back(tag);
    }
    // Sorting by catalog position interleaves read and unread tags as views list them.
    std::ranges::sort(tags, {}, catalogOrder);
    return tags;
}

// The answer to one request for the tags of every group: its values, and the failure of the
// first group that failed, which the expert recorded, until a group is given it.
struct ItemReader::JointAnswer {
    PropertyValues values;
    std::optional<FailureCause> firstFailure;

    bool servesAll(const std::vector<kxSysAttributeTagID>& wanted) const {
        // An empty `wanted` (every tag) never counts as served, so the lookup still runs and
        // supplies the base values.
        return !firstFailure && !wanted.empty() &&
               std::ranges::all_of(wanted, [&](auto tag) { return values.contains(tag); });
    }
};

ItemReading ItemReader::read(const std::string& item,
                             const std::vector<kxSysAttributeTagID>& wanted, bool withBase) const {
    return readByGroup(item, wanted, withBase, false);
}

ItemReading ItemReader::readJointly(const std::string& item,
                                    const std::vector<kxSysAttributeTagID>& wanted,
                                    bool withBase) const {
    return readByGroup(item, wanted, withBase, true);
}

// None when the expert ran out of memory or served part without a failure: the groups are
// then asked one by one.
std::optional<ItemReader::JointAnswer> ItemReader::askJointly(
    const std::basic_string<OLECHAR>& name, const std::vector<kxSysAttributeTagID>& wanted) const {
    std::vector<kxSysAttributeTagID> tags;
    for (const ReadGroup& group : readGroups()) {
        // withBase is false here, so base tags are never put in the joint request.
        std::ranges::copy_if(group.tags, std::back_inserter(tags),
                             [&](kxSysAttributeTagID tag) { return isWanted(tag, wanted, false); });
    }
    // With nothing to ask there is no joint answer, and every group is asked alone.
    if (tags.empty()) {
        return std::nullopt;
    }
    ComPtr<IkxSysPropertyBag> bag;
    const HRESULT result = expert_.GetItemProperties(name.c_str(), static_cast<ULONG>(tags.size()),
                                                     tags.data(), nullptr, bag.out());
    // Only S_OK and E_FAIL carry a usable answer; any other result drops the joint request
    // entirely.
    if (result != S_OK && result != E_FAIL) {
        return std::nullopt;
    }
    JointAnswer answer;
    if (result == E_FAIL) {
        // The expert's recorded cause is taken right after the call, as the failure of the first
        // group that failed.
        answer.firstFailure = FailureCause::last(expert_, result);
    }
    // Values are kept even with E_FAIL, so groups served before the failure need no second
    // request.
    if (bag) {
        answer.values = readBag(*bag);
    }
    return answer;
}

ItemReading ItemReader::readByGroup(const std::string& item,
                                    std::vector<kxSysAttributeTagID> wanted, bool withBase,
                                    bool jointly) const {
    // Sorted for the binary search in isWanted.
    std::ranges::sort(wanted);
    ItemReading reading{item, std::nullopt, {}, {}};
    const auto name = toUtf16(item);
    std::optional<JointAnswer> joint = jointly ? askJointly(name, wanted) : std::nullopt;
    // A joint answer with every tag wanted leaves nothing of the item's base values: the
    // lookup, which fills a bag of them, is skipped. Otherwise it comes first, and names an
    // unknown item.
    if (!joint || !joint->servesAll(wanted)) {
        ComPtr<IkxSysPropertyBag> base;
        const HRESULT found = expert_.GetItem(name.c_str(), base.out());
        // A success that returns no bag counts as a lookup failure with E_POINTER.
        if (FAILED(found) || !base) {
            reading.lookupFailure = FailureCause::last(expert_, FAILED(found) ? found : E_POINTER);
            return reading;
        }
        reading.values = readBag(*base);
    }
    std::optional<FailureCause> silent;  // the clock stopped answering
    for (const ReadGroup& group : readGroups()) {
        std::vector<kxSysAttributeTagID> tags;
        std::ranges::copy_if(group.tags, std::back_inserter(tags),
                             [&](kxSysAttributeTagID tag) { return isWanted(tag, wanted, false); });
        if (tags.empty()) {
            continue;
        }
        // A group whose wanted tags are all in the joint answer takes its values from there,
        // unless the clock has already gone silent.
        if (!silent && joint &&
            std::ranges::all_of(tags, [&](auto tag) { return joint->values.contains(tag); })) {
            // All of the group's tags are moved, not only the wanted ones; the final erase_if
            // removes the rest.
            for (const kxSysAttributeTagID tag : group.tags) {
                if (auto value = joint->values.extract(tag)) {
                    reading.values.insert_or_assign(tag, std::move(value.mapped()));
                }
            }
            continue;
        }
        std::optional<FailureCause> jointFailure;
        // The joint failure goes once, to the first group not served. std::exchange clears it, so
        // later groups are asked alone.
        if (!silent && joint && joint->firstFailure) {
            jointFailure = std::exchange(joint->firstFailure, std::nullopt);
        }
        ComPtr<IkxSysPropertyBag> bag;
        // No request is sent when the clock went silent and the group needs an exchange, or when
        // the joint failure stands for this group. The route group, which needs no exchange, is
        // still asked after silence.
        const HRESULT result =
            (silent && group.exchange) || jointFailure
                ? E_FAIL
                : expert_.GetItemProperties(name.c_str(), static_cast<ULONG>(tags.size()),
                                            tags.data(), nullptr, bag.out());
        if (FAILED(result)) {
            // Precedence of causes: the earlier silence, then the joint failure, then what the
            // expert recorded for this request.
            const FailureCause cause = silent         ? *silent
                                       : jointFailure ? *jointFailure
                                                      : FailureCause::last(expert_, result);
            if (cause.kind == kxQvFailureKind::noAnswer) {
                // Remembering the silence makes each later exchanging group fail at once with the
                // same cause.
                silent = cause;
            }
            // Every tag of the group moves from values to unread, including base values read
            // earlier. A refused group of 5 tags with 2 wanted gives 5 unread entries, and the
            // trim below keeps 2.
            for (const kxSysAttributeTagID tag : group.tags) {
                reading.values.erase(tag);
                reading.unread.insert_or_assign(tag, cause);
            }
        } else if (bag) {
            for (auto& [tag, value] : readBag(*bag)) {
                reading.values.insert_or_assign(tag, std::move(value));
            }
        }
    }
    // The final trim, now with withBase, keeps lookup base values only when they were asked for,
    // and drops the extra tags of whole groups.
    std::erase_if(reading.values,
                  [&](const auto& entry) { return !isWanted(entry.first, wanted, withBase); });
    std::erase_if(reading.unread,
                  [&](const auto& entry) { return !isWanted(entry.first, wanted, withBase); });
    return reading;
}

}  // namespace corbel
