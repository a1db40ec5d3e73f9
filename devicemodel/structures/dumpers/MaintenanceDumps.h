#pragma once
// Three controller records of the diagnostic tree: the monitoring status,
// the per-drive maintenance flags and the subsystem parameters.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

// "MNP_STATUS" as the walk lays it out.
void DumpMNPStatus(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                   Core::SharedAttributeComposite root);

// "MAINTENANCE_OPERATION": every drive of the 256 direct flag bytes whose
// byte is not zero gets an index entry under "pbMaintenanceFlags", with a
// bit entry per known flag set. Above 128 physical drives the extended flag
// array follows as "bExtendedMaintenanceFlags", decoded the same way; flags
// it places outside the answer read as zero.
void DumpMaintenanceOperation(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                              Core::SharedAttributeComposite root);

// "SUBSYSTEM_PARAMETERS", with the two host-bus-adapter revisions annotated
// as texts (up to the first NUL, all 16 bytes without one).
void DumpSubsystemParameters(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                             Core::SharedAttributeComposite root);
