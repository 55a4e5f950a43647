/*
 * Decides whether a Host header or an Origin names this server, by matching against a list built
 * once by the constructor. The list holds the listen address, the loopback names when listening on
 * loopback, and the allowed hosts, all lower-cased. allowsHost accepts a listed name alone or
 * followed by the listen port. allowsOrigin also needs the server's own scheme and a port equal to
 * the listen port, either written out or implied by the scheme.
 */
#include "corbel/serve/HostRules.h"

#include <algorithm>

namespace corbel {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](char c) {
        // Lowers only ASCII A-Z, whatever the locale; every other byte is left as it is.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    });
    return lower;
}

}  // namespace

HostRules::HostRules(const ListenAddress& listen, const std::vector<std::string>& allowHosts,
                     bool secure)
    : port_(std::to_string(listen.port)), secure_(secure) {
    names_.push_back(lowerCase(listen.hostText()));
    if (listen.isLoopback()) {
        names_.insert(names_.end(), {"localhost", "127.0.0.1", "[::1]"});
    }
    for (const std::string& name : allowHosts) {
        names_.push_back(lowerCase(name));
    }
}

bool HostRules::allowsHost(std::string_view host) const {
    const std::string lower = lowerCase(host);
    const auto known = [this](std::string_view name) {
        return std::ranges::find(names_, name) != names_.end();
    };
    // An empty host is refused. A whole-text match accepts a listed name such as "localhost" or a
    // listed "name:port".
    if (lower.empty() || known(lower)) {
        return !lower.empty();
    }
    // "name:port" or "[v6]:port": the name alone must be known and the port ours.
    const auto colon = lower.rfind(':');
    const auto bracket = lower.rfind(']');
    // A colon before the last ']' lies inside an IPv6 literal such as "[::1]", so the text has no
    // port.
    if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) {
        return false;
    }
    // For "localhost:8588" with port_ "8588", the port part matches and "localhost" must be in the
    // list.
    return lower.substr(colon + 1) == port_ && known(std::string_view(lower).substr(0, colon));
}

// An Origin is scheme://host[:port] (RFC 6454); without a port it means the scheme's
// default, 80 for http, so "http://localhost" is another server than "localhost:8588".
bool HostRules::allowsOrigin(std::string_view origin) const {
    const std::string_view scheme = secure_ ? "https://" : "http://";
    if (!origin.starts_with(scheme)) {
        return false;
    }
    const std::string host = lowerCase(origin.substr(scheme.size()));
    const auto colon = host.rfind(':');
    const auto bracket = host.rfind(']');
    const bool hasPort =
        colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
    const std::string_view name = std::string_view(host).substr(0, hasPort ? colon : host.size());
    const std::string port = hasPort ? host.substr(colon + 1) : (secure_ ? "443" : "80");
    return port == port_ && !name.empty() && std::ranges::find(names_, name) != names_.end();
}

}  // namespace corbel
