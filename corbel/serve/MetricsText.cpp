/*
 * Renders the snapshot and the service counters as Prometheus text, one string built by appending.
 * metricsText writes the per-clock families first, then the service's own metrics. Each family
 * opens with its HELP and TYPE lines even when no series follows. Every per-clock series carries
 * the labels from labelsOf. A clock whose presentAt(now) is false gives no series except
 * ptp_last_read_success and ptp_last_read_timestamp_seconds.
 */
#include "corbel/serve/MetricsText.h"

#include <charconv>
#include <functional>
#include <optional>

namespace corbel {

namespace {

// A label value with \, " and line ends escaped.
std::string escaped(const std::string& value) {
    std::string text;
    for (const char c : value) {
        // Each character is copied on its own, and only backslash, double quote and newline are
        // replaced; for example a"b becomes a\"b and a newline becomes the two characters \n.
        text += c == '\\' ? "\\\\" : c == '"' ? "\\\"" : c == '\n' ? "\\n" : std::string(1, c);
    }
    return text;
}

std::string number(double value) {
    char text[32];
    // to_chars without a format gives the shortest text that reads back as the same double, so 0.5
    // becomes "0.5"; 32 characters hold any such form.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// An absent domain or transport becomes an empty label value rather than a missing label, so every
// clock series has the same four label names.
std::string labelsOf(const ClockStatus& clock) {
    const auto domain = clock.domain();
    const auto* transport = clock.value<std::string>(kxQvTransport);
    return "item=\"" + escaped(clock.item) + "\",clock_identity=\"" + escaped(clock.clockIdentity) +
           "\",domain=\"" + (domain ? std::to_string(*domain) : std::string()) + "\",transport=\"" +
           (transport != nullptr ? escaped(*transport) : std::string()) + "\"";
}

// Writes only the two header lines; the caller appends the samples, if any, right after.
void family(std::string& text, const char* name, const char* type, const char* help) {
    text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// A number that a present clock's last read gave, in the metric's unit.
using Reading = std::function<std::optional<double>(const ClockStatus&)>;

// Builds a Reading that looks up `tag` as type T and divides by `perUnit`; for example 1500 read
// with perUnit 1e9 gives 1.5e-6. A bool reads as 0 or 1, and a missing value gives no sample.
template <typename T>
Reading tagValue(kxSysAttributeTagID tag, double perUnit = 1.0) {
    return [tag, perUnit](const ClockStatus& clock) -> std::optional<double> {
        const T* value = clock.value<T>(tag);
        return value != nullptr ? std::optional<double>(static_cast<double>(*value) / perUnit)
                                : std::nullopt;
    };
}

// One gauge family: its name and help, with the Reading that gets each clock's value.
struct ClockGauge {
    const char* name;
    const char* help;
    Reading reading;
};

// linuxptp's message types by their label, with the tags of their counts.
struct MessageType {
    const char* label;
    kxSysAttributeTagID received, sent;
};
// The order of this table is the order of the type series within each clock.
constexpr MessageType kMessageTypes[] = {
    {"sync", kxQvRxSync, kxQvTxSync},
    {"delay_req", kxQvRxDelayReq, kxQvTxDelayReq},
    {"pdelay_req", kxQvRxPdelayReq, kxQvTxPdelayReq},
    {"pdelay_resp", kxQvRxPdelayResp, kxQvTxPdelayResp},
    {"follow_up", kxQvRxFollowUp, kxQvTxFollowUp},
    {"delay_resp", kxQvRxDelayResp, kxQvTxDelayResp},
    {"pdelay_resp_follow_up", kxQvRxPdelayRespFollowUp, kxQvTxPdelayRespFollowUp},
    {"announce", kxQvRxAnnounce, kxQvTxAnnounce},
    {"signaling", kxQvRxSignaling, kxQvTxSignaling},
    {"management", kxQvRxManagement, kxQvTxManagement},
};

// `tag` points at either the received or the sent member of MessageType, so this one loop writes
// both counter families. A series is written only for a present clock with a total for that tag;
// the value is CounterTotal::total.
void counterFamily(std::string& text, const Snapshot& snapshot, WallTime now, const char* name,
                   const char* help, kxSysAttributeTagID MessageType::*tag) {
    family(text, name, "counter", help);
    for (const ClockStatus& clock : snapshot.clocks) {
        for (const MessageType& type : kMessageTypes) {
            const CounterTotal* total = clock.messageTotals.find(type.*tag);
            if (clock.presentAt(now) && total != nullptr) {
                text += std::string(name) + "{" + labelsOf(clock) + ",type=\"" + type.label +
                        "\"} " + std::to_string(total->total()) + "\n";
            }
        }
    }
}

void messageCounters(std::string& text, const Snapshot& snapshot, WallTime now) {
    counterFamily(text, snapshot, now, "ptp_port_messages_received_total",
                  "Messages the port received, by type (linuxptp's count, totalled across its "
                  "restarts).",
                  &MessageType::received);
    counterFamily(text, snapshot, now, "ptp_port_messages_sent_total",
                  "Messages the port sent, by type (linuxptp's count, totalled across its "
                  "restarts).",
                  &MessageType::sent);
}

void clockGauges(std::string& text, const Snapshot& snapshot, WallTime now) {
    // Each gauge is a separate family, written clock by clock, so all series of one name stay
    // together under their header.
    const ClockGauge gauges[] = {
        {"ptp_offset_from_master_seconds", "Offset from master (currentDS.offsetFromMaster).",
         tagValue<double>(kxQvOffsetFromMaster, 1e9)},
        {"ptp_mean_path_delay_seconds", "Mean path delay (currentDS.meanPathDelay).",
         tagValue<double>(kxQvMeanPathDelay, 1e9)},
        {"ptp_port_state", "Port state, the IEEE 1588 number (6 MASTER, 9 SLAVE, ...).",
         tagValue<std::int32_t>(kxQvPortState)},
        {"ptp_steps_removed", "Steps removed from the grandmaster.",
         tagValue<std::uint32_t>(kxQvStepsRemoved)},
        {"ptp_clock_class", "Clock class of the clock's own quality.",
         tagValue<std::uint32_t>(kxQvClockClass)},
        {"ptp_priority1", "priority1 of the clock.", tagValue<std::uint32_t>(kxQvPriority1)},
        {"ptp_priority2", "priority2 of the clock.", tagValue<std::uint32_t>(kxQvPriority2)},
        {"ptp_master_offset_seconds", "Offset from master as linuxptp's servo last saw it.",
         tagValue<double>(kxQvMasterOffset, 1e9)},
        {"ptp_gm_present", "1 when linuxptp sees a grandmaster.", tagValue<bool>(kxQvGmPresent)},
        {"ptp_as_capable", "1 when linuxptp finds the port capable of 802.1AS.",
         tagValue<bool>(kxQvAsCapable)},
    };
    for (const ClockGauge& gauge : gauges) {
        family(text, gauge.name, "gauge", gauge.help);
        for (const ClockStatus& clock : snapshot.clocks) {
            // The reading is not even looked at for a clock that is not present, so a stale value
            // is never written.
            const auto value = clock.presentAt(now) ? gauge.reading(clock) : std::nullopt;
            if (value) {
                text +=
                    std::string(gauge.name) + "{" + labelsOf(clock) + "} " + number(*value) + "\n";
            }
        }
    }
    messageCounters(text, snapshot, now);
    // An info-style gauge: its value is always 1, and the grandmaster's identity rides in a label.
    family(text, "ptp_grandmaster_info", "gauge", "The grandmaster the clock follows.");
    for (const ClockStatus& clock : snapshot.clocks) {
        const auto* master = clock.value<std::string>(kxQvGrandmasterIdentity);
        if (clock.presentAt(now) && master != nullptr) {
            text += "ptp_grandmaster_info{" + labelsOf(clock) + ",grandmaster_identity=\"" +
                    escaped(*master) + "\"} 1\n";
        }
    }
    family(text, "ptp_last_read_success", "gauge",
           "1 when the last read of the clock had an answer for every group it asked, and was "
           "recent enough.");
    // Unlike the other families, this one writes a series for every clock in the snapshot, present
    // or not: 0 when lastReadOkAt(now) is false.
    for (const ClockStatus& clock : snapshot.clocks) {
        text += "ptp_last_read_success{" + labelsOf(clock) + "} " +
                (clock.lastReadOkAt(now) ? "1" : "0") + "\n";
    }
    family(text, "ptp_last_read_timestamp_seconds", "gauge",
           "Unix time of the last successful read of the clock.");
    for (const ClockStatus& clock : snapshot.clocks) {
        // Written whenever a successful read ever happened, stale or not; milliseconds become
        // seconds, so 1234567 ms gives 1234.567.
        if (clock.lastReadSuccess) {
            text += "ptp_last_read_timestamp_seconds{" + labelsOf(clock) + "} " +
                    number(static_cast<double>(unixMilliseconds(*clock.lastReadSuccess)) / 1e3) +
                    "\n";
        }
    }
}

// Prometheus's histogram: cumulative buckets by upper bound, then the sum and the count.
void histogram(std::string& text, const char* name, const char* help,
               const DurationHistogram::Counts& counts) {
    family(text, name, "histogram", help);
    // The counts in atMost are taken as already cumulative, one per bound in kBounds; the +Inf
    // bucket and _count both take the total count.
    for (std::size_t i = 0; i < DurationHistogram::kBounds.size(); ++i) {
        text += std::string(name) + "_bucket{le=\"" + number(DurationHistogram::kBounds[i]) +
                "\"} " + std::to_string(counts.atMost[i]) + "\n";
    }
    text += std::string(name) + "_bucket{le=\"+Inf\"} " + std::to_string(counts.count) + "\n";
    text += std::string(name) + "_sum " + number(counts.sumSeconds) + "\n";
    text += std::string(name) + "_count " + std::to_string(counts.count) + "\n";
}

void serviceMetrics(std::string& text, const Snapshot& snapshot, const ServiceCounters& counters,
                    WallTime now) {
    family(text, "corbel_discovery_duration_seconds", "gauge",
           "How long the last discovery took, its wait for answers included.");
    // No sample until the first discovery has ended; the header is still written.
    if (snapshot.discovery) {
        text += "corbel_discovery_duration_seconds " + number(snapshot.discovery->durationSeconds) +
                "\n";
    }
    family(text, "corbel_poll_duration_seconds", "gauge",
           "How long the reads of the clocks due at one time took, for the last such round "
           "(clocks that stopped answering not counted).");
    // Absent until a round of reads has ended.
    if (snapshot.roundSeconds) {
        text += "corbel_poll_duration_seconds " + number(*snapshot.roundSeconds) + "\n";
    }
    histogram(text, "corbel_read_duration_seconds", "How long each read of one clock took.",
              counters.readTimes());
    std::size_t present = 0;
    // Counts the same presentAt(now) test that decides which clock series appear.
    for (const ClockStatus& clock : snapshot.clocks) {
        present += clock.presentAt(now) ? 1U : 0U;
    }
    family(text, "corbel_clocks", "gauge", "Clock ports that answered their last read.");
    text += "corbel_clocks " + std::to_string(present) + "\n";
    family(text, "corbel_exchanges_failed_total", "counter",
           "Management exchanges with clocks that failed, by reason.");
    const auto failures = counters.failures();
    // failures[i] is paired with kReasons[i] by index, so the two must stay in the same order.
    for (std::size_t i = 0; i < failures.size(); ++i) {
        text += std::string("corbel_exchanges_failed_total{reason=\"") +
                ServiceCounters::kReasons[i] + "\"} " + std::to_string(failures[i]) + "\n";
    }
    family(text, "corbel_http_requests_total", "counter", "HTTP requests answered, by status.");
    // One series for each status that responses() lists, in the order it gives them.
    for (const auto& [status, count] : counters.responses()) {
        text += "corbel_http_requests_total{code=\"" + std::to_string(status) + "\"} " +
                std::to_string(count) + "\n";
    }
}

}  // namespace

std::string metricsText(const Snapshot& snapshot, const ServiceCounters& counters, WallTime now) {
    std::string text;
    // Clock families come first, then the service's; both append to the same string.
    clockGauges(text, snapshot, now);
    serviceMetrics(text, snapshot, counters, now);
    return text;
}

}  // namespace corbel
