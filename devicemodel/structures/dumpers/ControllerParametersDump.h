#pragma once
// The controller parameters of an array controller in its diagnostic tree.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class Device;
class DeviceOperation;
} // namespace Core
namespace Interface::SysMod {
class BMICDevice;
}

// Reads IDENTIFY CONTROLLER for the configured logical-drive count, then
// sends the parameters sense and records "CONTROLLER_PARAMETERS" with its
// configuration, drive slamming and drive configuration flags, forced
// transfer mode and width, device path selection and, when the identify
// succeeded, the elevator sort and the rebuild and expand priorities (which
// depend on that count; the rebuild priority also on the controller's rapid
// rebuild attribute). A failed identify leaves those three out rather than
// read them as a controller without logical drives.
void DumpControllerParameters(Core::DeviceOperation& operation, Core::Device& controller,
                              Interface::SysMod::BMICDevice& transport, Core::SharedAttributeComposite root);
