#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/VolumeCreationCapability.h"
#include "devicemodel/structures/OwningController.h"

namespace Operations {

Common::shared_ptr<Core::Capability> WriteCreateLogicalDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    Core::DevicePtr owner = GetOwningControllerOrHba(device);
    if (array == nullptr || !owner)
        return Common::shared_ptr<Core::Capability>(new Core::Capability);
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    Core::DevicePtr controller = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!controller)
        return Common::shared_ptr<Core::Capability>(new Core::Capability);
    NoEncryptionSession encryption;
    return BuildVolumeCreationCapability(*array, *controller, FindControllerRaidClass(owner), encryption);
}

std::string WriteCreateLogicalDrive::GetDescription()
{
    return "Create Logical Drive " + std::to_string(record_.driveNumber);
}

} // namespace Operations
