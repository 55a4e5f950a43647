/*
 * Builds the command line with CLI11. Parser holds the app and a reference to the invocation's
 * options, and it adds each shared group of options both to the top level and to each command that
 * uses the group, so options may come before or after the command word. addCommands creates the
 * commands and their options and positional words, and returns a table that ties each CLI11
 * subcommand to its Command. parseCommandLine turns help, --version, parse errors, unknown words
 * and a missing command into invocation.finished with an exit code. Otherwise it sets
 * invocation.command.
 */
#include "corbel/cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "corbel/ExpertSession.h"
#include "corbel/cli/Output.h"
#include "platform/DiscoveryDomains.h"
#include "platform/DiscoveryTransports.h"
#include "platform/UdsPaths.h"
#include "platform/UnicastTargets.h"

namespace corbel {

namespace {

const char* const kDescription =
    "corbel: finds the IEEE 1588 (PTP) clocks of the network through the qv-1588 expert, "
    "shows their settings and changes them.";

// This text is shown in the main help only, because addCommands clears the footer of every
// command.
const char* const kFooter = R"(Exit codes:
  0  success
  1  nothing found: no clock answered, or none answers to the item name
  2  bad usage: unknown command, option or tag, or a value that does not parse
  3  rejected: the expert's validation refused a value (its sentences are shown)
  4  failed: a clock refused a request or did not answer, or discovery failed
  5  the expert library cannot be loaded or started (binding the PTP ports needs root)

"corbel COMMAND --help" shows a command's options; "man corbel" tells the whole story.
Bash completes commands, options and tag names once the package is installed.)";

const char* const kSetFooter =
    R"(What happens: the expert validates the new values first, and nothing is sent when it
rejects one (exit code 3, its sentences are shown). Then it writes them to the clock, one
request per tag in ascending tag order (the order of "corbel tags"), and stops at the
first one that the clock refuses or does not answer: the tags before it stay written, the
ones after it are not sent, and corbel names all three (exit code 4).)";

// The raw string needs the ~ delimiter because the text contains )" after "(not supported by this
// clock)", which would end a plain R"( literal.
const char* const kShowFooter =
    R"~(Each ITEM's tags are read from the clock one dataset at a time. A dataset the clock does
not support (ptp4l: the time and the UTC properties) shows "(not supported by this clock)"
and the command still succeeds, unless a TAG of it was named. * marks the tags that
"corbel set" changes. linuxptp's values follow under a heading per group; a group the clock
gave none of, all for one reason, is that one line ("port statistics: not known to this
clock"); --json lists every tag. With no ITEM: every clock that answers, a row each.)~";

const char* const kWatchFooter =
    R"(Discovers once, then reads every clock each interval. On a terminal: a live table, redrawn
in place, with the changes since the last sample. Elsewhere (a pipe, a file, --json): one
line, or one JSON object, per clock and sample, for a log or a plot. Discovers again every
ten samples (every ten seconds at most) to notice clocks that appear; a clock that stops
answering shows so. Ctrl-C ends it with exit code 0.)";

// A number option's check: the text must be a number (a whole one when `whole`) within
// `low` to `high`, or the message says which of these it is not.
CLI::Validator numberCheck(const std::string& unit, double low, double high, bool whole) {
    // The text must be a number from start to end: "", "10ms" and "+5" fail, since from_chars
    // takes no leading plus, while "1e3" passes and counts as whole. The whole-number test comes
    // before the range test, so "1.5" for milliseconds is reported as not a whole number. The
    // range is inclusive, and the message writes it with %g, for example "0 to 65535
    // milliseconds". An empty result means the value is valid.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool number = !text.empty() && parsed.ec == std::errc() &&
                                parsed.ptr == text.data() + text.size();
            if (!number || (whole && value != static_cast<double>(static_cast<long long>(value)))) {
                return "'" + text + "' is not " + (whole ? "a whole number" : "a number") + " of " +
                       unit;
            }
            if (value < low || value > high) {
                char range[64];
                std::snprintf(range, sizeof range, "%g to %g", low, high);
                return "'" + text + "' is out of range: " + range + " " + unit;
            }
            return {};
        },
        "", "number");
}

