/*
 * Runs the corbel binary outside any test network, once for each row of a table, and checks the
 * result three ways. It checks the exit status, a text that must appear and, for some rows, a text
 * that must not appear. The rows group by exit code: usage and value errors end with 2, help,
 * version and tags end with 0, and a missing expert library ends with 5. The check command maps
 * both kinds of failure to 3.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestNetwork.h"

// corbel's answers to a command line that it refuses or that needs no clock: no network,
// no expert beyond loading it. Each row: what a user types, the exit code, a text that
// must be in the output (standard output and error together) and one that must not.

namespace {

// The rows that pass an expert library path that does not exist tell apart two kinds of fault.
// Errors found while reading the command line end with 2 (or 3 for check) before loading is tried.
// Faults that need the library end with 5, or with check's UNKNOWN.
TEST(CommandLine, SaysWhatIsWrongAndEndsWithTheDocumentedCode) {
    const std::string item = "02-11-22-FF-FE-33-44-55:1";
    // Every expected text is matched as a substring, so a row can give just the part of a message
    // that matters.
    const struct {
        std::string arguments;
        int exitStatus;
        // An empty notSaid means no text is forbidden; "--json frob" forbids "corbel:", so with
        // --json the error comes only as JSON.
        std::string said, notSaid;
    } cases[] = {
        {"frob", 2, "corbel: unknown command 'frob' (corbel --help shows the usage)", ""},
        {"", 2, "corbel: no command given", ""},
        {"--json frob", 2, R"({"error":"usage","message":"unknown command 'frob')", "corbel:"},
        {"--wait abc list", 2, "--wait: 'abc' is not a whole number of milliseconds", ""},
        {"list --bogus", 2, "unknown option '--bogus' (corbel list --help", ""},
        {"watch --interval 0", 2, "'0' is out of range: 0.1 to 86400 seconds", ""},
        {"set " + item + " time=1969-12-31T23:59:59Z", 2,
         "time takes a time from 1970-01-01T00:00:00Z to 8921556-12-07T10:44:15Z", ""},
        {"set " + item + " priority1=x", 2, "priority1 takes a whole number from 0 to", ""},
        {"set " + item + " stepsRemoved=1", 2, "stepsRemoved cannot be set", ""},
        {"set " + item + " priority1=1 priority1=2", 2, "priority1 is given twice", ""},
        {"show " + item + " priority7", 2, "'priority7' is neither an item name", ""},
        {"--interface no-such-if --expert /nonexistent/libqv1588.so list", 2,
         "--interface no-such-if: no such interface", ""},
        {"--version", 0, "corbel " QV_CORBEL_VERSION "\n", ""},
        {"--help", 0, "Exit codes:", ""},
        {"--help", 0, "man corbel", ""},
        {"set --help", 0, "in ascending tag order", "Exit codes"},
        {"list --help", 0, "--domains,--domain LIST", "Exit codes"},
        {"--domains 0-3,256 list", 2, "'256' is outside the domains 0 to 255", ""},
        {"show --domain 3-1", 2, "'3-1' is a range with its high end first", ""},
        {"list --transport udp4,ipx", 2, "'ipx' is not a transport (udp4, udp6, l2 or uds)", ""},
        {"watch --help", 0, "--interval S", "--all"},
        {"tags", 0, "*  priority1", ""},
        {"tags --json", 0, R"("priority1": {
    "tag": "0xE006000",
    "type": "u32",
    "settable": true
  })",
         ""},
        {"--expert /nonexistent/libqv1588.so version", 5, "corbel  " QV_CORBEL_VERSION, ""},
        {"--expert /nonexistent/libqv1588.so info", 5, "cannot load the expert library", ""},
        // Before the expert: 2, not 5.
        {"--expert /nonexistent/libqv1588.so serve --tls-cert /etc/hostname", 2,
         "TLS needs both --tls-cert FILE and --tls-key FILE", ""},
        {"--expert /nonexistent/libqv1588.so serve --tls-cert /nonexistent/c --tls-key k", 2,
         "cannot use --tls-cert /nonexistent/c", ""},
        {"--expert /nonexistent/libqv1588.so serve --thresholds /nonexistent/t.conf", 2,
         "corbel serve: cannot read /nonexistent/t.conf", ""},
        {"--expert /nonexistent/libqv1588.so serve --crit-offset 1us", 2,
         "warn-offset 100 µs is above crit-offset 1 µs", "expert"},
        // check: the monitoring-plugin convention, where anything that keeps it from judging
        // is unknown (3).
        {"check --warn-offset 5", 3, "--warn-offset: '5' is not a duration", ""},
        {"check --bogus", 3, "unknown option '--bogus'", ""},
        {"check --crit-offset 1us", 3, "warn-offset 100 µs is above crit-offset 1 µs", ""},
        {"check --thresholds /nonexistent/t.conf", 3, "cannot read /nonexistent/t.conf", ""},
        {"check frob", 3, "'frob' is not an item name", ""},
        {"--expert /nonexistent/libqv1588.so check", 3,
         "PTP UNKNOWN - the expert library cannot be started", ""},
        {"check --help", 0, "Exit codes follow the monitoring-plugin convention", "Exit codes:"},
    };
    for (const auto& test : cases) {
        // Tags every failure with the row's arguments, because one loop runs all the rows.
        SCOPED_TRACE(test.arguments);
        const auto result =
            qvtest::runCommand(std::string(QV_CORBEL_PROGRAM) + " " + test.arguments);
        EXPECT_EQ(result.exitStatus, test.exitStatus);
        EXPECT_NE(result.output.find(test.said), std::string::npos) << result.output;
        // This check is skipped for an empty text because find("") returns 0, not npos, so the
        // EXPECT_EQ would fail on every row.
        if (!test.notSaid.empty()) {
            EXPECT_EQ(result.output.find(test.notSaid), std::string::npos) << result.output;
        }
    }
}

}  // namespace
