#ifndef QV_CORBEL_CLI_ITEMTABLE_H
#define QV_CORBEL_CLI_ITEMTABLE_H

#include <string>

#include "corbel/ItemReader.h"

namespace corbel {

// The table form of `corbel show ITEM`: the item's name, a row per tag and the note on
// settable tags. The standard datasets' rows come first, without headings, as scripts read
// them; linuxptp's values follow under a heading per group, named as linuxptp names them. A
// whole group that the clock gave none of, every tag for the same reason, is folded into
// its heading ("port statistics: not known to this clock") instead of a row per tag.
std::string itemTable(const ItemReading& reading);

}  // namespace corbel

#endif
