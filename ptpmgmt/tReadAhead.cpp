#include "ptpmgmt/tReadAhead.h"

#include <algorithm>
#include <utility>

namespace nQVPTPMGMT000 {

thread_local tReadAhead* tReadAhead::current_ = nullptr;

tReadAhead::tReadAhead() : outer_(current_) {
    current_ = this;
}

tReadAhead::~tReadAhead() {
    current_ = outer_;
    for (tEntry& entry : entries_) {
        entry.node->dropSent(entry.sent);
    }
}

void tReadAhead::add(const void* proxy, tPTPMgmtNode& node, std::uint16_t managementId,
                     tPTPMgmtNode::tSentRequest sent) {
    entries_.push_back({proxy, &node, managementId, std::move(sent)});
}

std::optional<tPTPMgmtNode::tSentRequest> tReadAhead::take(const void* proxy,
                                                           std::uint16_t managementId) {
    tReadAhead* ahead = current_;
    if (ahead == nullptr) {
        return std::nullopt;
    }
    auto& entries = ahead->entries_;
    const auto found = std::ranges::find_if(entries, [&](const tEntry& entry) {
        return entry.proxy == proxy && entry.managementId == managementId;
    });
    if (found == entries.end()) {
        return std::nullopt;
    }
    std::optional<tPTPMgmtNode::tSentRequest> sent(std::move(found->sent));
    entries.erase(found);
    return sent;
}

}  // namespace nQVPTPMGMT000
