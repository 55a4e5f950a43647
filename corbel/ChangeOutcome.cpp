/*
 * Splits the changed tags, sorted into the order ApplyChanges sends them, around the tag that the
 * failure names. The tags before it were written, that tag failed or is unknown, and the tags
 * after it were not sent.
 */
#include "corbel/ChangeOutcome.h"

#include <algorithm>

namespace corbel {

ChangeOutcome ChangeOutcome::of(std::vector<kxSysAttributeTagID> changed,
                                const FailureCause& cause) {
    std::ranges::sort(changed);
    ChangeOutcome outcome;
    if (SUCCEEDED(cause.result)) {
        outcome.written = std::move(changed);
        return outcome;
    }
    const auto stop = std::ranges::find(changed, cause.tag);
    // A cause whose tag is 0, or names a tag that was not changed, gives no stopping point, so
    // every changed tag is unknown.
    if (cause.tag == 0 || stop == changed.end()) {
        outcome.unknown = std::move(changed);
        return outcome;
    }
    outcome.written.assign(changed.begin(), stop);
    if (cause.kind == kxQvFailureKind::noAnswer) {
        outcome.unknown.push_back(*stop);
    } else {
        outcome.failed = *stop;
    }
    outcome.notSent.assign(stop + 1, changed.end());
    return outcome;
}

}  // namespace corbel
