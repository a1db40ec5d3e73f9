#include "devicemodel/schema/DevicesBelow.h"

#include "devicemodel/core/DeviceFinder.h"

namespace Schema {

Core::DeviceList DevicesBelow(const Core::DevicePtr& root, std::initializer_list<Core::NamedAttribute> criteria)
{
    Core::DeviceList found;
    if (!root)
        return found;
    Core::DeviceFinder finder(root);
    for (const Core::NamedAttribute& criterion : criteria)
        finder.AddCriterion(criterion);
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

} // namespace Schema
