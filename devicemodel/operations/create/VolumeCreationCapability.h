#pragma once
// The parameters a client may give when it creates a logical drive on an
// array: the RAID level and, below each level, what depends on it (parity
// groups, stripe size, track geometry, size, volume count, size mode, parity
// initialisation and layout), then the independent ones (reenumeration,
// visibility, plaintext volume, overprovisioning optimisation, accelerator,
// name). Built afresh from cached attributes on every call; nothing is sent.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/schema/Array.h"

namespace Operations {

class Encryption;

// The "ATTR_NAME_RAID" class of the controller's own capability (its RAID
// levels and their stripe sizes, from "OPERATION_READ_ARRAY_CONTROLLER_INFO"
// on `owner`); null when the controller offers none.
Common::shared_ptr<Core::Capability> FindControllerRaidClass(const Core::DevicePtr& owner);

// The tree for `array` under `controller`, whose levels and stripes come from
// `controllerRaid`. Without that class the tree is empty; when no level fits
// the array, it holds only the reenumeration and visibility parameters.
Common::shared_ptr<Core::Capability>
BuildVolumeCreationCapability(Schema::Array& array, Core::Device& controller,
                              const Common::shared_ptr<Core::Capability>& controllerRaid,
                              Encryption& encryption);

} // namespace Operations
