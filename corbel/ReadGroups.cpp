#include "corbel/ReadGroups.h"

namespace corbel {

namespace {

// By kxQvSource.
constexpr const char* kGroupNames[kxQvClockSources] = {"time",
                                                       "port data set",
                                                       "current data set",
                                                       "default data set",
                                                       "time properties data set",
                                                       "parent data set",
                                                       "UTC properties",
                                                       "clock description",
                                                       "time status",
                                                       "port statistics",
                                                       "port properties",
                                                       "grandmaster settings",
                                                       "port data set (linuxptp)"};

std::vector<ReadGroup> makeGroups() {
    std::vector<ReadGroup> groups;
    for (const char* name : kGroupNames) {
        groups.push_back({name, {}});
    }
    ReadGroup route{"route", {}, false};
    for (const kxQvAttribute& attribute : kxQvAttributes) {
        const auto source = static_cast<std::size_t>(attribute.source);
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
    static const std::vector<ReadGroup> groups = makeGroups();
    return groups;
}

}  // namespace corbel
