#pragma once
// What transformations an array controller can perform, in its diagnostic
// tree.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
class StringSet;
} // namespace Interface::SysMod

// Sends the expansion ability sense and records "SENSE_EXPANSION_ABILITY":
// support flag bits 0 to 4 in both states, and a transformation status
// index entry for each logical drive 0 to 31 whose decimal number is in
// `logicalDrives`. Above 32 logical drives the extended status array
// follows as "bExtendedTransformationCapabilityStatus" (drives 0 to 31
// again included), but only when the structure places it inside its own
// stated length and the controller's limit keeps it inside the answer.
void DumpSenseExpansionAbility(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                               Core::SharedAttributeComposite root, const Interface::SysMod::StringSet& logicalDrives);
