#ifndef QV_PTPMGMT_TREADAHEAD_H
#define QV_PTPMGMT_TREADAHEAD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ptpmgmt/tPTPMgmtNode.h"

namespace nQVPTPMGMT000 {

// GETs that one thread sent to a port ahead of reading them, so that a read of several
// records waits for one round trip instead of one per record. While it lives, each GET of a
// record that the thread asks the same proxy for takes the answer to the request already out
// (with that request's time-out) instead of asking again; requests not taken by the end are
// retired. One per thread at a time; it lives on that thread's stack.
class tReadAhead {
  public:
    tReadAhead();
    ~tReadAhead();
    tReadAhead(const tReadAhead&) = delete;
    tReadAhead& operator=(const tReadAhead&) = delete;

    // Room for kCapacity requests inside, so that keeping one needs no memory (a request
    // is large: its status comes along): every group that a read asks, IEEE 1588's eight and
    // linuxptp's five, goes out at once.
    static constexpr std::size_t kCapacity = 16;
    bool isFull() const { return count_ == kCapacity; }
    // Keeps a request sent by `proxy` through `node` for the GET of `managementId`; only
    // while not full.
    void add(const void* proxy, tPTPMgmtNode& node, std::uint16_t managementId,
             tPTPMgmtNode::tSentRequest sent);
    // The calling thread's request sent ahead by `proxy` for `managementId`, taken out of the
    // read-ahead; none when there is none.
    static std::optional<tPTPMgmtNode::tSentRequest> take(const void* proxy,
                                                          std::uint16_t managementId);

  private:
    struct tEntry {
        const void* proxy = nullptr;  // null: taken
        tPTPMgmtNode* node = nullptr;
        std::uint16_t managementId = 0;
        tPTPMgmtNode::tSentRequest sent;
    };
    std::array<tEntry, kCapacity> entries_{};
    std::size_t count_ = 0;
    tReadAhead* outer_;
    static thread_local tReadAhead* current_;  // a plain pointer: nothing to destroy per thread
};

}  // namespace nQVPTPMGMT000

#endif