// The check of --domains and --transport: the expert's own parse, so that a run never
// starts with a list that the expert would refuse.
template <typename Setting>
CLI::Validator settingCheck(const char* name) {
    // The expert's own parser fills error. An empty error accepts the text, and the parsed result
    // is thrown away. Setting must provide a static parse(text, error).
    return CLI::Validator(
        [](std::string& text) {
            std::string error;
            Setting::parse(text, error);
            return error;
        },
        "", name);
}

// Adds each option to the top level and to every command it applies to, so that it may
// stand before or after the command word, and each command's help lists its own.
class Parser {
  public:
    // options_ refers into invocation, so CLI11 writes the parsed values there during app.parse,
    // and the Parser must not outlive the invocation.
    explicit Parser(Invocation& invocation)
        : app_(kDescription, "corbel"), options_(invocation.options) {}

    CLI::App& app() { return app_; }

    void expert(CLI::App* app) {
        app->add_option(
               "--expert", options_.expertPath,
               "the expert library to load (default: " + ExpertSession::defaultLibraryPaths() + ")")
            ->type_name("PATH");
    }
    // Only the flag is added here. Because asksForJson scans argv directly, a parse error is still
    // reported as JSON.
    void json(CLI::App* app) {
        app->add_flag("--json", options_.json, "print JSON; errors go to standard error");
    }
    void verbose(CLI::App* app) {
        app->add_flag("--verbose", options_.verbose,
                      "the expert's trace on standard error, and internal numbers in errors");
    }
    // network() also adds --verbose, so every command that takes network options also takes
    // --verbose.
    void network(CLI::App* app) {
        app->add_option("--wait", options_.waitMilliseconds,
                        "milliseconds that discovery waits for answers (default 1000)")
            ->type_name("MS")
            ->check(numberCheck("milliseconds", 0, 65535, true));
        // allow_extra_args(false) makes each --interface take one word, so a following word such
        // as an item name is not swallowed. The option is repeated to give more names.
        app->add_option("--interface", options_.interfaces,
                        "the network interface to use (a name, or its index), repeatable; "
                        "\"all\" for every one (default: the stored setting, else the "
                        "system's default)")
            ->type_name("NAME")
            ->allow_extra_args(false);
        // One option under two names: "--domain 24" asks domain 24, as "--domains 24" does.
        app->add_option("--domains,--domain", options_.domains,
                        "the PTP domains to ask: numbers and ranges (0-3,24,127) or \"all\" "
                        "(default: the stored setting, else 0-3)")
            ->type_name("LIST")
            ->check(settingCheck<qv::dsc::osdep::DiscoveryDomains>("domains"));
        app->add_option(
               "--transport", options_.transports,
               "the transports to use: udp4, udp6, l2, uds, or a list (udp4,udp6) (default: "
               "the stored setting, else udp4)")
            ->type_name("LIST")
            ->check(settingCheck<qv::dsc::osdep::DiscoveryTransports>("transports"));
        app->add_option("--uds", options_.udsPaths,
                        "a local ptp4l's UNIX socket path, repeatable; chooses the transport "
                        "uds for this run (default paths: the stored setting, else " +
                            std::string(qv::dsc::osdep::UdsPaths::kDefault) + ")")
            ->type_name("PATH")
            ->allow_extra_args(false)
            ->check(settingCheck<qv::dsc::osdep::UdsPaths>("udsPaths"));
        app->add_option("--unicast", options_.unicast,
                        "addresses (IPv4 or IPv6, ADDR[,ADDR...]) that discovery also asks "
                        "directly, where multicast does not reach; repeatable (default: the "
                        "stored setting, else none)")
            ->type_name("ADDR")
            ->allow_extra_args(false)
            ->check(settingCheck<qv::dsc::osdep::UnicastTargets>("unicast"));
        verbose(app);
    }
    void all(CLI::App* app) {
        app->add_flag("--all", options_.all,
                      "also the host's constant base properties (itemName, tag1001000, ...)");
    }

