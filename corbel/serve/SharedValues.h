#ifndef QV_CORBEL_SERVE_SHAREDVALUES_H
#define QV_CORBEL_SERVE_SHAREDVALUES_H

#include <initializer_list>
#include <memory>
#include <utility>

#include "corbel/PropertyValue.h"

namespace corbel {

// The values of a clock port, never changed once made: the poller's status of the port and
// every snapshot that shows them hold the same ones. Publishing a snapshot of 10,000 ports
// copies two pointers per port, where copying every value took a tenth of the service's
// time. A read that changes them makes new ones.
//
// They come in two parts: the port's own, and those of the groups its clock answers alike
// for every port (ReadGroups' clockWide), which the ports of one clock hold in common, so
// that one port's read of them is every port's without a copy. A tag is in one part only.
class SharedValues {
  public:
    using Part = std::shared_ptr<const PropertyValues>;

    SharedValues() = default;
    SharedValues(PropertyValues values)  // implicit: assigned as the map was
        : own_(std::make_shared<const PropertyValues>(std::move(values))) {}
    SharedValues(std::initializer_list<PropertyValues::value_type> values)
        : SharedValues(PropertyValues(values)) {}
    SharedValues(Part own, Part clockWide)
        : own_(std::move(own)), clockWide_(std::move(clockWide)) {}

    const Part& own() const { return own_; }
    const Part& clockWide() const { return clockWide_; }

    // The value of `tag`, or null.
    const PropertyValue* find(kxSysAttributeTagID tag) const {
        const PropertyValue* value = findIn(own_, tag);
        return value != nullptr ? value : findIn(clockWide_, tag);
    }
    // Calls `visit(entry)` for each value: the port's own, then its clock's.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (const Part* part : {&own_, &clockWide_}) {
            if (*part) {
                for (const auto& entry : **part) {
                    visit(entry);
                }
            }
        }
    }
    // Every value in one map.
    PropertyValues whole() const {
        PropertyValues values;
        forEach([&](const auto& entry) { values.insert(entry); });
        return values;
    }

  private:
    static const PropertyValue* findIn(const Part& part, kxSysAttributeTagID tag) {
        if (!part) {
            return nullptr;
        }
        const auto found = part->find(tag);
        return found != part->end() ? &found->second : nullptr;
    }

    Part own_;
    Part clockWide_;
};

}  // namespace corbel

#endif
