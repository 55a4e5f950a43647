#ifndef QV_CORBEL_HEALTH_CLOCKCLASSMEANING_H
#define QV_CORBEL_HEALTH_CLOCKCLASSMEANING_H

#include <cstdint>

namespace corbel {

// What a grandmaster's clock class says of its reference.
enum class ReferenceState {
    locked,       // locked to its reference
    holdover,     // lost it, and keeps time within its holdover limits
    degraded,     // lost it beyond those limits: time no longer guaranteed
    freeRunning,  // never had one (class 248, the default)
    slaveOnly,    // cannot be a master at all
    other,        // a class that says nothing of a reference (reserved, a profile's own)
};

struct ClassMeaning {
    ReferenceState state;
    const char* words;
};

// IEEE 1588-2008 Table 5 and the classes of the telecom profiles (6, 7, 135, 140, 150, 160,
// 165, 248, 255 of ITU-T G.8275.1 and G.8275.2).
ClassMeaning classMeaning(std::uint32_t clockClass);

}  // namespace corbel

#endif
