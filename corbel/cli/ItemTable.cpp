#include "corbel/cli/ItemTable.h"

#include <optional>

#include "corbel/TagCatalog.h"
#include "corbel/ValueWords.h"
#include "corbel/cli/Table.h"

namespace corbel {

namespace {

// linuxptp's groups by the management id that reads them, in linuxptp's words; null for
// the standard datasets, which have no heading.
const char* headingOf(const TagInfo* info) {
    switch (info != nullptr ? info->source : kxQvSource::constant) {
        case kxQvSource::timeStatus:
            return "time status";
        case kxQvSource::portStats:
            return "port statistics";
        case kxQvSource::portProperties:
            return "port properties";
        case kxQvSource::grandmasterSettings:
            return "grandmaster settings";
        case kxQvSource::portDataSetNp:
            return "port data set";
        default:
            return nullptr;
    }
}

// Why the clock gave no tag of the group, when the reading holds every one of them and each
// failed for the same reason; otherwise nothing (the group shows a row per tag).
std::optional<std::string> foldedReason(const ItemReading& reading, kxQvSource source) {
    std::optional<std::string> reason;
    for (const TagInfo& info : allTags()) {
        if (info.source != source || !info.requestable) {
            continue;
        }
        const auto unread = reading.unread.find(info.tag);
        if (unread == reading.unread.end()) {
            return std::nullopt;  // read, or not asked for
        }
        const std::string words = unread->second.words();
        if (reason.has_value() && *reason != words) {
            return std::nullopt;
        }
        reason = words;
    }
    return reason;
}

std::vector<std::string> rowOf(const ItemReading& reading, kxSysAttributeTagID tag) {
    const TagInfo* info = findTag(tag);
    const auto value = reading.values.find(tag);
    return {info != nullptr && info->settable ? "*" : " ", tagName(tag),
            value != reading.values.end() ? valueText(tag, value->second)
                                          : "(" + reading.unread.at(tag).words() + ")"};
}

}  // namespace

std::string itemTable(const ItemReading& reading) {
    Table table;
    table.add({" ", "NAME", "VALUE"});
    const char* group = nullptr;
    bool folded = false;
    for (const kxSysAttributeTagID tag : reading.tagsInOrder()) {
        const TagInfo* info = findTag(tag);
        // Folded rows still set the column, so that the standard rows line up as always.
        table.reserveWidth(1, tagName(tag).size());
        if (const char* heading = headingOf(info); heading != group) {
            group = heading;
            const auto reason =
                group != nullptr ? foldedReason(reading, info->source) : std::nullopt;
            folded = reason.has_value();
            if (group != nullptr) {
                table.addLine(std::string(group) + ":" + (folded ? " " + *reason : ""));
            }
        }
        if (!folded) {
            table.add(rowOf(reading, tag));
        }
    }
    return reading.item + "\n" + table.render("  ") + "  (* settable with corbel set)\n";
}

}  // namespace corbel
