/*
 * Builds the list of read groups from the attribute table once. There is one group per clock
 * source, in source order, then a last route group that needs no exchange. Attributes that are not
 * requestable, or that have any other source, join no group.
 */
#include "corbel/ReadGroups.h"

#include "corbel/TagCatalog.h"

namespace corbel {

namespace {

// By kxQvSource: the group's name, and whether the clock answers it for the clock as a
// whole, alike for each of its ports (its data sets, its time, linuxptp's clock values).
struct GroupKind {
    const char* name;
    bool clockWide;
};
// Indexed by kxQvSource, so the rows must follow its order and number kxQvClockSources.
constexpr GroupKind kGroupKinds[kxQvClockSources] = {
    {"time", true},
    {"port data set", false},
    {"current data set", true},
    {"default data set", true},
    {"time properties data set", true},
    {"parent data set", true},
    {"UTC properties", true},
    {"clock description", false},
    {"time status", true},
    {"port statistics", false},
    {"port properties", false},
    {"grandmaster settings", true},
    {"port data set (linuxptp)", false},
};

std::vector<ReadGroup> makeGroups() {
    std::vector<ReadGroup> groups;
    for (const GroupKind& kind : kGroupKinds) {
        groups.push_back({kind.name, {}, true, kind.clockWide});
    }
    ReadGroup route{"route", {}, false};
    for (const kxQvAttribute& attribute : kxQvAttributes) {
        const auto source = static_cast<std::size_t>(attribute.source);
        // For example, a requestable attribute of source 2 joins the "current data set" group.
        if (attribute.requestable && source < kxQvClockSources) {
            groups[source].tags.push_back(attribute.tag);
        } else if (attribute.requestable && attribute.source == kxQvSource::route) {
            route.tags.push_back(attribute.tag);
        }
    }
    groups.push_back(std::move(route));
    return groups;
}

}  // namespace

const std::vector<ReadGroup>& readGroups() {
    // Built on the first call; later calls share the same list.
    static const std::vector<ReadGroup> groups = makeGroups();
    return groups;
}

bool isClockWide(kxSysAttributeTagID tag) {
    const TagInfo* info = findTag(tag);
    // An unknown tag maps past the table, so it is not clock wide.
    const auto source = info != nullptr ? static_cast<std::size_t>(info->source) : kxQvClockSources;
    return source < kxQvClockSources && kGroupKinds[source].clockWide;
}

}  // namespace corbel
