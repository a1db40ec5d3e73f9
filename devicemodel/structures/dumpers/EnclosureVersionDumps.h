#pragma once
// The version texts of a storage enclosure's subcomponents, read from its
// enclosure processor and recorded as one "SUBCOMPONENT_VERSIONS" structure
// of version members, each "(n) version" items joined by ", ".
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class SCSIDevice;
}

// From the enclosure services configuration and element descriptor pages:
// first the processor's own revision as member "SEP", then one member per
// element type that reports a version. A failed page read leaves its error
// structure and ends the dump.
void DumpEnclosureSubcomponentVersions2(Core::DeviceOperation& operation, Interface::SysMod::SCSIDevice& transport,
                                        Core::SharedAttributeComposite root);

// From the vendor version list (READ BUFFER): one member per component type
// that reports a version.
void DumpEnclosureSubcomponentVersions(Core::DeviceOperation& operation, Interface::SysMod::SCSIDevice& transport,
                                       Core::SharedAttributeComposite root);
