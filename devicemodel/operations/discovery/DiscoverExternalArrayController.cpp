/*
 * Turns each external controller address in the local controller's device map into a child device,
 * filled from two sources. The local controller answers the identify command, from which identity,
 * port and active path are cut; the external controller itself answers the device identification
 * page, which gives the network and enclosure addresses. A failed identify ends the walk and
 * becomes the result, whereas a failed page only leaves the addresses out. The box index comes
 * from neither answer but from the LUN number in the device's address.
 */
#include "devicemodel/operations/discovery/DiscoverExternalArrayController.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/discovery/SasDeviceStatus.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/ExternalArrayController.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/AttachedDeviceDiscovery.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"

#include <string>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr std::size_t kWwidBytes = 8;
constexpr std::size_t kEnclosureAddressBytes = 8;
constexpr std::size_t kNetworkAddressOffset = 16;
constexpr std::uint8_t kVendorSpecific = 0;
constexpr std::uint8_t kNaa = 3;

std::string PortValue(std::span<const std::uint8_t> status)
{
    const std::string port = FieldText(kDriveStatusAnswer, "sPhysicalPort", status);
    if (port.empty() || port == "  ")
        return {};
    return port == "??" ? std::string("ATTR_VALUE_CONTROLLER_PORT_UNKNOWN") : port;
}

std::string ActivePort(std::span<const std::uint8_t> status)
{
    const auto path = FieldValue(kDriveStatusAnswer, "bActivePathNumber", status);
    const auto present = FieldValue(kDriveStatusAnswer, "bRedundantPathPresentMap", status);
    // The map has one bit per path, counted from bit 0. A path number of 8 or more is refused
    // before the shift, and a path whose bit is clear yields no port.
    if (path >= 8 || ((present >> path) & 1u) == 0)
        return {};
    // Paths count from 0 but the field names from 1: path 1 with a present map of 0x03 passes the
    // check, as 0x03 >> 1 is 1 and has its low bit set, and reads sMultiPathPort2.
    return FieldText(kDriveStatusAnswer, "sMultiPathPort" + std::to_string(path + 1), status);
}

} // namespace

void PublishExternalControllerIdentity(Core::Device& device, std::span<const std::uint8_t> status)
{
    // The model text is read as two adjacent parts: 8 characters of vendor from offset 0, then 16
    // of product from offset 8.
    SetValueUnlessEmpty(device, "ATTR_NAME_VENDOR_ID", DriveModelPart(status, 0, 8));
    SetValueUnlessEmpty(device, "ATTR_NAME_PRODUCT_ID", DriveModelPart(status, 8, 16));
    SetValueUnlessEmpty(device, "ATTR_NAME_FIRMWARE_REVISION",
                        FieldText(kDriveStatusAnswer, "sDriveFirmwareRevision", status));
    SetValueUnlessEmpty(device, "ATTR_NAME_CONTROLLER_PORT", PortValue(status));
    const auto wwid = Structures::FieldBytes(kDriveStatusAnswer, "bWWID", status);
    // A missing or shorter field leaves the attribute unset, so the conversion does not read past
    // the field's end.
    if (wwid && wwid->size() >= kWwidBytes)
        SetValueUnlessEmpty(device, "ATTR_NAME_WWID", BytesToHexText(wwid->data(), kWwidBytes, ""));
    SetValueUnlessEmpty(device, "ATTR_NAME_ACTIVE_PORT", ActivePort(status));
}

void PublishExternalControllerAddresses(Core::Device& device, SysMod::SCSIDevice& transport)
{
    SysMod::VPDPage83 page;
    if (!page.Execute(transport))
        return;
    bool firstNaaSeen = false;
    for (auto it = page.GetDesignatorsBegin(); it != page.GetDesignatorsEnd(); ++it) {
        const std::string& identifier = it->bIdentifier;
        if (it->bIdentifierType == kVendorSpecific && identifier.size() >= kNetworkAddressOffset + 4) {
            std::string address;
            // The cast to an unsigned byte matters where char is signed: 0xC8 must print as 200,
            // not as -56. The dot is put in front of each part but the first.
            for (std::size_t i = kNetworkAddressOffset; i < kNetworkAddressOffset + 4; ++i)
                address += (address.empty() ? "" : ".") + std::to_string(static_cast<std::uint8_t>(identifier[i]));
            SetValueUnlessEmpty(device, "ATTR_NAME_TBM_ADDRESS", address);
        } else if (it->bIdentifierType == kNaa && identifier.size() == kEnclosureAddressBytes) {
            // The first such designator names the controller itself.
            if (firstNaaSeen)
                SetValueUnlessEmpty(device, "ATTR_NAME_ENCLOSURE_ADDRESS",
                                    BytesToHexText(identifier.data(), identifier.size(), ""));
            // Set only for 8-byte NAA designators, so one of another length neither counts as the
            // first nor supplies an address.
            firstNaaSeen = true;
        }
    }
}

Core::OperationReturn DiscoverExternalArrayController::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    SysMod::AttachedDeviceMap attached(controller, GetReenumerateContext());
    const auto kind = SysMod::kDeviceKindExternalArrayController;
    const Core::DevicePtr owner = controller.GetSharedThis();
    for (auto it = attached.Begin(kind); it != attached.End(kind) && result.IsSuccess(); ++it) {
        auto* external = new Schema::ExternalArrayController(*it);
        Core::DevicePtr device(external);
        Schema::PhysicalDriveStatusBuffer status;
        // The command goes through the local controller and selects the external one by its device
        // number.
        result = Schema::IdentifyPhysicalDrive(owner, &controller, Schema::GetScsiDeviceNumber(*external), status);
        if (!result.IsSuccess())
            break;
        PublishExternalControllerIdentity(*external, status.ByteSpan());
        // Here the external controller is both the device to fill and the transport, since the
        // page has to come from the device it describes.
        PublishExternalControllerAddresses(*external, *external);
        SetValueUnlessEmpty(*external, "ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX",
                            Common::UInt64ToString(SysMod::GetCissLunNumber(*it)));
        AddChildToParent(*this, controller, device);
    }
    return result;
}

} // namespace Operations
