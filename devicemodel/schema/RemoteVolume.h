#pragma once
// A volume of an external array, found under an array controller and linked
// to its external controller by association. All its state is attributes.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"

#include <string>

namespace Schema {

class RemoteVolume : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, RemoteVolume>,
                     public Core::DeviceOperationRegistry<RemoteVolume> {
public:
    RemoteVolume();
    RemoteVolume(const RemoteVolume& other) = default;

    bool IsSameDevice(Core::DevicePtr other) override;
    // Top-level: "RV:", the volume's unique identifier attribute when present,
    // then ",V:" and its volume number when present.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;
};

} // namespace Schema
