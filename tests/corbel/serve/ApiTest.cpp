/*
 * Drives corbel's Api through FakeService, which holds a published state with two clocks, a writer
 * that records its calls and a settable peer address, and answers requests without a socket. The
 * tests fix each route's status and content type, the Host and Origin checks, and the JSON shapes
 * of clocks, history, events and write outcomes. They also cover token checks, per-address
 * throttling of wrong tokens, the Prometheus text output, and the options runServe refuses before
 * it opens anything. Every JSON error body carries an "error" word equal to Api::errorWord of its
 * status.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "corbel/serve/MetricsText.h"
#include "corbel/serve/ServeCommand.h"
#include "tests/corbel/serve/FakeService.h"

// The routes of corbel serve against a published state, without network or poller.

namespace {

using nlohmann::json;
using qvtest::FakeService;
using Headers = std::vector<std::pair<std::string, std::string>>;

// The settings route of the clock that answers; every write test posts here.
const std::string kSettings = "/api/v1/clocks/" + qvtest::kPtp4lItem + "/settings";
// The headers of a write that passes every check. Each refusal is built from it by replacing or
// removing one header with `with`.
const Headers kWrite = {{"Authorization", "Bearer secret"}, {"Content-Type", "application/json"}};

// Takes the headers by value and returns the edited copy, so kWrite itself never changes. An empty
// value removes the header outright, which is how the cases without Authorization are built.
Headers with(Headers headers, const std::string& name, const std::string& value) {
    std::erase_if(headers, [&name](const auto& header) { return header.first == name; });
    if (!value.empty()) {
        headers.emplace_back(name, value);
    }
    return headers;
}

// Returns "" when the body has no error word. A body that is not JSON makes json::parse throw,
// which fails the test.
std::string errorOf(const corbel::HttpResponse& response) {
    return json::parse(response.body).value("error", "");
}

TEST(ServeApi, AnswersEachRouteWithItsStatusAndContentType) {
    FakeService service;
    const struct {
        std::string path, host;
        int status;
        std::string contentType;
    } cases[] = {
        {"/api/v1/status", "127.0.0.1:8588", 200, "application/json; charset=utf-8"},
        {"/api/v1/clocks/02-11-22-ff-fe-33-44-55:1", "localhost", 200, "application/json"},
        {"/api/v1/clocks/02-11-22-FF-FE-00-00-01:1", "127.0.0.1", 404, "application/json"},
        {"/api/v1/events?since=x", "[::1]:8588", 400, "application/json"},
        {"/api/v1/clock", "ptp.example", 404, "application/json"},
        {"/metrics", "PTP.example:8588", 200, "text/plain; version=0.0.4; charset=utf-8"},
        {"/", "localhost:8588", 200, "text/html; charset=utf-8"},
        {"/assets/chart.min.js", "127.0.0.1", 200, "text/javascript; charset=utf-8"},
        {"/assets/missing.js", "127.0.0.1", 404, "application/json"},
        // A name another site resolves to this machine, another port, no Host at all.
        {"/api/v1/clocks", "evil.example", 403, "application/json"},
        {"/api/v1/clocks", "127.0.0.1:9999", 403, "application/json"},
        {"/api/v1/clocks", "", 403, "application/json"},
    };
    // Content types are compared by prefix, so trailing parameters still pass. Only JSON answers
    // are checked for an error word, and a 200 must have none.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path + " Host " + test.host);
        const auto response = service.get(test.path, test.host);
        EXPECT_EQ(response.status, test.status) << response.body;
        EXPECT_TRUE(response.contentType.starts_with(test.contentType)) << response.contentType;
        if (test.contentType.starts_with("application/json")) {
            EXPECT_EQ(errorOf(response),
                      test.status == 200 ? "" : corbel::Api::errorWord(test.status));
        }
    }
    // Built with false, the service answers 503 for clock data, while status still answers and
    // shows discovery as null.
    EXPECT_EQ(FakeService(false).get("/api/v1/clocks").status, 503);
    EXPECT_EQ(json::parse(FakeService(false).get("/api/v1/status").body)["discovery"], nullptr);
    const auto page = service.get("/");
    using Header = std::pair<std::string, std::string>;
    // The page's first header must limit its sources to its own origin.
    EXPECT_EQ(page.headers[0], Header("Content-Security-Policy", "default-src 'self'"));
    // Resizing to 65 keeps Host as the first header and pads with copies, so only the number of
    // headers triggers the 400.
    corbel::HttpRequest many{"GET", "/api/v1/status", {}, {{"Host", "127.0.0.1"}}, "", ""};
    many.headers.resize(65, {"X-A", "b"});
    EXPECT_EQ(service.api.handle(many).status, 400);
    // A method the route does not take gives 405 rather than 404.
    EXPECT_EQ(service.api.handle({"DELETE", "/api/v1/clocks", {}, {{"Host", "localhost"}}, "", ""})
                  .status,
              405);
}

TEST(ServeApi, ShowsClocksHistoryAndEventsInTheDocumentedShapes) {
    FakeService service;
    const json clocks = json::parse(service.get("/api/v1/clocks").body)["clocks"];
    ASSERT_EQ(clocks.size(), 2u);
    EXPECT_EQ(clocks[0]["values"].size(), 7u);  // the key values it has; not the item name
    // Each value carries its tag, its type name, the value itself and whether it may be written.
    EXPECT_EQ(clocks[0]["values"]["priority1"],
              json({{"tag", "0xE006000"}, {"type", "u32"}, {"value", 100}, {"settable", true}}));
    // The second clock is listed although it is not present, with its domain but a null transport.
    EXPECT_EQ(clocks[1]["present"], false);
    EXPECT_EQ(clocks[1]["domain"], 1);
    EXPECT_EQ(clocks[0]["transport"], "udp6");
    EXPECT_EQ(clocks[0]["interface"], "br0");
    EXPECT_EQ(clocks[1]["transport"], nullptr);

    // Unlike the list, the single-clock view includes itemName. A value the clock does not support
    // has a null value, an error text and the reason word from its management answer.
    const json clock = json::parse(service.get("/api/v1/clocks/" + qvtest::kPtp4lItem).body);
    EXPECT_EQ(clock["lastRead"], "2026-12-06T12:00:00.000Z");
    EXPECT_EQ(clock["values"]["itemName"]["value"], qvtest::kPtp4lItem);
    EXPECT_EQ(clock["values"]["time"]["value"], nullptr);
    EXPECT_EQ(clock["values"]["time"]["error"], "not supported by this clock");
    EXPECT_EQ(clock["values"]["time"]["reason"], "NOT_SUPPORTED");
    EXPECT_EQ(clock["values"]["portState"]["word"], "MASTER");

    const json history =
        json::parse(service.get("/api/v1/clocks/" + qvtest::kPtp4lItem + "/history").body);
    // Two samples one second apart. The newer one keeps its time and 't' (the same instant in
    // milliseconds since the Unix epoch) but has every value null.
    EXPECT_EQ(history["interval"], 1);
    EXPECT_EQ(history["samples"], json::parse(R"([
        {"time": "2026-12-06T11:59:59.000Z", "t": 1796558399000, "offsetFromMaster": -10.0,
         "meanPathDelay": 25.0, "portState": 6, "syncReceived": 40.0, "announceReceived": null},
        {"time": "2026-12-06T12:00:00.000Z", "t": 1796558400000, "offsetFromMaster": null,
         "meanPathDelay": null, "portState": null, "syncReceived": null,
         "announceReceived": null}])"));

    // Asking for events after 0 returns an event of kind vanished first. Asking after 1 returns
    // none, with last staying at 1.
    EXPECT_EQ(json::parse(service.get("/api/v1/events?since=0").body)["events"][0]["kind"],
              "vanished");
    EXPECT_EQ(json::parse(service.get("/api/v1/events?since=1").body),
              json({{"events", json::array()}, {"last", 1}}));
}

TEST(ServeApi, WritesOnlyWithTheTokenFromThisOriginAsJson) {
    FakeService service;
    const struct {
        std::string body;
        Headers headers;
        // 401 covers a token that is missing, wrong in case, longer, or sent without its scheme.
        // 403 covers a foreign, null, default-port or https origin. 400 covers a non-JSON type,
        // malformed JSON, an empty object, unknown or read-only names, a wrong type or range, and
        // two names that differ only in case.
        int status;
    } refusals[] = {
        {R"({"priority1": 60})", with(kWrite, "Authorization", ""), 401},
        {R"({"priority1": 60})", with(kWrite, "Authorization", "Bearer secreT"), 401},
        {R"({"priority1": 60})", with(kWrite, "Authorization", "Bearer secret2"), 401},
        {R"({"priority1": 60})", with(kWrite, "Authorization", "secret"), 401},
        {R"({"priority1": 60})", with(kWrite, "Origin", "http://evil.example"), 403},
        {R"({"priority1": 60})", with(kWrite, "Origin", "null"), 403},
        {R"({"priority1": 60})", with(kWrite, "Origin", "http://localhost"), 403},  // port 80
        {R"({"priority1": 60})", with(kWrite, "Origin", "https://127.0.0.1:8588"), 403},
        {R"({"priority1": 60})", with(kWrite, "Content-Type", "text/plain"), 400},
        {R"({"priority1": 60)", kWrite, 400},
        {R"({})", kWrite, 400},
        {R"({"priority7": 60})", kWrite, 400},
        {R"({"stepsRemoved": 1})", kWrite, 400},
        {R"({"priority1": "60"})", kWrite, 400},
        {R"({"priority1": -1})", kWrite, 400},
        {R"({"priority1": 1.5})", kWrite, 400},
        {R"({"slaveOnly": 1})", kWrite, 400},
        {R"({"time": "yesterday"})", kWrite, 400},
        {R"({"priority1": 1, "PRIORITY1": 2})", kWrite, 400},
    };
    int client = 0;  // each from an address of its own, which no throttle holds back
    for (const auto& test : refusals) {
        SCOPED_TRACE(test.body);
        // A fresh address per case keeps the wrong tokens of earlier cases from tripping the
        // throttle and turning a later answer into 429.
        service.peer = "192.0.2." + std::to_string(++client);
        const auto response = service.post(kSettings, test.body, test.headers);
        EXPECT_EQ(response.status, test.status) << response.body;
        EXPECT_EQ(errorOf(response), corbel::Api::errorWord(test.status));
    }
    // No refused request may reach the writer.
    EXPECT_TRUE(service.writer.calls.empty());
    service.peer = "192.0.2.100";
    // A query parameter is no token.
    EXPECT_EQ(
        service.post(kSettings + "?token=secret", "{}", with(kWrite, "Authorization", "")).status,
        401);
    // Built with (true, true), the service refuses even a correct write with 403.
    EXPECT_EQ(FakeService(true, true).post(kSettings, R"({"priority1": 60})", kWrite).status, 403);
    // An unknown clock gives 404 even when every header is valid.
    EXPECT_EQ(service.post("/api/v1/clocks/x/settings", R"({"priority1": 60})", kWrite).status,
              404);
    // An origin that names the served host and port exactly is accepted.
    EXPECT_EQ(service
                  .post(kSettings, R"({"priority1": 60})",
                        with(kWrite, "Origin", "http://127.0.0.1:8588"))
                  .status,
              200);
    // The scheme's name in any case, and more than one space before the token (RFC 6750).
    EXPECT_EQ(service
                  .post(kSettings, R"({"priority1": 60})",
                        with(kWrite, "Authorization", "bEARER  secret"))
                  .status,
              200);
    // Exactly the two accepted writes reached the writer, both for the same clock, and the first
    // asked for priority1 as the unsigned value 60.
    ASSERT_EQ(service.writer.calls, std::vector<std::string>(2, std::string(qvtest::kPtp4lItem)));
    EXPECT_EQ(std::get<std::uint32_t>(service.writer.asked.at(0).value), 60u);
}

TEST(ServeApi, AnswersWhatTheWriteDid) {
    using Result = corbel::WriteOutcome::Result;
    // Failure causes as a write may end: refused by the clock with a management error id, or never
    // answered.
    corbel::FailureCause notSupported = corbel::FailureCause::of(E_FAIL);
    notSupported.kind = kxQvFailureKind::refusedByClock;
    notSupported.managementErrorId = 6;  // NOT_SUPPORTED
    corbel::FailureCause noAnswer = corbel::FailureCause::of(E_FAIL);
    noAnswer.kind = kxQvFailureKind::noAnswer;
    const struct {
        corbel::WriteOutcome outcome;
        int status;
        // Statuses by result: written gives 200; rejected gives 422 with each validation sentence
        // and nothing sent; refused gives 502, naming the refused setting and splitting the others
        // into written and not sent; unknown gives 504, lists the unanswered setting as unknown
        // and advises reading it back.
        json expected;
    } cases[] = {
        {{Result::written, {}, {"priority1", "priority2"}, {}, "", {}, {}, {}},
         200,
         {{"written", {"priority1", "priority2"}},
          {"refused", nullptr},
          {"unknown", json::array()},
          {"notSent", json::array()}}},
        {{Result::rejected, {{"priority1", "Priority values must be ..."}}, {}, {}, "", {}, {}, {}},
         422,
         {{"error", "rejected"},
          {"message", "rejected by validation; nothing was sent"},
          {"sentences", {{"priority1", "Priority values must be ..."}}}}},
        {{Result::refused, {}, {"domainNumber"}, {"priority2"}, "priority1", notSupported, {}, {}},
         502,
         {{"error", "refused"},
          {"message", "priority1 refused: not supported by this clock"},
          {"written", {"domainNumber"}},
          {"refused",
           {{"name", "priority1"},
            {"error", "not supported by this clock"},
            {"reason", "NOT_SUPPORTED"}}},
          {"unknown", json::array()},
          {"notSent", {"priority2"}}}},
        {{Result::unknown, {}, {}, {"priority2"}, "", noAnswer, {}, {"priority1"}},
         504,
         {{"error", "unknown"},
          {"message",
           "priority1: no answer from the clock; the clock may have applied it: read it back (GET "
           "/api/v1/clocks/02-11-22-FF-FE-33-44-55:1) once the clock answers again"},
          {"written", json::array()},
          {"refused", nullptr},
          {"unknown", {"priority1"}},
          {"notSent", {"priority2"}}}},
    };
    // A fresh service per case keeps one case's outcome and writer calls out of the next.
    for (const auto& test : cases) {
        FakeService service;
        service.writer.outcome = test.outcome;
        const auto response = service.post(kSettings, R"({"priority1": 60})", kWrite);
        EXPECT_EQ(response.status, test.status);
        EXPECT_EQ(json::parse(response.body), test.expected);
    }
}

TEST(ServeApi, ServesMetricsInThePrometheusTextFormat) {
    FakeService service;
    // One counted failure and one counted response must appear among the service's own metrics.
    service.state.counters().countFailure(kxQvFailureKind::noAnswer);
    service.state.counters().countResponse(200);
    const std::string text = service.get("/metrics").body;
    // The answering clock's labels in the order the text writes them. substr drops the closing
    // brace so that one more label can be appended.
    const std::string labels =
        R"({item="02-11-22-FF-FE-33-44-55:1",clock_identity="02-11-22-FF-FE-33-44-55",domain="0",)"
        R"(transport="udp6"})";
    for (const std::string& line : std::vector<std::string>{
             "# TYPE ptp_offset_from_master_seconds gauge\n",
             "ptp_offset_from_master_seconds" + labels + " -1.2e-08\n",
             "ptp_port_state" + labels + " 6\n",
             "ptp_grandmaster_info" + labels.substr(0, labels.size() - 1) +
                 R"(,grandmaster_identity="02-11-22-FF-FE-33-44-55"} 1)" + "\n",
             "ptp_last_read_success" + labels + " 1\n",
             "ptp_gm_present" + labels + " 1\n",
             "# TYPE ptp_port_messages_received_total counter\nptp_port_messages_received_total" +
                 labels.substr(0, labels.size() - 1) + ",type=\"sync\"} 40\n",
             "corbel_discovery_duration_seconds 1.25\n",
             "corbel_clocks 1\n",
             "corbel_exchanges_failed_total{reason=\"no_answer\"} 1\n",
             "# TYPE corbel_http_requests_total counter\ncorbel_http_requests_total{code=\"200\"} "
             "1\n",
         }) {
        // Each expected line is searched for anywhere in the body, so the order of lines is not
        // checked, but the order of labels within a line is.
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // The vanished clock's old offset does not pass for a current one.
    EXPECT_EQ(text.find("9.9e-08"), std::string::npos);
}

}  // namespace

TEST(ServeStart, RefusesWhatCannotBeServedSafelyBeforeLoadingTheExpert) {
    ::unsetenv("CORBEL_SERVE_TOKEN");
    // The token variable is cleared first, so only tokenFile can supply a token.
    const struct {
        std::string listen, tokenFile;
        bool readOnly;
        // Refused with kBadUsage: a non-loopback address that allows writes without a token, a
        // missing port, an unclosed bracket, a port above 65535, and an unreadable token file. A
        // read-only non-loopback address gets past these checks.
        corbel::ExitCode code;
    } cases[] = {
        {"10.0.0.1:8588", "", false, corbel::ExitCode::kBadUsage},  // not loopback, no token
        {"0.0.0.0:8588", "", false, corbel::ExitCode::kBadUsage},
        {"127.0.0.1", "", false, corbel::ExitCode::kBadUsage},
        {"[::1:8588", "", false, corbel::ExitCode::kBadUsage},
        {"127.0.0.1:65536", "", false, corbel::ExitCode::kBadUsage},
        {"127.0.0.1:8588", "/nonexistent/token", false, corbel::ExitCode::kBadUsage},
        // Past the checks, it opens the expert, which fails here.
        {"10.0.0.1:8588", "", true, corbel::ExitCode::kNoExpert},
        {"[::1]:8588", "", false, corbel::ExitCode::kNoExpert},
    };
    // The factory given to runServe sets kNoExpert and returns null. A case that passes the option
    // checks reaches it and ends with kNoExpert; a refused case ends with kBadUsage first.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.listen + " " + test.tokenFile);
        corbel::ServeOptions options;
        options.listen = test.listen;
        options.tokenFile = test.tokenFile;
        options.readOnly = test.readOnly;
        EXPECT_EQ(corbel::runServe(options,
                                   [](corbel::ExitCode& failed) {
                                       failed = corbel::ExitCode::kNoExpert;
                                       return nullptr;
                                   }),
                  test.code);
    }
}

TEST(ServeApi, HoldsBackAnAddressThatTriesWrongTokens) {
    FakeService service;
    const auto wrong = with(kWrite, "Authorization", "Bearer guess");
    // kBurst wrong tokens in a row from the service's default peer are each answered 401.
    for (int i = 0; i < corbel::WrongTokenThrottle::kBurst; ++i) {
        EXPECT_EQ(service.post(kSettings, R"({"priority1": 60})", wrong).status, 401);
    }
    // Then even the right token waits, or the answer would tell a guess that was right.
    const auto held = service.post(kSettings, R"({"priority1": 60})", kWrite);
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(errorOf(held), "too-many-requests");
    // The hold applies per address: another peer with the right token is served at once.
    service.peer = "192.0.2.7";
    EXPECT_EQ(service.post(kSettings, R"({"priority1": 60})", kWrite).status, 200);

    // One more try for each second that passes; the table of addresses stays bounded.
    corbel::WrongTokenThrottle throttle;
    // The throttle is driven directly with explicit time points, so the test never waits in real
    // time.
    const auto start = corbel::WrongTokenThrottle::Clock::now();
    std::chrono::seconds wait{};
    for (int i = 0; i < corbel::WrongTokenThrottle::kBurst; ++i) {
        throttle.countWrong("a", start);
    }
    EXPECT_FALSE(throttle.allows("a", start, wait));
    // While an address is held, allows reports through `wait` how long until its next try, one
    // second here.
    EXPECT_EQ(wait, std::chrono::seconds(1));
    // After one kRefill period, the held address may try again.
    EXPECT_TRUE(throttle.allows("a", start + corbel::WrongTokenThrottle::kRefill, wait));
    // kAddresses + 1 distinct addresses are counted, one more than the bound. An address never
    // seen before is still allowed afterwards.
    for (std::size_t i = 0; i <= corbel::WrongTokenThrottle::kAddresses; ++i) {
        throttle.countWrong(std::to_string(i), start);
    }
    EXPECT_TRUE(throttle.allows("newcomer", start, wait));
}

TEST(ServeStart, WarnsOfAShortTokenAndATokenFileThatEveryoneMayRead) {
    // The token file lives in the test's temporary directory and is removed at the end.
    const std::string file = ::testing::TempDir() + "qv-serve-token";
    const struct {
        const char* token;
        mode_t mode;
        std::size_t warnings;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", 0600, 0},
        {"0123456789abcde", 0600, 1},
        {"0123456789abcdef", 0644, 1},
        {"x", 0604, 2},
    };
    // In the table, a token under 16 characters adds one warning and a mode that lets others read
    // the file adds another. "x" with 0604 gets both.
    for (const auto& test : cases) {
        // The file is rewritten for each case with a trailing newline. The 16-character token with
        // mode 0600 gets no warning, so the newline is not counted in the length.
        std::ofstream(file) << test.token << "\n";
        ::chmod(file.c_str(), test.mode);
        std::string failure;
        const auto token = corbel::AccessToken::load(file, failure);
        ASSERT_TRUE(token) << failure;
        EXPECT_EQ(token->warnings().size(), test.warnings) << test.token;
    }
    std::remove(file.c_str());
}

// A label value with a quote, a backslash and a line break stays one label of one line
// (the text format's escapes \", \\ and \n).
TEST(ServeMetrics, EscapesLabelValues) {
    // One clock whose item holds a quote, a backslash and a newline, with one value so that a
    // series is written for it.
    corbel::Snapshot snapshot;
    corbel::ClockStatus clock;
    clock.item = "a\"b\\c\nd";
    clock.clockIdentity = "e";
    clock.lastRead = std::chrono::system_clock::now();
    clock.values = {{kxQvPriority1, std::uint32_t{7}}};
    snapshot.clocks.push_back(clock);
    const std::string text = corbel::metricsText(snapshot, corbel::ServiceCounters());
    // The item must appear with the quote and backslash each escaped by a backslash and the
    // newline written as backslash-n.
    EXPECT_NE(text.find(R"(ptp_priority1{item="a\"b\\c\nd",clock_identity="e",)"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("c\nd"), std::string::npos);  // no raw line break inside a label
}
