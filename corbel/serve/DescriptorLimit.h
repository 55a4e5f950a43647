#ifndef QV_CORBEL_SERVE_DESCRIPTORLIMIT_H
#define QV_CORBEL_SERVE_DESCRIPTORLIMIT_H

#include <cstddef>

namespace corbel {

// Each connection takes a descriptor: the common soft limit of 1024 would end accepting
// before HttpLimits::kConnections are open, and the expert needs its own beside them.
// POSIX raises the soft limit towards `wanted` (never past the hard one); Windows has no
// such per-process limit on sockets, and nothing is done there.
void raiseDescriptorLimit(std::size_t wanted);

}  // namespace corbel

#endif
