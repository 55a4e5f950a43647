#ifndef QV_CORBEL_SERVE_CONNECTIONTABLE_H
#define QV_CORBEL_SERVE_CONNECTIONTABLE_H

#include <boost/asio/ip/address.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace corbel {

// The open connections of the server: how many there are in all and from each client
// address, within the limits given, and each one's close, so that a stop reaches them all.
// Safe from any thread.
class ConnectionTable {
  public:
    // What the table closes on closeAll().
    class Closable {
      public:
        virtual ~Closable() = default;
        virtual void close() = 0;
    };

    // A connection's place in the table, given back when the slot goes.
    class Slot {
      public:
        Slot(ConnectionTable& table, std::uint64_t id, boost::asio::ip::address address)
            : table_(&table), id_(id), address_(std::move(address)) {}
        Slot(Slot&& other) noexcept
            : table_(std::exchange(other.table_, nullptr)),
              id_(other.id_),
              address_(other.address_) {}
        Slot& operator=(Slot&&) = delete;
        ~Slot();

        // Makes `connection` closed by the table's closeAll().
        void track(std::weak_ptr<Closable> connection);
        const boost::asio::ip::address& address() const { return address_; }

      private:
        ConnectionTable* table_;
        std::uint64_t id_;
        boost::asio::ip::address address_;
    };

    ConnectionTable(std::size_t total, std::size_t perAddress)
        : total_(total), perAddress_(perAddress) {}

    // A slot for a new connection from `address`; nothing when either limit is reached.
    std::optional<Slot> admit(const boost::asio::ip::address& address);
    // Calls close() of every tracked connection that still exists.
    void closeAll();
    std::size_t size() const;

  private:
    void release(std::uint64_t id, const boost::asio::ip::address& address);

    const std::size_t total_, perAddress_;
    mutable std::mutex lock_;
    std::map<boost::asio::ip::address, std::size_t> byAddress_;  // guarded by lock_
    std::map<std::uint64_t, std::weak_ptr<Closable>> open_;      // guarded by lock_
    std::uint64_t next_ = 0;                                     // guarded by lock_
};

}  // namespace corbel

#endif
