#pragma once
// What the members of a controller's IDENTIFY_CONTROLLER mean, hung on the
// structure entry that the walk made of it.
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/schema/ArrayController.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations::ControllerDecode {

// In this order: the swapped-cable, controller and expand-disable flags; the
// drives of the three 128-drive maps; the redundant-controller modes, status
// and failure reason; the further flag members, dwEvenMoreControllerFlags
// and dwExtraControllerFlags only where the answer's fixed part holds them.
// Above 128 physical drives (the transport's limit) then the extended drive
// maps as hand-built members, sized in bits, with their drives (a map placed
// outside the answer reads as no drives), and dwEncryptionStatus.
void DecodeIdentifyController(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                              const Core::SharedAttributeComposite& entry,
                              const Schema::IdentifyControllerBuffer& identify);

} // namespace Operations::ControllerDecode
