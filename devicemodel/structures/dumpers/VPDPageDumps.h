#pragma once
// The unit serial number (80h) and device identification (83h) pages of a
// device's SCSI transport, recorded in its diagnostic data as "VPD_PAGE_80"
// and "VPD_PAGE_83". Neither page is a dictionary structure, so both are
// built by hand; a failed INQUIRY records its status instead.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class SCSIDevice;
}

// One "bProductSerialNumber" text member: the page's N serial bytes as
// returned, N = byte 3 of the page, at most the 251 bytes the page holds.
void DumpVPDPage80(Core::DeviceOperation& operation, Interface::SysMod::SCSIDevice& transport,
                   Core::SharedAttributeComposite root);

// One nested "array" with an instance per designator, five byte members
// each. A page of another code, or shorter than one designator, records an
// empty array.
void DumpVPDPage83(Core::DeviceOperation& operation, Interface::SysMod::SCSIDevice& transport,
                   Core::SharedAttributeComposite root);