    // The interval may be a fraction from 0.1 s to one day. The count must be a whole number from
    // 1 to 1e9.
    void sampling(CLI::App* app) {
        app->add_option("--interval", options_.intervalSeconds,
                        "seconds between samples (default 1)")
            ->type_name("S")
            ->check(numberCheck("seconds", 0.1, 86400, false));
        app->add_option("--count", options_.count, "end after N samples (default: Ctrl-C)")
            ->type_name("N")
            ->check(numberCheck("samples", 1, 1e9, true));
    }

  private:
    CLI::App app_;
    Options& options_;
};

// Ties a Command to its CLI11 subcommand. The pointer is compared to find out which command was
// parsed.
struct CommandSpec {
    Command command;
    CLI::App* app;
};

const char* const kCheckFooter =
    R"(Judges every clock that answers (or the ITEMs named) and, without ITEMs, every domain:
one grandmaster that every clock follows, its clock class, parent links, UTC offset and leap
flags. Prints a monitoring plugin's status line with performance data, then a line per
check that is not ok (every check with --verbose, which leaves the expert's trace off here).
TIME is a number and its unit: ns, us, ms or s.
Exit codes follow the monitoring-plugin convention, not corbel's: 0 ok, 1 warning,
2 critical, 3 unknown (also for bad usage and an expert that cannot be loaded).)";

#ifdef QV_CORBEL_SERVE
// corbel serve's own options.
void serveOptions(CLI::App* serve, ServeOptions& options) {
    // capture_default_str shows the field's current value as the default in the help, so
    // ServeOptions' initial values are what the help prints.
    serve->add_option("--listen", options.listen, "address and port to listen on")
        ->type_name("ADDR:PORT")
        ->capture_default_str();
    // Whole seconds from 1 to 3600. A fraction or 0 is refused with numberCheck's message.
    serve->add_option("--interval", options.interval, "seconds between two reads of every clock")
        ->type_name("S")
        ->check(numberCheck("seconds", 1, 3600, true))
        ->capture_default_str();
    serve->add_option("--rediscover", options.rediscover, "seconds between two discoveries")
        ->type_name("S")
        ->check(numberCheck("seconds", 1, 86400, true))
        ->capture_default_str();
    serve
        ->add_option("--exchange-timeout", options.exchangeTimeout,
                     "milliseconds to wait for a clock's answer to each request")
        ->type_name("MS")
        ->check(numberCheck("milliseconds", 1, 65535, true))
        ->capture_default_str();
    // The flag itself only sets readOnly; what a write then gets is decided by the server that
    // reads it.
    serve->add_flag("--read-only", options.readOnly, "refuse every write");
    serve
        ->add_option("--token-file", options.tokenFile,
                     "the token that writes need, on the file's first line (else "
                     "CORBEL_SERVE_TOKEN, else one is made and printed at start)")
        ->type_name("FILE");
    serve
        ->add_option("--allow-host", options.allowHosts,
                     "a further name that requests may give as Host (repeatable)")
        ->type_name("NAME")
        ->allow_extra_args(false);
    serve
        ->add_option("--tls-cert", options.tlsCertificate,
                     "serve HTTPS with this certificate chain (PEM; needs --tls-key)")
        ->type_name("FILE");
    serve->add_option("--tls-key", options.tlsKey, "the private key of --tls-cert (PEM)")
        ->type_name("FILE");
    // serve takes the same threshold options as check, stored in its own ServeOptions.
    addCheckOptions(*serve, options.thresholds);
}

const char* const kServeFooter =
    R"(Runs until SIGTERM or Ctrl-C. Reads every clock each interval, each on its own (a silent
