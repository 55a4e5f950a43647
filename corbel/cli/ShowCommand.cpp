/*
 * Runs corbel show with item names. Each argument is sorted into an item name or a tag, and any
 * word that is neither stops the run as a usage error. The expert is then opened and each item is
 * read with the wanted tags. Each reading becomes either one key of a JSON object printed at the
 * end or a text table printed at once. Every reading is reported, and the exit code carries the
 * worst result over all items.
 */
#include <cstdio>

#include "corbel/ItemName.h"
#include "corbel/TagCatalog.h"
#include "corbel/ValueJson.h"
#include "corbel/cli/CommandContext.h"
#include "corbel/cli/Commands.h"
#include "corbel/cli/ItemTable.h"

// corbel show ITEM... [TAG...]: each item's settings, read one group of tags at a time, so
// that a group the clock does not support shows as such and the rest still shows.

namespace corbel {

ExitCode runShow(const Options& options, const std::vector<std::string>& arguments) {
    const Output output(options.json);
    std::vector<std::string> items;
    std::vector<kxSysAttributeTagID> wanted;
    for (const std::string& word : arguments) {
        if (isItemName(word)) {
            items.push_back(word);
        } else if (const TagInfo* info = findTag(word)) {
            wanted.push_back(info->tag);
        } else {
            output.error("usage", "'" + word + "' is neither an item name (such as " +
                                      kItemNameExample + ") nor a tag (corbel tags lists them)");
            return ExitCode::kBadUsage;
        }
    }
    // Tags alone are rejected because nothing would be read; an empty argument list never gets
    // here, since main sends it to the summary instead.
    if (items.empty()) {
        output.error("usage", "show needs an item name before the tags (corbel list shows them)");
        return ExitCode::kBadUsage;
    }
    CommandContext context(options);
    ExitCode code = ExitCode::kSuccess;
    if (!context.open(true, code)) {
        return code;
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const std::string& item : items) {
        const ItemReading reading = context.reader().read(item, wanted, options.all);
        // An item whose lookup failed prints nothing, but reportReading below still reports it.
        if (!reading.lookupFailure && options.json) {
            document[item] = itemJson(reading);
        } else if (!reading.lookupFailure) {
            // Puts a blank line between tables and none before the first. Comparing addresses
            // rather than names means a repeated item name still gets its blank line.
            std::printf("%s", &item == &items.front() ? "" : "\n");
            std::fputs(itemTable(reading).c_str(), stdout);
        }
        // The code carries over from item to item, so every item is still read and shown after one
        // of them fails.
        code = worse(code, context.reportReading(reading, !wanted.empty()));
    }
    if (options.json) {
        context.out().printJson(document);
    }
    return code;
}

}  // namespace corbel
