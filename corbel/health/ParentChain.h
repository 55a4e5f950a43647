#ifndef QV_CORBEL_HEALTH_PARENTCHAIN_H
#define QV_CORBEL_HEALTH_PARENTCHAIN_H

#include <string>
#include <utility>
#include <vector>

#include "corbel/health/Observation.h"

namespace corbel {

// What the parent links of one domain show: ports that follow a parent that does not
// answer management requests, and ports that follow each other in a loop, which can never
// reach a grandmaster.
struct ParentChain {
    std::vector<std::pair<std::string, std::string>> dangling;  // item, its parent port
    std::vector<std::string> loop;                              // items, along the loop

    // `clocks`: the clocks of one domain that answered. Only a port that follows a master
    // (not idle) links to its parent: by its port identity, else by its clock identity.
    static ParentChain trace(const std::vector<const ClockObservation*>& clocks);
};

}  // namespace corbel

#endif
