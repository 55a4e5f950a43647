/*
 * Links each clock of a domain to its parent among those clocks, noting parents that no listed
 * clock is, then walks the links to find a loop. parentLinks fills chain.dangling, and trace fills
 * chain.loop.
 */
#include "corbel/health/ParentChain.h"

#include <algorithm>
#include <map>

#include "corbel/health/PortStates.h"

namespace corbel {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Each clock's parent among `clocks` (kNone for a top or a parent that does not answer).
std::vector<std::size_t> parentLinks(const std::vector<const ClockObservation*>& clocks,
                                     ParentChain& chain) {
    std::map<std::string, std::size_t> byPort, byClock;
    for (std::size_t index = 0; index < clocks.size(); ++index) {
        const std::string& item = clocks[index]->item;
        // The port key is the upper-case clock identity plus the item's ":port" suffix (nothing
        // when there is no colon). It matches the upper-case parent identity that text() returns.
        // On duplicate keys the first clock wins.
        byPort.emplace(clockIdentityOf(item) + item.substr(std::min(item.find(':'), item.size())),
                       index);
        byClock.emplace(clocks[index]->clockIdentity(), index);
    }
    std::vector<std::size_t> parents(clocks.size(), kNone);
    for (std::size_t index = 0; index < clocks.size(); ++index) {
        const ClockObservation& clock = *clocks[index];
        const std::string parent = clock.text(kxQvParentPortIdentity);
        // Idle ports, ports that report no parent, and clocks naming themselves as parent get no
        // link.
        if (port_state::isIdle(clock.number(kxQvPortState)) || parent.empty() ||
            clockIdentityOf(parent) == clock.clockIdentity()) {
            continue;
        }
        const auto port = byPort.find(parent);
        const auto other = byClock.find(clockIdentityOf(parent));
        if (port != byPort.end() || other != byClock.end()) {
            // An exact port match is preferred; failing that, any port of the parent's clock
            // stands in.
            parents[index] = port != byPort.end() ? port->second : other->second;
        } else {
            chain.dangling.emplace_back(clock.item, parent);
        }
    }
    return parents;
}

}  // namespace

ParentChain ParentChain::trace(const std::vector<const ClockObservation*>& clocks) {
    ParentChain chain;
    const std::vector<std::size_t> parents = parentLinks(clocks, chain);
    // Walks up from each clock; meeting a clock of the same walk again closes a loop.
    enum class Mark { unseen, walking, done };
    std::vector<Mark> marks(clocks.size(), Mark::unseen);
    // Each clock is entered once over all walks, because a done clock stops a walk. For example,
    // with A→B→C→B the walk goes A, B, C, meets B still walking, and appends B and C to the loop.
    // A later walk D→A stops at A and adds nothing.
    for (std::size_t start = 0; start < clocks.size(); ++start) {
        std::vector<std::size_t> walk;
        std::size_t at = start;
        while (at != kNone && marks[at] == Mark::unseen) {
            marks[at] = Mark::walking;
            walk.push_back(at);
            at = parents[at];
        }
        if (at != kNone && marks[at] == Mark::walking) {
            for (auto member = std::ranges::find(walk, at); member != walk.end(); ++member) {
                chain.loop.push_back(clocks[*member]->item);
            }
        }
        for (const std::size_t index : walk) {
            marks[index] = Mark::done;
        }
    }
    return chain;
}

}  // namespace corbel
