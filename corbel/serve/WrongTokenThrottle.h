#ifndef QV_CORBEL_SERVE_WRONGTOKENTHROTTLE_H
#define QV_CORBEL_SERVE_WRONGTOKENTHROTTLE_H

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace corbel {

// How many wrong tokens a client address may try: kBurst at once, then one more every
// kRefill, so that guessing the token over the network takes for ever. Safe from any
// thread. The table of addresses is bounded: past kAddresses, those that have their whole
// allowance again are forgotten, and if none has, the newcomers share one allowance.
class WrongTokenThrottle {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kBurst = 5;
    static constexpr std::chrono::seconds kRefill{1};
    static constexpr std::size_t kAddresses = 4096;

    // Whether `address` may try a token now; when not, `retryAfter` says in how long.
    bool allows(std::string_view address, Clock::time_point now, std::chrono::seconds& retryAfter);
    // `address` gave a wrong token.
    void countWrong(std::string_view address, Clock::time_point now);

  private:
    struct Allowance {
        double tries = kBurst;
        Clock::time_point updated;
    };
    Allowance& allowanceOf(std::string_view address, Clock::time_point now);
    static void refill(Allowance& allowance, Clock::time_point now);

    std::mutex lock_;
    std::map<std::string, Allowance, std::less<>> allowances_;  // guarded by lock_
    Allowance shared_;                                          // guarded by lock_
};

}  // namespace corbel

#endif
