#ifndef QV_CORBEL_HEALTH_PORTSTATES_H
#define QV_CORBEL_HEALTH_PORTSTATES_H

#include <cstdint>
#include <optional>

namespace corbel::port_state {

// IEEE 1588-2008 Table 8.
inline constexpr std::uint32_t kInitializing = 1, kFaulty = 2, kDisabled = 3, kListening = 4,
                               kPreMaster = 5, kMaster = 6, kPassive = 7, kUncalibrated = 8,
                               kSlave = 9;

// A port that serves no clock and follows none: a clock with only such ports reports itself
// as grandmaster meanwhile, which says nothing of the domain. Unknown counts as idle.
inline bool isIdle(std::optional<std::uint32_t> state) {
    return !state || *state <= kListening;
}

// A port that takes its time from a master and should receive its Announce and Sync.
inline bool followsMaster(std::optional<std::uint32_t> state) {
    return state == kSlave || state == kUncalibrated;
}

}  // namespace corbel::port_state

#endif
