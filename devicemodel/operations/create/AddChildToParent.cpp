#include "devicemodel/operations/create/AddChildToParent.h"

namespace Operations {

bool AddChildToParent(Core::DevicePublisher&, Core::DeviceSubscriber& parent, const Core::DevicePtr& child)
{
    return parent.AddChild(child);
}

} // namespace Operations