clock delays no other), and keeps the last hour of each; HTTP requests read what it published: GET /api/v1/status, /api/v1/clocks,
/api/v1/clocks/ITEM, /api/v1/clocks/ITEM/history, /api/v1/health (the checks of corbel
check, judged every interval), /api/v1/events?since=ID, /metrics (for Prometheus), / (the
explorer page); POST /api/v1/clocks/ITEM/settings with the header
"Authorization: Bearer TOKEN" writes. Requests must name the server in their Host header.)";
#endif

// Each command gets only the option groups it lists. tags gets --json but neither --expert nor the
// network options, and only info and the network commands get --verbose.
std::vector<CommandSpec> addCommands(Parser& parser, Invocation& invocation) {
    std::vector<std::string>& arguments = invocation.arguments;
    CLI::App& app = parser.app();
    const auto add = [&](const char* name, const std::string& description) {
        CLI::App* command = app.add_subcommand(name, description);
        command->footer("");  // the exit codes stand in the main help only
        // Putting every command in the "Commands" group lists them under one heading in the main
        // help.
        command->group("Commands");
        return command;
    };
    auto* info = add("info", "the expert library: name, version, identifier, file");
    auto* version = add("version", "the versions of corbel and of the expert library");
    auto* list = add("list", "the clock ports that answer, with their PTP domains");
    auto* items = add("items", "every clock port's addresses, product, user description, profile");
    auto* tags = add("tags", "the tags corbel knows: name, number, type, whether settable");
    auto* show = add("show", "a clock port's settings; no ITEM: one table of every clock");
    show->footer(kShowFooter);
    auto* set = add("set", "writes new values to a clock port, in ascending tag order");
    set->footer(kSetFooter);
    auto* watch = add("watch", "port state, offset, delay and grandmaster, sampled");
    watch->footer(kWatchFooter);
    auto* check = add("check", "health verdicts of every clock and domain, as a monitoring plugin");
    check->footer(kCheckFooter);
    for (CLI::App* command : {info, version, list, items, show, set, watch, check}) {
        parser.expert(command);
    }
    for (CLI::App* command : {info, version, list, items, tags, show, set, watch, check}) {
        parser.json(command);
    }
    // info takes no network options, so it gets --verbose here. version and tags have no
    // --verbose.
    parser.verbose(info);
    for (CLI::App* command : {list, items, show, set, watch, check}) {
        parser.network(command);
    }
    addCheckOptions(*check, invocation.check);
    parser.all(show);
    parser.sampling(watch);
    // show, set, watch and check all collect their positional words into the same
    // invocation.arguments. require_subcommand(0, 1) allows only one command per run, so the
    // vector never mixes the words of two commands.
    show->add_option("ITEM", arguments,
                     "item names (02-11-22-FF-FE-33-44-55:1), then tag names (priority1) or "
                     "numbers (0xE006000); no tag: every tag")
        ->type_name("[TAG]");
    set->add_option("ITEM", arguments,
                    "the item name, then NAME=VALUE: integers, doubles, true/false/1/0, "
                    "text, UTC times as 2026-12-06T20:15:00Z")
        ->type_name("NAME=VALUE")
        ->required();
    watch->add_option("ITEM", arguments, "the item names to watch (default: every clock)")
        ->type_name("");
    check->add_option("ITEM", arguments, "the item names to check (default: every clock)")
        ->type_name("");
    std::vector<CommandSpec> commands = {
        {Command::info, info},   {Command::version, version}, {Command::list, list},
        {Command::items, items}, {Command::tags, tags},       {Command::show, show},
        {Command::set, set},     {Command::watch, watch},     {Command::check, check}};
#ifdef QV_CORBEL_SERVE
    // serve exists only in builds that define QV_CORBEL_SERVE. It is added after the other
    // commands, so it comes last in the help and in the table.
    auto* serve = add("serve", "the clocks as a live HTTP API, Prometheus metrics and a page");
    serve->footer(kServeFooter);
    parser.expert(serve);
    parser.network(serve);
    serveOptions(serve, invocation.serve);
    commands.push_back({Command::serve, serve});
#endif
    return commands;
}

