/*
 * Keeps, per thread, a stack of read-aheads linked through outer_ with current_ the innermost.
 * Constructing one pushes it and destroying one pops it, handing each request not taken to its
 * node's dropSent. take searches only the innermost read-ahead for a request matching proxy and
 * management id.
 */
#include "ptpmgmt/tReadAhead.h"

#include <utility>

namespace nQVPTPMGMT000 {

thread_local tReadAhead* tReadAhead::current_ = nullptr;

tReadAhead::tReadAhead() : outer_(current_) {
    current_ = this;
}

tReadAhead::~tReadAhead() {
    current_ = outer_;
    for (std::size_t i = 0; i < count_; ++i) {
        if (entries_[i].proxy != nullptr) {
            entries_[i].node->dropSent(entries_[i].sent);
        }
    }
}

void tReadAhead::add(const void* proxy, tPTPMgmtNode& node, std::uint16_t managementId,
                     tPTPMgmtNode::tSentRequest sent) {
    if (!isFull()) {
        // When full, the request is not kept.
        entries_[count_++] = {proxy, &node, managementId, std::move(sent)};
    }
}

std::optional<tPTPMgmtNode::tSentRequest> tReadAhead::take(const void* proxy,
                                                           std::uint16_t managementId) {
    tReadAhead* ahead = current_;
    if (ahead == nullptr) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < ahead->count_; ++i) {
        tEntry& entry = ahead->entries_[i];
        if (entry.proxy == proxy && entry.managementId == managementId) {
            // Marking it taken stops the destructor from dropping it, and a repeated take moves on
            // to the next match, if there is one.
            entry.proxy = nullptr;
            return std::move(entry.sent);
        }
    }
    return std::nullopt;
}

}  // namespace nQVPTPMGMT000
