/*
 * Answers the service's HTTP requests. handle refuses too many header fields and a Host that is
 * not allowed, splits the path into segments, and route picks the handler by segments and method.
 * Read handlers take a snapshot from the shared ServiceState, its health report or its event log,
 * and render JSON or metrics text. write runs a fixed chain of checks before SettingsWriter
 * reaches a clock. Every error is a JSON object with an "error" word from errorWord and a
 * "message" sentence.
 */
#include "corbel/serve/Api.h"

#include <charconv>

#include "corbel/serve/ApiJson.h"
#include "corbel/serve/EmbeddedAssets.h"
#include "corbel/serve/HealthText.h"
#include "corbel/serve/MetricsText.h"
#include "corbel/serve/SettingsBody.h"

namespace corbel {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

// The JSON is dumped on one line without indentation, non-ASCII text is kept as UTF-8, and the
// answer is marked no-store.
HttpResponse json(int status, const nlohmann::ordered_json& document) {
    // A clock's text that is not UTF-8 is shown with U+FFFD rather than failing the answer.
    return {status,
            kJson,
            document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            {{"Cache-Control", "no-store"}}};
}

std::vector<std::string> segmentsOf(const std::string& path) {
    std::vector<std::string> segments;
    // Starts after the leading '/': "/api/v1/clocks/" yields api, v1, clocks and an empty last
    // segment, which is then dropped. "//x" keeps an empty first segment, which no route matches.
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (!segments.empty() && segments.back().empty()) {
        segments.pop_back();  // "/" and a trailing slash
    }
    return segments;
}

bool isRead(const std::string& method) {
    // HEAD is served wherever GET is.
    return method == "GET" || method == "HEAD";
}

std::string namesOf(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

const char* const kNotReady = "no discovery has finished yet; try again in a moment";

}  // namespace

// hosts_ reads settings_.listen after the move, which relies on settings_ being declared before
// hosts_.
Api::Api(ServiceSettings settings, const AccessToken& token, ServiceState& state,
         SettingsWriter& writer, const std::vector<std::string>& allowHosts)
    : settings_(std::move(settings)),
      token_(token),
      state_(state),
      writer_(writer),
      hosts_(settings_.listen, allowHosts, settings_.secure) {}

const char* Api::errorWord(int status) {
    switch (status) {
        case 401:
            return "unauthorized";
        case 403:
            return "forbidden";
        case 404:
            return "not-found";
        case 405:
            return "method-not-allowed";
        case 413:
            return "too-large";
        case 422:
            return "rejected";
        case 429:
            return "too-many-requests";
        case 502:
            return "refused";
        case 503:
            return "not-ready";
        case 504:
            return "unknown";
        default:
            // Among other statuses, 500 and above give internal-error, and the rest, such as 400,
            // give bad-request.
            return status >= 500 ? "internal-error" : "bad-request";
    }
}

HttpResponse Api::error(int status, const std::string& message) {
    return json(status, {{"error", errorWord(status)}, {"message", message}});
}

HttpResponse Api::handle(const HttpRequest& request) const {
    // This is checked before any header is looked up or any route is chosen.
    if (request.headers.size() > kMaxHeaders) {
        return error(400, "a request may carry at most 64 header fields");
    }
    // Applies to every route, the page and its assets included.
    if (!hosts_.allowsHost(request.header("Host"))) {
        return error(403, "the Host header names no address of this server (see --allow-host)");
    }
    return route(request, segmentsOf(request.path));
}

HttpResponse Api::route(const HttpRequest& request,
                        const std::vector<std::string>& segments) const {
    // Runs answer only for the given method, with GET also admitting HEAD. Any other method gets a
    // 405 with an Allow header that names what is allowed.
    const auto only = [&request](const char* method, auto&& answer) {
        if (request.method == method ||
            (std::string_view(method) == "GET" && isRead(request.method))) {
            return answer();
        }
        HttpResponse refused = error(405, request.method + " is not allowed here, only " + method);
        refused.headers.emplace_back("Allow",
                                     std::string_view(method) == "GET" ? "GET, HEAD" : method);
        return refused;
    };
    const std::size_t count = segments.size();
    // Requiring three segments here keeps segments[2] within bounds in the later tests, since each
    // of them puts api first in its &&.
    const bool api = count >= 3 && segments[0] == "api" && segments[1] == "v1";
    if (count == 0) {
        return only("GET", [] { return asset("index.html"); });
    }
    if (count == 2 && segments[0] == "assets") {
        return only("GET", [&] { return asset(segments[1]); });
    }
    if (count == 1 && segments[0] == "metrics") {
        return only("GET", [this] { return metrics(); });
    }
    if (api && count == 3 && segments[2] == "status") {
        return only("GET", [this] { return status(); });
    }
    if (api && count == 3 && segments[2] == "health") {
        return only("GET", [&] { return health(request); });
    }
    if (api && count == 3 && segments[2] == "events") {
        return only("GET", [&] { return events(request); });
    }
    if (api && segments[2] == "clocks" && count == 3) {
        return only("GET", [this] { return clocks(); });
    }
    // Four segments read one clock, and five ending in history read its history. Other paths with
    // five segments fall through: GET /api/v1/clocks/X/settings reaches the POST route below and
    // gets a 405 with Allow: POST.
    if (api && segments[2] == "clocks" &&
        (count == 4 || (count == 5 && segments[4] == "history"))) {
        return only("GET", [&] { return clock(segments[3], count == 5 ? segments[4] : ""); });
    }
    if (api && segments[2] == "clocks" && count == 5 && segments[4] == "settings") {
        return only("POST", [&] { return write(request, segments[3]); });
    }
    return error(404, "no such route: " + request.path);
}

HttpResponse Api::status() const {
    const auto snapshot = state_.snapshot();
    // Stays JSON null until a discovery has finished.
    nlohmann::ordered_json discovery = nullptr;
    if (snapshot->discovery) {
        discovery = {{"time", isoTime(snapshot->discovery->time)},
                     {"durationSeconds", snapshot->discovery->durationSeconds},
                     {"clocks", snapshot->discovery->clocks}};
    }
    return json(200, {{"version", QV_VERSION},
                      {"listen", settings_.listen.text()},
                      {"writes", settings_.readOnly ? "read-only" : "token"},
                      {"interval", settings_.interval},
                      {"rediscover", settings_.rediscover},
                      {"discovery", std::move(discovery)},
                      {"started", isoTime(settings_.started)}});
}

HttpResponse Api::clocks() const {
    const auto snapshot = state_.snapshot();
    // Before the first discovery, an empty list would look like a network without clocks, so the
    // answer is 503 instead.
    if (!snapshot->discovery) {
        return error(503, kNotReady);
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ClockStatus& clock : snapshot->clocks) {
        list.push_back(clockJson(clock, false));
    }
    return json(200, {{"clocks", std::move(list)}});
}

// The clock of `item` in `snapshot`, or null with the answer that says why there is none.
const ClockStatus* Api::find(const Snapshot& snapshot, const std::string& item,
                             HttpResponse& missing) {
    // With no discovery yet the answer is 503, and with a finished discovery that lacks the item
    // it is 404, so a client can tell waiting apart from a wrong name.
    const ClockStatus* clock = snapshot.discovery ? snapshot.find(item) : nullptr;
    if (clock == nullptr) {
        missing = snapshot.discovery ? error(404, "no clock port " + item) : error(503, kNotReady);
    }
    return clock;
}

HttpResponse Api::clock(const std::string& item, const std::string& part) const {
    const auto snapshot = state_.snapshot();
    HttpResponse missing;
    const ClockStatus* clock = find(*snapshot, item, missing);
    if (clock == nullptr) {
        return missing;
    }
    // part is either empty or "history"; the history is also given the poll interval.
    return json(200,
                part.empty() ? clockJson(*clock, true) : historyJson(*clock, settings_.interval));
}

HttpResponse Api::health(const HttpRequest& request) const {
    std::optional<Verdict> worst;
    if (const auto given = request.query.find("worst"); given != request.query.end()) {
        // Accepts any verdict word in any case, unknown included.
        worst = parseVerdict(given->second);
        if (!worst) {
            return error(400, "worst takes a verdict: critical, warning, unknown or ok");
        }
    }
    const auto report = state_.health().report();
    // Null until a report exists.
    if (!report) {
        return error(503, "the health checks have not run yet; try again in a moment");
    }
    // Written by the health thread: here it is only copied out.
    return {200, kJson, report->body.answer(worst), {{"Cache-Control", "no-store"}}};
}

HttpResponse Api::events(const HttpRequest& request) const {
    std::uint64_t since = 0;
    if (const auto given = request.query.find("since"); given != request.query.end()) {
        const std::string& text = given->second;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), since);
        // An empty value, a sign, or trailing text such as "5a" is refused rather than read as 0
        // or 5.
        if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
            return error(400, "since takes the id of an event, a whole number from 0");
        }
    }
    std::uint64_t last = 0;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // after fills in last, which is sent back together with the list.
    for (const Event& event : state_.events().after(since, last)) {
        list.push_back(eventJson(event));
    }
    return json(200, {{"events", std::move(list)}, {"last", last}});
}

