#ifndef QV_CORBEL_SERVE_SHAREDVALUES_H
#define QV_CORBEL_SERVE_SHAREDVALUES_H

#include <initializer_list>
#include <memory>
#include <utility>

#include "corbel/PropertyValue.h"

namespace corbel {

// The values of a clock port, never changed once made: the poller's status of the port and
// every snapshot that shows them hold the same ones. Publishing a snapshot of 10,000 ports
// copies a pointer per port, where copying every value took a tenth of the service's time.
// A read that changes them makes new ones.
class SharedValues {
  public:
    SharedValues() = default;
    SharedValues(PropertyValues values)  // implicit: assigned as the map was
        : values_(std::make_shared<const PropertyValues>(std::move(values))) {}
    SharedValues(std::initializer_list<PropertyValues::value_type> values)
        : SharedValues(PropertyValues(values)) {}

    const PropertyValues& operator*() const { return values_ ? *values_ : none(); }
    PropertyValues::const_iterator find(kxSysAttributeTagID tag) const {
        return (**this).find(tag);
    }
    PropertyValues::const_iterator begin() const { return (**this).begin(); }
    PropertyValues::const_iterator end() const { return (**this).end(); }

  private:
    static const PropertyValues& none() {
        static const PropertyValues empty;
        return empty;
    }

    std::shared_ptr<const PropertyValues> values_;
};

}  // namespace corbel

#endif