// CLI11's words for an argument that no option takes, in ours.
std::string usageMessage(const CLI::ParseError& error) {
    // Rewrites CLI11's "not expected" errors in corbel's words. For example, "--foo" gives
    // "unknown option '--foo'" and "bar" gives "unexpected argument 'bar'". This depends on
    // CLI11's exact wording, and any other error passes through unchanged.
    const std::string text = error.what();
    for (const std::string_view prefix : {"The following argument was not expected: ",
                                          "The following arguments were not expected: "}) {
        if (text.starts_with(prefix)) {
            const std::string word = text.substr(prefix.size());
            return (word.starts_with("-") ? "unknown option '" : "unexpected argument '") + word +
                   "'";
        }
    }
    return text;
}

// argv is scanned before parsing so that a parse error can still be printed as JSON. Only the
// exact word "--json" counts, wherever it stands after the program name.
bool asksForJson(int argc, const char* const* argv) {
    return std::any_of(argv + 1, argv + argc,
                       [](const char* word) { return std::string_view(word) == "--json"; });
}

// Adds the help command to look at, such as "(corbel show --help shows the usage)", and always
// returns kBadUsage.
ExitCode reportUsage(const std::string& message, const std::string& helpCommand, bool json) {
    Output(json).error("usage", message + " (" + helpCommand + " shows the usage)");
    return ExitCode::kBadUsage;
}

}  // namespace

Invocation parseCommandLine(int argc, const char* const* argv) {
    Invocation invocation;
    Parser parser(invocation);
    CLI::App& app = parser.app();
    app.footer(kFooter);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Positionals", "Arguments");
    // Zero or one command is allowed. Zero lets --help and --version stand alone, and the case of
    // no command is reported at the end.
    app.require_subcommand(0, 1);
    bool version = false;
    app.add_flag("--version", version, "print corbel's version and end");
    parser.expert(&app);
    parser.json(&app);
    parser.network(&app);
    const auto commands = addCommands(parser, invocation);
    // Because of this, words that no option takes are collected rather than raised as errors. They
    // are checked after the parse.
    app.allow_extras();  // after the commands, which do not inherit it: see below
    const bool json = asksForJson(argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // app.exit prints the help of the level that asked for it, and the run ends with success.
        app.exit(help);
        invocation.finished = ExitCode::kSuccess;
        return invocation;
    } catch (const CLI::ParseError& error) {
        // Even on an error, the command that was reached is recorded, so invocation.command names
        // the command the error belongs to.
        const auto chosen = app.get_subcommands();
        for (const CommandSpec& candidate : commands) {
            if (!chosen.empty() && candidate.app == chosen.front()) {
                invocation.command = candidate.command;
            }
        }
        invocation.finished = reportUsage(
            usageMessage(error),
            chosen.empty() ? "corbel --help" : "corbel " + chosen.front()->get_name() + " --help",
            json);
        return invocation;
    }
    // --version is handled after parsing, so a bad option still fails first. When a command is
    // given as well, --version wins.
    if (version) {
        std::printf("corbel %s\n", QV_CORBEL_VERSION);
        invocation.finished = ExitCode::kSuccess;
        return invocation;
    }
    // Extras are allowed at the top level only to tell an unknown command from the rest.
    const std::vector<std::string> extras = app.remaining();
    // Only the first leftover word is reported. A leading '-' makes it an unknown option;
    // otherwise it is an unknown command, so "corbel shwo" gives "unknown command 'shwo'".
    if (!extras.empty()) {
        const std::string& word = extras.front();
        invocation.finished = reportUsage(word.starts_with("-") ? "unknown option '" + word + "'"
                                                                : "unknown command '" + word + "'",
                                          "corbel --help", json);
        return invocation;
    }
    // The first command that CLI11 marks as parsed becomes invocation.command.
    for (const CommandSpec& candidate : commands) {
        if (candidate.app->parsed()) {
            invocation.command = candidate.command;
            return invocation;
        }
    }
    // This is reached only when there are no leftover words, no --version, no help and no command.
    invocation.finished = reportUsage("no command given", "corbel --help", json);
    return invocation;
}

}  // namespace corbel
