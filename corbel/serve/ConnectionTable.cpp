/*
 * Admits connections against a total and a per-address limit under one mutex, handing each a Slot
 * whose destructor gives its place back through release(). open_ maps each admitted id to a weak
 * handle that track() fills in later, so closeAll() reaches only connections still alive.
 * byAddress_ counts slots per address and drops an address when its count falls to zero.
 */
#include "corbel/serve/ConnectionTable.h"

#include <vector>

namespace corbel {

ConnectionTable::Slot::~Slot() {
    // A moved-from slot has a null table and releases nothing, so each admission is released once.
    if (table_ != nullptr) {
        table_->release(id_, address_);
    }
}

void ConnectionTable::Slot::track(std::weak_ptr<Closable> connection) {
    const std::lock_guard guard(table_->lock_);
    table_->open_[id_] = std::move(connection);
}

std::optional<ConnectionTable::Slot> ConnectionTable::admit(
    const boost::asio::ip::address& address) {
    const std::lock_guard guard(lock_);
    // operator[] inserts a zero count for an unseen address; the refusal below erases it again so
    // refused addresses leave no entry.
    std::size_t& fromAddress = byAddress_[address];
    if (open_.size() >= total_ || fromAddress >= perAddress_) {
        if (fromAddress == 0) {
            byAddress_.erase(address);
        }
        return std::nullopt;
    }
    ++fromAddress;
    const std::uint64_t id = next_++;
    // The id is in open_ before track() runs, so size() counts the connection at once.
    open_.emplace(id, std::weak_ptr<Closable>());
    return Slot(*this, id, address);
}

void ConnectionTable::closeAll() {
    std::vector<std::shared_ptr<Closable>> connections;
    {
        const std::lock_guard guard(lock_);
        for (const auto& [id, connection] : open_) {
            if (auto alive = connection.lock()) {
                connections.push_back(std::move(alive));
            }
        }
    }
    // Outside the lock: a connection that ends here gives its slot back.
    for (const auto& connection : connections) {
        connection->close();
    }
}

std::size_t ConnectionTable::size() const {
    const std::lock_guard guard(lock_);
    return open_.size();
}

void ConnectionTable::release(std::uint64_t id, const boost::asio::ip::address& address) {
    const std::lock_guard guard(lock_);
    open_.erase(id);
    if (const auto found = byAddress_.find(address);
        found != byAddress_.end() && --found->second == 0) {
        byAddress_.erase(found);
    }
}

}  // namespace corbel
