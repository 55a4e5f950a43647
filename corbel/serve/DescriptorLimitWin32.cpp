#include "corbel/serve/DescriptorLimit.h"

namespace corbel {

void raiseDescriptorLimit(std::size_t /*wanted*/) {}

}  // namespace corbel
