// The diagnostic visits of devices that a controller addresses by device
// number: external controllers and expanders send nothing themselves; the
// controller's record of their number is what there is to show.
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/schema/ExternalArrayController.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/dumpers/PhysicalDriveStatusDump.h"

#include <cstdint>

namespace Operations {

namespace {

struct DeviceInfoMember {
    const char* member;
    const char* attribute;
};

// Recorded in this order, each only when the device has the attribute.
const DeviceInfoMember kDeviceInfoMembers[] = {
    {"VendorID", "ATTR_NAME_VENDOR_ID"},
    {"ProductID", "ATTR_NAME_PRODUCT_ID"},
    {"FirmwareRevision", "ATTR_NAME_FIRMWARE_REVISION"},
    {"ControllerPort", "ATTR_NAME_CONTROLLER_PORT"},
    {"WWID", "ATTR_NAME_WWID"},
    {"ActivePort", "ATTR_NAME_ACTIVE_PORT"},
    {"TBMAddress", "ATTR_NAME_TBM_ADDRESS"},
    {"EnclosureAddress", "ATTR_NAME_ENCLOSURE_ADDRESS"},
};

} // namespace

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ExternalArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root =
        StartDiagnosticData(controller, "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER", result);
    const std::uint16_t deviceNumber = Schema::GetScsiDeviceNumber(controller);
    DumpPhysicalDriveStatus(*this, controller, root, deviceNumber);
    // Recorded even when empty, so the report shows that the device had no texts.
    const Core::SharedAttributeComposite info = AddStructureEntry(root, "DEVICE_INFO");
    for (const DeviceInfoMember& row : kDeviceInfoMembers)
        if (controller.HasAttribute(row.attribute))
            AddTextMember(info, row.member, controller.GetValueFor(row.attribute));
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Expander& expander)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root = StartDiagnosticData(expander, "ATTR_VALUE_TYPE_EXPANDER", result);
    const std::uint16_t deviceNumber = Schema::GetScsiDeviceNumber(expander);
    DumpPhysicalDriveStatus(*this, expander, root, deviceNumber);
    return result;
}

} // namespace Operations
