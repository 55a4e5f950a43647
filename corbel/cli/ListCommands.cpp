/*
 * Opens a CommandContext, discovers the clock ports and prints them, for both list and items.
 * Output is either one JSON document or a text table. list shows only each port's item name and
 * domain. items also reads kItemTags from every discovered port through the context's reader and
 * reports each reading's failures. The exit code is threaded by reference through open and
 * discover and folded with worse, so the run ends with the most severe code seen.
 */
#include "corbel/ValueJson.h"
#include "corbel/ValueWords.h"
#include "corbel/cli/CommandContext.h"
#include "corbel/cli/Commands.h"
#include "corbel/cli/Table.h"

// The commands that list the clock ports: list and items.

namespace corbel {

namespace {

// What items shows of each clock: its description, as discovery and one GET of
// CLOCK_DESCRIPTION give it, its domain, and how it is reached.
const std::vector<kxSysAttributeTagID> kItemTags = {
    kxSysNetworkAddress,    kxSysHardwareAddress, kxQvDomainNumber,
    kxQvProductDescription, kxQvUserDescription,  kxQvProfileIdentity,
    kxSysOwnManufacturer,   kxQvTransport,        kxQvInterface};

// An unknown domain shows as "-", the same placeholder cellOf uses for a missing value.
std::string domainText(const ClockPort& port) {
    return port.domain ? std::to_string(*port.domain) : "-";
}

// A tag the reading holds no value for shows "-"; why it is missing is reported through
// reportReading in runItems, not in the table.
std::string cellOf(const ItemReading& reading, kxSysAttributeTagID tag) {
    const auto found = reading.values.find(tag);
    return found == reading.values.end() ? "-" : valueText(tag, found->second);
}

}  // namespace

ExitCode runList(const Options& options) {
    CommandContext context(options);
    ExitCode code = ExitCode::kSuccess;
    // When open fails it has already set code to the exit code to return.
    if (!context.open(true, code)) {
        return code;
    }
    // discover takes code by reference, so a discovery problem reaches the exit code while any
    // ports it did find are still printed.
    const auto ports = context.discover("list", code);
    if (options.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const ClockPort& port : ports) {
            // A null domain in JSON is the case the text form shows as "-".
            list.push_back({{"item", port.item},
                            {"domain", port.domain ? nlohmann::ordered_json(*port.domain)
                                                   : nlohmann::ordered_json(nullptr)}});
        }
        context.out().printJson(list);
        return code;
    }
    // With no ports the text form prints nothing, not even the header; JSON still prints an empty
    // array.
    if (!ports.empty()) {
        Table table;
        table.add({"ITEM", "DOMAIN"});
        for (const ClockPort& port : ports) {
            table.add({port.item, domainText(port)});
        }
        table.print();
    }
    return code;
}

ExitCode runItems(const Options& options) {
    CommandContext context(options);
    ExitCode code = ExitCode::kSuccess;
    if (!context.open(true, code)) {
        return code;
    }
    std::vector<ItemReading> readings;
    // Each item is read and reported in turn. If the first clock reads well and the second fails,
    // worse leaves code at the second's failure.
    for (const ClockPort& port : context.discover("items", code)) {
        readings.push_back(context.reader().read(port.item, kItemTags));
        code = worse(code, context.reportReading(readings.back(), false));
    }
    if (options.json) {
        nlohmann::ordered_json document = nlohmann::ordered_json::object();
        for (const ItemReading& reading : readings) {
            document[reading.item] = itemJson(reading);
        }
        context.out().printJson(document);
        return code;
    }
    if (readings.empty()) {
        return code;
    }
    Table table;
    table.add({"ITEM", "DOMAIN", "TRANSPORT", "INTERFACE", "ADDRESS", "MAC", "PRODUCT",
               "USER DESCRIPTION", "PROFILE"});
    for (const ItemReading& reading : readings) {
        // The column order is set here and differs from kItemTags' order.
        table.add({reading.item, cellOf(reading, kxQvDomainNumber), cellOf(reading, kxQvTransport),
                   cellOf(reading, kxQvInterface), cellOf(reading, kxSysNetworkAddress),
                   cellOf(reading, kxSysHardwareAddress), cellOf(reading, kxQvProductDescription),
                   cellOf(reading, kxQvUserDescription), cellOf(reading, kxQvProfileIdentity)});
    }
    table.print();
    return code;
}

}  // namespace corbel
