/*
 * Answers whether an IP address may be one of this host's own. A cached list of local addresses is
 * filled from getifaddrs, re-read when unknown or older than 5 seconds, and searched under lock_.
 * Addresses not 4 or 16 octets long, or any address while the list cannot be read, count as
 * possibly own.
 */
#include "ptp/transport/tHostAddresses.h"

#include <algorithm>
#include <cstring>

#ifndef _WIN32
#include <ifaddrs.h>
#include <netinet/in.h>
#endif

namespace nQVPTP000 {

namespace {

constexpr auto kKeptFor = std::chrono::seconds(5);
constexpr std::size_t kIpv4Length = 4;
constexpr std::size_t kIpv6Length = 16;

}  // namespace

bool tHostAddresses::mayBeOwn(const tPortAddress& address) {
    const std::size_t length = address.getAddressLength();
    if (length != kIpv4Length && length != kIpv6Length) {
        // Only addresses of 4 or 16 octets are checked against the list.
        return true;
    }
    const std::lock_guard guard(lock_);
    const auto now = tClock::now();
    // A failed read leaves known_ false, so the read is attempted again on the next call.
    if (!known_ || now - readAt_ >= kKeptFor) {
        known_ = read(addresses_);
        readAt_ = now;
    }
    if (!known_) {
        return true;
    }
    tAddress wanted;
    std::copy_n(address.getAddressField(), length, wanted.octets.begin());
    wanted.length = length;
    return std::ranges::find(addresses_, wanted) != addresses_.end();
}

// Windows keeps its loopback of multicast on the receiving side: the list is not needed
// there, and every address counts as possibly this computer's.
bool tHostAddresses::read(std::vector<tAddress>& into) {
    // Cleared first, so a failure leaves the list empty.
    into.clear();
#ifdef _WIN32
    return false;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        tAddress own;
        // Entries without an address, or of a family other than IPv4 or IPv6, are skipped.
        if (address != nullptr && address->sa_family == AF_INET) {
            own.length = kIpv4Length;
            std::memcpy(own.octets.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr,
                        own.length);
        } else if (address != nullptr && address->sa_family == AF_INET6) {
            own.length = kIpv6Length;
            std::memcpy(own.octets.data(),
                        &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, own.length);
        } else {
            continue;
        }
        into.push_back(own);
    }
    // Freed only after a successful getifaddrs; on failure nothing was allocated to free.
    freeifaddrs(list);
    return true;
#endif
}

}  // namespace nQVPTP000
