/*
 * Looks tags up in the attribute table by number, by name or by numeric text, and gives their
 * names, text forms and orders. Number lookups search a tag-sorted copy of row pointers, built
 * once. Name lookups and catalogOrder use the table's own row order.
 */
#include "corbel/TagCatalog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "corbel/TextCase.h"

namespace corbel {

std::span<const TagInfo> allTags() {
    return kxQvAttributes;
}

std::size_t catalogOrder(kxSysAttributeTagID tag) {
    const TagInfo* info = findTag(tag);
    // Unknown tags sort after every catalogued one, ordered among themselves by number. With 300
    // rows, tag 0x10 gets 316.
    return info != nullptr ? static_cast<std::size_t>(info - std::begin(kxQvAttributes))
                           : std::size(kxQvAttributes) + tag;
}

std::vector<const TagInfo*> tagsInOrder() {
    std::vector<const TagInfo*> tags;
    for (const TagInfo& info : kxQvAttributes) {
        tags.push_back(&info);
    }
    std::ranges::stable_sort(tags, {}, &TagInfo::tag);  // a tag twice: its first row first
    return tags;
}

std::string tagName(kxSysAttributeTagID tag) {
    const TagInfo* info = findTag(tag);
    return info != nullptr ? info->name : tagText(tag);
}

// By a binary search of the table sorted once: a read looks up each of its hundred values,
// and a scan of the table for each showed in the profile of a service reading 10,000 ports.
const TagInfo* findTag(kxSysAttributeTagID tag) {
    static const std::vector<const TagInfo*> sorted = tagsInOrder();
    const auto found = std::ranges::lower_bound(sorted, tag, {}, &TagInfo::tag);
    // When a tag is listed twice, the stable sort makes this the first row's entry.
    return found != sorted.end() && (*found)->tag == tag ? *found : nullptr;
}

const TagInfo* findTag(std::string_view nameOrNumber) {
    // Names are tried before numbers, so text that is both a name and a number matches by name.
    const auto byName = std::ranges::find_if(kxQvAttributes, [&](const TagInfo& info) {
        return sameIgnoringCase(info.name, nameOrNumber);
    });
    if (byName != std::end(kxQvAttributes)) {
        return &*byName;
    }
    int base = 10;
    // Only "0x" or "0X" followed by at least one more character switches to hex. A bare "0x" is
    // parsed as decimal and fails.
    if (nameOrNumber.size() > 2 && sameIgnoringCase(nameOrNumber.substr(0, 2), "0x")) {
        nameOrNumber.remove_prefix(2);
        base = 16;
    }
    kxSysAttributeTagID tag = 0;
    const auto* end = nameOrNumber.data() + nameOrNumber.size();
    const auto parsed = std::from_chars(nameOrNumber.data(), end, tag, base);
    if (nameOrNumber.empty() || parsed.ec != std::errc() || parsed.ptr != end) {
        return nullptr;
    }
    // A number that is not in the table gives null, like an unknown name.
    return findTag(tag);
}

std::string tagText(kxSysAttributeTagID tag) {
    char text[16];
    // Hex padded to at least seven digits: 0x10 gives "0x0000010".
    std::snprintf(text, sizeof text, "0x%07X", tag);
    return text;
}

const char* typeName(ULONG type) {
    static constexpr const char* kNames[] = {"?",      "bool", "i32",    "u32",
                                             "double", "guid", "string", "timestamp"};
    // The index is the type code; 0 and unknown codes give "?".
    return type < std::size(kNames) ? kNames[type] : "?";
}

}  // namespace corbel
