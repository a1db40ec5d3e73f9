#include "devicemodel/operations/discovery/DiscoverRemoteVolumes.h"

#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/RemoteVolume.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/LogicalDeviceMap.h"

#include <cstdint>

namespace Operations {

namespace SysMod = Interface::SysMod;

Core::FilterReturn DiscoverRemoteVolumeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    return Core::FilterReturn();
}

Common::shared_ptr<Core::Filter> DiscoverRemoteVolumes::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverRemoteVolumeFilter);
}

Core::OperationReturn DiscoverRemoteVolumes::visit(Schema::ArrayController& controller)
{
    const SysMod::LogicalDeviceMap map(controller);
    const SysMod::AddressList& external = map.ExternalDevices();
    for (auto it = external.Begin(); it != external.End(); ++it) {
        SysMod::DeviceAddressFields fields;
        SysMod::SplitDeviceAddress(*it, fields);
        Core::DevicePtr volume(new Schema::RemoteVolume());
        SetValueUnlessEmpty(*volume, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", fields[SysMod::AddressField::UniqueId]);
        volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX",
                                                  static_cast<unsigned short>(SysMod::GetCissLunNumber(*it))));
        SetValueUnlessEmpty(*volume, "ATTR_NAME_VOLUME_NUMBER", fields[SysMod::AddressField::DeviceNumber]);
        static_cast<Core::DeviceSubscriber&>(controller).AddChild(volume);
    }
    return Core::OperationReturn();
}

} // namespace Operations
