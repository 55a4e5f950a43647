/*
 * Runs the serve command from its options to a stop signal. The listen address, token, thresholds
 * and TLS files are checked first, each refusal printing a message and returning an exit code
 * before anything starts. It then opens the expert and builds the poller, API and HTTP server over
 * one ServiceState, binds, and starts the poller, health watch, clock-event listener and server
 * thread. It then waits for SIGINT or SIGTERM and stops them in turn: the server first, the poller
 * last.
 */
#include "corbel/serve/ServeCommand.h"

#include <cstdio>
#include <thread>

#include "corbel/serve/ClockEventListener.h"
#include "corbel/serve/DescriptorLimit.h"
#include "corbel/serve/ExpertClockSource.h"
#include "corbel/serve/HealthWatch.h"
#include "corbel/serve/HttpLimits.h"
#include "corbel/serve/HttpServer.h"
#include "corbel/serve/Poller.h"
#include "corbel/serve/StopSignals.h"
#include "corbel/serve/TlsContext.h"

namespace corbel {

namespace {

// Prints the message under the command's prefix and returns the code, bad usage unless another is
// given.
ExitCode refuse(const std::string& message, ExitCode code = ExitCode::kBadUsage) {
    std::fprintf(stderr, "corbel serve: %s\n", message.c_str());
    return code;
}

// The startup line's note on who may write: read-only wins over any token; otherwise it says where
// the token comes from.
std::string writesText(const ServeOptions& options, const AccessToken& token) {
    if (options.readOnly) {
        return "writes disabled (--read-only)";
    }
    switch (token.source()) {
        case AccessToken::Source::file:
            return "writes need the token of " + options.tokenFile;
        case AccessToken::Source::environment:
            return "writes need the token of CORBEL_SERVE_TOKEN";
        default:
            return "writes need the token " + token.value();
    }
}

}  // namespace

ExitCode runServe(const ServeOptions& options, const ExpertOpener& openExpert) {
    const auto listen = ListenAddress::parse(options.listen);
    if (!listen) {
        return refuse("--listen takes ADDR:PORT, e.g. 127.0.0.1:8588 or [::1]:8588, not '" +
                      options.listen + "'");
    }
    std::string failure;
    const auto token = AccessToken::load(options.tokenFile, failure);
    if (!token) {
        return refuse(failure);
    }
    // Loopback listening, a configured token or read-only lets the service start; writes open to
    // the network without any token are refused.
    if (!listen->isLoopback() && !token->configured() && !options.readOnly) {
        return refuse("listening on " + listen->text() +
                      ", which is not loopback, needs a token: --token-file FILE or the "
                      "environment variable CORBEL_SERVE_TOKEN (or --read-only)");
    }
    const ThresholdFile thresholds = ThresholdFile::of(options.thresholds);
    if (!thresholds.ok()) {
        // Every error but the last is printed here and refuse prints the last, so each appears
        // once with the prefix.
        for (std::size_t i = 0; i + 1 < thresholds.errors.size(); ++i) {
            std::fprintf(stderr, "corbel serve: %s\n", thresholds.errors[i].c_str());
        }
        return refuse(thresholds.errors.back());
    }
    std::unique_ptr<TlsContext> tls;
    // Giving either TLS file asks for TLS, and then both are needed; giving neither serves plain
    // HTTP.
    if (!options.tlsCertificate.empty() || !options.tlsKey.empty()) {
        if (options.tlsCertificate.empty() || options.tlsKey.empty()) {
            return refuse("TLS needs both --tls-cert FILE and --tls-key FILE");
        }
        tls = TlsContext::load(options.tlsCertificate, options.tlsKey, failure);
        if (!tls) {
            return refuse(failure);
        }
    }
    raiseDescriptorLimit(HttpLimits::kConnections + 256);
    // Before the expert's receive thread starts, which inherits the signal mask.
    StopSignals stopSignals;
    ExitCode failed = ExitCode::kNoExpert;
    IkxSysExpert2* expert = openExpert(failed);
    if (expert == nullptr) {
        return failed;
    }
    ServiceState state;
    ExpertClockSource source(*expert);
    // A refused time-out is only reported: the service goes on with the expert's own.
    if (!source.setExchangeTimeout(std::chrono::milliseconds(options.exchangeTimeout))) {
        std::fprintf(stderr, "corbel serve: the expert keeps its own exchange time-out\n");
    }
    // Only interval and rediscover are set here; readers and staleAfter keep PollTiming's
    // defaults.
    Poller poller(
        source, state,
        {std::chrono::seconds(options.interval), std::chrono::seconds(options.rediscover)});
    const ServiceSettings settings{*listen,
                                   options.readOnly,
                                   static_cast<long>(options.interval),
                                   static_cast<long>(options.rediscover),
                                   std::chrono::system_clock::now(),
                                   tls != nullptr};
    const Api api(settings, *token, state, poller, options.allowHosts);
    HttpServer server(api, state.counters(), tls.get());
    // A bind failure is a runtime failure rather than bad usage, hence kFailed.
    if (!server.bind(listen->host, listen->port, failure)) {
        return refuse(failure, ExitCode::kFailed);
    }
    std::fprintf(stderr, "corbel serve: listening on %s://%s, %s\n", tls ? "https" : "http",
                 listen->text().c_str(), writesText(options, *token).c_str());
    if (!tls && !options.readOnly && !listen->isLoopback()) {
        std::fprintf(stderr,
                     "corbel serve: warning: writes are enabled on %s without TLS: the token "
                     "then crosses the network in clear text (--tls-cert and --tls-key, or "
                     "--read-only)\n",
                     listen->text().c_str());
    }
    if (!options.readOnly) {
        for (const std::string& warning : token->warnings()) {
            std::fprintf(stderr, "corbel serve: warning: %s\n", warning.c_str());
        }
    }
    // A wildcard bind with no allowed names: the warning says that requests must still name the
    // server as the listen text.
    if ((listen->host == "0.0.0.0" || listen->host == "::") && options.allowHosts.empty()) {
        std::fprintf(stderr,
                     "corbel serve: requests must name the server as %s; give the names that "
                     "clients use with --allow-host\n",
                     listen->text().c_str());
    }
    HealthWatch health(state, thresholds.thresholds, std::chrono::seconds(options.interval));
    poller.start();
    health.start();
    // A change that a local clock reports is read at once, not at its next interval.
    ClockEventListener clockEvents(*expert,
                                   [&poller](const std::string& item) { poller.readNow(item); });
    clockEvents.start();
    // The server runs on its own thread so that this one can block in the signal wait.
    std::thread http([&server] { server.serve(); });
    const std::string received = stopSignals.wait();
    std::fprintf(stderr, "corbel serve: stopping (%s)\n", received.c_str());
    // The server closes every connection and answers the writes under way, which the
    // poller still carries out; then the poller stops.
    server.stop();
    http.join();
    // Health and clock events stop before the poller, which stops last.
    health.stop();
    clockEvents.stop();
    poller.stop();
    return ExitCode::kSuccess;
}

}  // namespace corbel
