#ifndef QV_CORBEL_CHANGEOUTCOME_H
#define QV_CORBEL_CHANGEOUTCOME_H

#include <qv1588/qv1588.h>

#include <optional>
#include <vector>

#include "corbel/FailureCause.h"

namespace corbel {

// What became of each changed tag after ApplyChanges, which sends one request per tag in
// ascending tag order and stops at the first that fails: the tags before it were written,
// it was refused, the ones after it were not sent. A request that got no answer may have
// been applied all the same (the answer may be what was lost): that tag is unknown.
struct ChangeOutcome {
    std::vector<kxSysAttributeTagID> written;
    std::optional<kxSysAttributeTagID> failed;  // refused, or failed before it was sent
    std::vector<kxSysAttributeTagID> notSent;
    // The tag that got no answer; when the expert does not say where it stopped, every
    // changed tag: any of these may have been written.
    std::vector<kxSysAttributeTagID> unknown;

    // `changed` in any order; `cause` is the failure of ApplyChanges (result S_OK: all
    // were written).
    static ChangeOutcome of(std::vector<kxSysAttributeTagID> changed, const FailureCause& cause);
};

}  // namespace corbel

#endif