HttpResponse Api::write(const HttpRequest& request, const std::string& item) const {
    // The checks run in this order: read-only, Origin, throttle, token, Content-Type, body, clock.
    // Cheap refusals come first, and the token is compared only for peers that the throttle
    // allows.
    if (settings_.readOnly) {
        return error(403, "writes are disabled: the server runs with --read-only");
    }
    // Only a request that carries Origin is checked here; one without the header goes on to the
    // token check.
    if (const std::string origin = request.header("Origin");
        request.hasHeader("Origin") && !hosts_.allowsOrigin(origin)) {
        return error(403, "a write from another origin (" + origin + ") is refused");
    }
    const auto now = WrongTokenThrottle::Clock::now();
    std::chrono::seconds retryAfter{};
    // A throttled peer is refused before its token is compared, and Retry-After gives it the wait
    // in seconds.
    if (!wrongTokens_.allows(request.peer, now, retryAfter)) {
        HttpResponse refused = error(429, "too many wrong tokens from this address; try again in " +
                                              std::to_string(retryAfter.count()) + " s");
        refused.headers.emplace_back("Retry-After", std::to_string(retryAfter.count()));
        return refused;
    }
    if (!token_.matches(AccessToken::bearerOf(request.header("Authorization")))) {
        // Only wrong tokens are counted against the peer; a right token is not recorded here.
        wrongTokens_.countWrong(request.peer, now);
        HttpResponse refused =
            error(401, "a write needs the header \"Authorization: Bearer TOKEN\"");
        refused.headers.emplace_back("WWW-Authenticate", "Bearer");
        return refused;
    }
    // This is a prefix test, so "application/json; charset=utf-8" passes.
    if (!request.header("Content-Type").starts_with("application/json")) {
        return error(400, "a write's body must be JSON (Content-Type: application/json)");
    }
    const SettingsBody body = SettingsBody::parse(request.body);
    if (!body.error.empty()) {
        return error(400, body.error);
    }
    // The clock is looked up only after the body has parsed, on a fresh snapshot, and the writer
    // is given the clock's own item.
    const auto snapshot = state_.snapshot();
    HttpResponse missing;
    const ClockStatus* clock = find(*snapshot, item, missing);
    if (clock == nullptr) {
        return missing;
    }
    const WriteOutcome outcome = writer_.write(clock->item, body.settings);
    nlohmann::ordered_json answer = writeJson(outcome);
    // Each outcome has its own status: written 200, rejected 422, unknown 504, and any other
    // result 502.
    switch (outcome.result) {
        case WriteOutcome::Result::written:
            return json(200, answer);
        case WriteOutcome::Result::rejected: {
            // The fixed error word and message come first, and update then merges in the outcome's
            // fields.
            nlohmann::ordered_json rejected = {
                {"error", "rejected"}, {"message", "rejected by validation; nothing was sent"}};
            rejected.update(answer);
            return json(422, rejected);
        }
        case WriteOutcome::Result::unknown: {
            // The request may have been applied and only its answer lost: nobody may take
            // this for a refusal and write again blindly.
            nlohmann::ordered_json unknown = {
                {"error", "unknown"},
                {"message", namesOf(outcome.unknown) + ": " + outcome.refusal.words() +
                                "; the clock may have applied it: read it back (GET "
                                "/api/v1/clocks/" +
                                clock->item + ") once the clock answers again"}};
            unknown.update(answer);
            return json(504, unknown);
        }
        // Any other result is answered as a refusal with 502, naming the refused tag when there is
        // one and "the write" otherwise.
        default: {
            nlohmann::ordered_json refused = {
                {"error", "refused"},
                {"message", (outcome.refusedTag.empty() ? "the write" : outcome.refusedTag) +
                                " refused: " + outcome.refusal.words()}};
            refused.update(answer);
            return json(502, refused);
        }
    }
}

HttpResponse Api::metrics() const {
    // Uses the Prometheus text format 0.0.4: the snapshot and counter metrics come first, then the
    // health metrics.
    return {200,
            "text/plain; version=0.0.4; charset=utf-8",
            metricsText(*state_.snapshot(), state_.counters()) + healthMetrics(),
            {{"Cache-Control", "no-store"}}};
}

std::string Api::healthMetrics() const {
    const auto report = state_.health().report();
    // Before the first report, this is the text that healthMetricsText makes from no report.
    return report ? report->metrics : healthMetricsText(nullptr);
}

HttpResponse Api::asset(const std::string& name) {
    const EmbeddedAsset* found = findAsset(name);
    if (found == nullptr) {
        return error(404, "no such file: " + name);
    }
    // Assets may load only from this server (default-src 'self'), and no-cache makes clients
    // revalidate each time.
    return {200,
            assetContentType(name),
            std::string(found->bytes()),
            {{"Content-Security-Policy", "default-src 'self'"}, {"Cache-Control", "no-cache"}}};
}

}  // namespace corbel
