#ifndef QV_CORBEL_SERVE_SPARECLOCKS_H
#define QV_CORBEL_SERVE_SPARECLOCKS_H

#include <memory>
#include <mutex>
#include <vector>

#include "corbel/serve/Snapshot.h"

namespace corbel {

// The clocks of a snapshot that no one holds any more, kept to be filled again by the next
// one: copying a clock into a used one reuses the storage of its values and texts, where
// copying 10,000 clocks afresh each second allocates and frees every value. Snapshots made
// by `make` hand their clocks back here when the last holder lets go, whichever thread
// that is.
class SpareClocks : public std::enable_shared_from_this<SpareClocks> {
  public:
    // A snapshot whose clocks are the spare ones, if any.
    std::shared_ptr<Snapshot> make();

  private:
    void put(std::vector<ClockStatus> clocks);

    std::mutex lock_;
    std::vector<ClockStatus> spare_;  // guarded by lock_
};

}  // namespace corbel

#endif
