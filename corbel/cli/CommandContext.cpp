/*
 * Gives each command its shared setup: options, output and the loaded expert. open() passes the
 * command-line choices (interfaces, domains, transports, socket paths, unicast targets, trace) as
 * process environment variables, and sets all of them before it creates the ExpertSession.
 * discover() runs discovery and keeps only the ports of the domains asked for. report,
 * reportReading and reportNothingFound turn a FailureCause or a reading into error messages and
 * exit codes through output_.
 */
#include "corbel/cli/CommandContext.h"

#include <algorithm>

#include "corbel/Discovery.h"
#include "corbel/ProcessEnvironment.h"
#include "corbel/TagCatalog.h"
#include "platform/DiscoveryDomains.h"
#include "platform/DiscoveryInterfaces.h"
#include "platform/DiscoveryTransports.h"
#include "platform/MulticastInterfaces.h"
#include "platform/UdsPaths.h"
#include "platform/UnicastTargets.h"

namespace corbel {

namespace {

using qv::dsc::osdep::DiscoveryInterfaces;
using qv::dsc::osdep::MulticastInterfaces;

// The separator goes only between words, and an empty list gives "".
std::string joined(const std::vector<std::string>& words, const char* separator) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

// The names of the interfaces that discovery may use.
std::vector<std::string> usableInterfaces() {
    std::vector<std::string> names;
    for (const auto& usable : MulticastInterfaces::list()) {
        names.push_back(usable.name);
    }
    return names;
}

}  // namespace

// session_ stays empty until open(). expert(), reader() and libraryPath() dereference it, so they
// need a successful open() first.
CommandContext::CommandContext(const Options& options)
    : options_(options), output_(options.json), wait_(options.waitMilliseconds) {}

// Every code that is not listed, kFailed among them, maps to "failed".
const char* CommandContext::errorKind(ExitCode code) {
    switch (code) {
        case ExitCode::kNothingFound:
            return "not-found";
        case ExitCode::kBadUsage:
            return "usage";
        case ExitCode::kRejected:
            return "rejected";
        case ExitCode::kNoExpert:
            return "no-expert";
        default:
            return "failed";
    }
}

// The expert takes the same setting and refuses a name that it does not find; checked here
// first, so that a typing error is bad usage that lists the names there are.
bool CommandContext::chooseInterfaces(ExitCode& failed) const {
    // With no --interface, the environment is left alone, so the stored setting or the system
    // default applies.
    const std::vector<std::string>& chosen = options_.interfaces;
    if (chosen.empty()) {
        return true;
    }
    // "all" anywhere in the list overrides the names. For example, --interface eth0 --interface
    // all gives "all", while eth0 and eth1 give "eth0,eth1".
    const std::string setting = std::ranges::find(chosen, DiscoveryInterfaces::kAll) != chosen.end()
                                    ? std::string(DiscoveryInterfaces::kAll)
                                    : joined(chosen, ",");
    std::string unknown;
    // An empty choice counts as failure, and it leaves the name that was not found in unknown. The
    // "all" setting skips this check.
    if (setting != DiscoveryInterfaces::kAll &&
        DiscoveryInterfaces::choose(setting, MulticastInterfaces::list(), unknown).empty()) {
        const auto usable = usableInterfaces();
        output_.error("usage", "--interface " + unknown +
                                   ": no such interface that is up with IPv4 and multicast "
                                   "(there are: " +
                                   (usable.empty() ? "none" : joined(usable, ", ")) + ")");
        failed = ExitCode::kBadUsage;
        return false;
    }
    // The variable is written only after the names have passed, so a typing error never reaches
    // the expert.
    ProcessEnvironment::set(DiscoveryInterfaces::kVariable, setting);
    return true;
}

// --transport for this run, and --uds adds the local sockets to it (alone without it).
void CommandContext::chooseTransports() const {
    // With --uds, "uds" is added to the transports. --uds alone gives "uds", and --transport udp4
    // with --uds gives "udp4,uds". With neither option, the stored transport setting stands.
    std::optional<std::string> transports = options_.transports;
    if (!options_.udsPaths.empty()) {
        ProcessEnvironment::set(qv::dsc::osdep::UdsPaths::kVariable,
                                joined(options_.udsPaths, ","));
        transports = transports ? *transports + ",uds" : std::string("uds");
    }
    if (transports) {
        ProcessEnvironment::set(qv::dsc::osdep::DiscoveryTransports::kVariable, *transports);
    }
    // Unicast targets are set whether or not --transport or --uds was given.
    if (!options_.unicast.empty()) {
        ProcessEnvironment::set(qv::dsc::osdep::UnicastTargets::kVariable,
                                joined(options_.unicast, ","));
    }
}

// The interfaces are checked first, so a bad name fails as bad usage before anything is loaded.
// When network is false, all the network variables and initialize() are skipped, which leaves only
// the trace choice and the load itself.
bool CommandContext::open(bool network, ExitCode& failed) {
    if (network && !chooseInterfaces(failed)) {
        return false;
    }
    if (network && options_.domains) {
        ProcessEnvironment::set(qv::dsc::osdep::DiscoveryDomains::kVariable, *options_.domains);
    }
    if (network) {
        chooseTransports();
    }
    if (options_.verbose) {
        // --verbose switches the expert's trace to standard error through the environment, so this
        // must happen before the session is created.
        ProcessEnvironment::set("QV_TRACE", "stderr");
    }
    session_ = std::make_unique<ExpertSession>(options_.expertPath);
    if (!session_->isReady()) {
        output_.error("no-expert", session_->failure());
    } else if (network && !session_->initialize()) {
        // The failure is read from the expert that was just made, before any other call can
        // overwrite it.
        const FailureCause cause = FailureCause::last(expert(), E_FAIL);
        // The expert names the call that failed; only a refused bind is about privileges.
        const bool bind = cause.description.find("bind to UDP port") != std::string::npos;
        output_.error(
            "no-expert",
            session_->failure() + (cause.description.empty() ? "" : ": " + cause.description) +
                (bind ? " (UDP ports 319 and 320 need root or CAP_NET_BIND_SERVICE)" : ""));
    } else {
        return true;
    }
    // Both failure branches, a library that cannot load and a network side that cannot start, end
    // here with kNoExpert.
    failed = ExitCode::kNoExpert;
    return false;
}

// The exit code comes from the cause's result and kind. The message has the form "what: words
// (reason) [internals]". The reason goes into both the message and the JSON details, and the
// internals appear only under --verbose.
ExitCode CommandContext::report(const std::string& what, const FailureCause& cause,
                                nlohmann::ordered_json details) const {
    const ExitCode code = exitCodeOf(cause.result, cause.kind);
    std::string message = what + ": " + cause.words();
    if (const std::string reason = cause.reason(); !reason.empty()) {
        message += " (" + reason + ")";
        details["reason"] = reason;
    }
    if (options_.verbose) {
        message += " [" + cause.internals() + "]";
        details["internal"] = cause.internals();
    }
    output_.error(errorKind(code), message, details);
    return code;
}

// An item that is not found gets its own not-found message and kNothingFound. Any other lookup
// failure goes through report(). Otherwise the reading's outcome decides, and a success reports
// nothing.
ExitCode CommandContext::reportReading(const ItemReading& reading, bool tagsNamed) const {
    if (reading.lookupFailure && reading.lookupFailure->result == CORBEL_E_ITEM_NOT_FOUND) {
        output_.error("not-found",
                      "no clock answers to the item name " + reading.item +
                          " (corbel list shows the clocks that answer)",
                      {{"item", reading.item}});
        return ExitCode::kNothingFound;
    }
    if (reading.lookupFailure) {
        return report(reading.item + ": cannot look it up", *reading.lookupFailure,
                      {{"item", reading.item}});
    }
    const ExitCode outcome = reading.outcome(tagsNamed);
    if (outcome == ExitCode::kSuccess) {
        return outcome;
    }
    // One line per reason, naming the tags it kept from being read.
    std::vector<std::pair<const FailureCause*, std::vector<std::string>>> reasons;
    // Unread tags are grouped by the identical words of their causes. For example, A and B
    // unsupported and C timed out give two lines, "cannot read A, B" and "cannot read C". The
    // lines follow the order in which each reason first appears, and the pointers stay valid
    // because reading is const for the whole call.
    for (const auto& [tag, cause] : reading.unread) {
        const auto same = std::ranges::find_if(
            reasons, [&](const auto& entry) { return entry.first->words() == cause.words(); });
        (same != reasons.end() ? same->second
                               : reasons.emplace_back(&cause, std::vector<std::string>{}).second)
            .push_back(tagName(tag));
    }
    // The exit codes of the individual lines are ignored, and the reading's outcome is returned.
    for (const auto& [cause, names] : reasons) {
        report(reading.item + ": cannot read " + joined(names, ", "), *cause,
               {{"item", reading.item}});
    }
    return outcome;
}

// A cause of kind none means discovery ran but no clock answered. The hint about interfaces
// appears only when the user chose none and the machine has more than one usable interface.
ExitCode CommandContext::reportNothingFound(const FailureCause& cause) const {
    if (cause.kind != kxQvFailureKind::none) {
        return report("discovery failed", cause);
    }
    std::string message = "no PTP clock answered in " + DiscoveryWait::domainsInWords();
    const auto interfaces = usableInterfaces();
    if (options_.interfaces.empty() && interfaces.size() > 1) {
        message += "; this machine has " + std::to_string(interfaces.size()) +
                   " multicast interfaces (" + joined(interfaces, ", ") +
                   "): choose with --interface NAME, or --interface all";
    }
    output_.error("not-found", message);
    return ExitCode::kNothingFound;
}

// Discovery runs once, then each item's domain is read with a separate request to that clock.
std::vector<ClockPort> CommandContext::discover(const std::string& purpose,
                                                ExitCode& failed) const {
    announce(purpose);
    const Discovery discovery = Discovery::run(expert());
    if (discovery.items.empty()) {
        failed = reportNothingFound(discovery.failure);
        return {};
    }
    // A clock known before this run's discovery may be of another domain: only the asked
    // domains count.
    const std::vector<std::uint8_t> asked = DiscoveryWait::domains();
    std::vector<ClockPort> ports;
    for (const std::string& item : discovery.items) {
        const ItemReading reading = reader().read(item, {kxQvDomainNumber});
        const auto found = reading.values.find(kxQvDomainNumber);
        const auto* domain =
            found == reading.values.end() ? nullptr : std::get_if<std::uint32_t>(&found->second);
        // When the domain cannot be read, the cause comes from the unread entry, else from the
        // lookup failure, else from a generic E_FAIL. failed is combined with it through worse()
        // rather than overwritten, and the port is still kept.
        if (domain == nullptr) {
            const auto unread = reading.unread.find(kxQvDomainNumber);
            failed = worse(failed,
                           report(item + ": cannot read its domain",
                                  unread != reading.unread.end()
                                      ? unread->second
                                      : reading.lookupFailure.value_or(FailureCause::of(E_FAIL))));
        }
        // A port is kept when its domain is unknown or is one of the domains asked for.
        if (domain == nullptr || std::ranges::find(asked, *domain) != asked.end()) {
            ports.push_back({item, domain != nullptr ? std::optional(*domain) : std::nullopt});
        }
    }
    // If every port was filtered out by domain, the result is reported as nothing found, even
    // though discovery itself succeeded.
    if (ports.empty()) {
        output_.error("not-found", "no PTP clock answered in " + DiscoveryWait::domainsInWords());
        failed = worse(failed, ExitCode::kNothingFound);
    }
    return ports;
}

}  // namespace corbel
