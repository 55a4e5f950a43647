/*
 * Builds the corbel::Api that tests call directly, with no socket: ptp4l() fills one present clock
 * with values, a message total, a value the clock refused and two history samples. published()
 * adds a clock that is no longer present. The constructor publishes that snapshot with one event
 * before any request is made. request() turns a target and headers into an HttpRequest from `peer`
 * and hands it to Api::handle; get() and post() add the method and a Host header.
 */
#include "tests/corbel/serve/FakeService.h"

namespace qvtest {

namespace {

using namespace corbel;

const WallTime kNoon{std::chrono::seconds(1796558400)};  // 2026-12-06T12:00:00Z

ClockStatus ptp4l() {
    ClockStatus clock{kPtp4lItem, "02-11-22-FF-FE-33-44-55",    true, kNoon, kNoon, true, {},
                      {},         std::make_shared<History>(3), {},   {},    {}};
    clock.values = {{kxQvDomainNumber, 0u},
                    {kxQvPortState, 6},
                    {kxQvPriority1, 100u},
                    {kxQvOffsetFromMaster, -12.0},
                    {kxQvGrandmasterIdentity, std::string("02-11-22-FF-FE-33-44-55")},
                    {kxQvUserDescription, std::string("alpha \"rack\"")},
                    {kxQvGmPresent, true},
                    {kxSysItemName, kPtp4lItem},
                    {kxQvTransport, std::string("udp6")},
                    {kxQvInterface, std::string("br0")}};
    clock.messageTotals.take(kxQvRxSync, 40);
    // A failure refused by the clock itself, with the management error id named below. It is
    // stored under kxQvTime, so TIME is reported as unread.
    FailureCause notSupported = FailureCause::of(E_FAIL);
    notSupported.kind = kxQvFailureKind::refusedByClock;
    notSupported.managementErrorId = 6;  // NOT_SUPPORTED
    clock.unread[kxQvTime] = notSupported;
    // The first sample, one second before kNoon in milliseconds, carries values; the second, at
    // kNoon, has every field empty, so the API sees both a filled sample and a blank one.
    clock.history->append({1796558399000, -10.0, 25.0, 6, 40.0, std::nullopt});
    clock.history->append(
        {1796558400000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    return clock;
}

std::shared_ptr<const Snapshot> published() {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->discovery = DiscoveryStatus{kNoon, 1.25, 2};
    snapshot->clocks.push_back(ptp4l());
    ClockStatus gone{kGoneItem, "02-11-22-FF-FE-33-44-66",    false, kNoon, kNoon, false, {},
                     {},        std::make_shared<History>(3), {},    {},    {}};
    // The vanished clock is marked not present and carries only two values.
    gone.values = {{kxQvDomainNumber, 1u}, {kxQvOffsetFromMaster, 99.0}};
    snapshot->clocks.push_back(gone);
    return snapshot;
}

}  // namespace

// The Api is built on token, state and writer, which the header declares before api, so they exist
// by the time it is constructed.
FakeService::FakeService(bool discovered, bool readOnly)
    : api(ServiceSettings{*ListenAddress::parse("127.0.0.1:8588"), readOnly, 1, 30, kNoon}, token,
          state, writer, {"ptp.example"}) {
    if (discovered) {
        // Only a discovered service gets the snapshot and the "vanished" event; with discovered
        // false the state stays as it was constructed.
        state.publish(published());
        state.events().add({0, kNoon, kGoneItem, "vanished", "gone", {}});
    }
}

HttpResponse FakeService::request(const std::string& method, const std::string& target,
                                  std::vector<std::pair<std::string, std::string>> headers,
                                  const std::string& body) {
    const auto mark = target.find('?');
    HttpRequest request{method, target.substr(0, mark), {}, std::move(headers), body, peer};
    if (mark != std::string::npos) {
        const std::string query = target.substr(mark + 1);
        // Only one pair is read, split at the first '='; anything after that, an '&' included,
        // stays in the value.
        request.query.emplace(query.substr(0, query.find('=')), query.substr(query.find('=') + 1));
    }
    return api.handle(request);
}

HttpResponse FakeService::get(const std::string& target, const std::string& host) {
    return request("GET", target, {{"Host", host}}, "");
}

HttpResponse FakeService::post(const std::string& target, const std::string& body,
                               std::vector<std::pair<std::string, std::string>> headers) {
    // Host is appended after the caller's headers and names the listen address, as get() does by
    // default.
    headers.emplace_back("Host", "127.0.0.1:8588");
    return request("POST", target, std::move(headers), body);
}

}  // namespace qvtest
