/*
 * Raises the soft open-file limit to `wanted`, capped at the hard limit, only when it is lower; a
 * failing call is ignored.
 */
#include "corbel/serve/DescriptorLimit.h"

#include <sys/resource.h>

#include <algorithm>

namespace corbel {

void raiseDescriptorLimit(std::size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(static_cast<rlim_t>(wanted), limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace corbel
