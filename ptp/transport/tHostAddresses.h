#ifndef QV_PTP_TRANSPORT_THOSTADDRESSES_H
#define QV_PTP_TRANSPORT_THOSTADDRESSES_H

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ptp/tPortAddress.h"

namespace nQVPTP000 {

// The IP addresses of this computer (of its network namespace), to tell a clock on it from
// one elsewhere by the address its answers came from. The list is read again after a few
// seconds, so that an address given to an interface later (by DHCP, after a start at boot)
// is soon known. Safe to ask from many threads.
class tHostAddresses {
  public:
    // Whether the address (4 octets IPv4, 16 IPv6) may be this computer's: true for one of
    // its addresses, for one of another length, and wherever the list cannot be read.
    bool mayBeOwn(const tPortAddress& address);

  private:
    using tClock = std::chrono::steady_clock;
    struct tAddress {
        std::array<std::uint8_t, 16> octets{};  // IPv4 in the first 4, the rest zero
        std::size_t length = 0;
        bool operator==(const tAddress&) const = default;
    };

    static bool read(std::vector<tAddress>& into);

    std::mutex lock_;
    std::vector<tAddress> addresses_;  // guarded by lock_
    bool known_ = false;               // the list was read; guarded by lock_
    tClock::time_point readAt_;        // guarded by lock_
};

}  // namespace nQVPTP000

#endif
