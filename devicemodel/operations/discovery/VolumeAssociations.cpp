/*
 * Links devices that sit in different places of the tree by comparing their attributes. Each visit
 * finds the owning controller, builds a predicate and hands both to AssociateWithType with the
 * type of candidate wanted; the predicate's test decides on a pair. The controller's type and mode
 * choose which candidates a storage volume is compared with. Port matching may also query the
 * controller, and its predicate keeps those answers for as long as it lives. A visit returns a
 * default result whether or not a link was made.
 */
#include "devicemodel/operations/discovery/VolumeAssociations.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ConcreteTransports.h"

namespace Operations {

namespace {

constexpr const char* kPhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr const char* kPhysicalDrive4Kn = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";

bool HasValue(const Core::Device& device, const char* name, const std::string& text)
{
    return device.HasAttributeWithValue(name, text);
}

bool MatchesDrive(const Core::Device& volume, const Core::Device& drive, const std::string& identifier)
{
    const std::string model = volume.GetValueFor("ATTR_NAME_VOLUME_MODEL");
    const std::string serial = volume.GetValueFor("ATTR_NAME_VOLUME_SERIAL_NUMBER");
    // Without the two checks for empty text, a volume that reports neither could match a drive
    // whose own texts are blank. Only the drive's side is trimmed, so a volume text with padding
    // does not match here.
    if (!model.empty() && !serial.empty() && drive.HasAttribute("ATTR_NAME_DRIVE_MODEL") &&
        Common::Trim(drive.GetValueFor("ATTR_NAME_DRIVE_MODEL")) == model &&
        Common::Trim(drive.GetValueFor("ATTR_NAME_SERIAL_NUMBER")) == serial)
        return true;
    // Also tried when model or serial number differs; an empty identifier must not match a drive
    // with an empty WWID.
    return !identifier.empty() && HasValue(drive, "ATTR_NAME_WWID", identifier);
}

} // namespace

bool StorageVolumeLogicalDrivePredicate::test(Core::DevicePtr volume, Core::DevicePtr candidate)
{
    const std::string type = candidate->GetValueFor("ATTR_NAME_TYPE");
    const std::string identifier = volume->GetValueFor("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE" || type == "ATTR_VALUE_TYPE_REMOTE_VOLUME")
        return HasValue(*candidate, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", identifier);
    if (type == kPhysicalDrive || type == "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE")
        return MatchesDrive(*volume, *candidate, identifier);
    return false;
}

bool RemoteVolumeExternalControllerPredicate::test(Core::DevicePtr volume, Core::DevicePtr controller)
{
    return HasValue(*controller, "ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX",
                    volume->GetValueFor("ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX"));
}

// The mode is read once here, so a later change on the controller is not seen. A null controller
// means matching by port name.
PortDevicePredicate::PortDevicePredicate(Core::DevicePtr controller)
    : AssociationPredicate("ASSOCIATION_PORT_DEVICE", kLinkBothWays), controller_(controller),
      mixedMode_(controller && controller->HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED",
                                                                 "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"))
{}

bool PortDevicePredicate::ReadConnectors(const Core::Device& drive, std::uint32_t& connectors)
{
    const std::uint16_t number = Common::StringToUInt16(drive.GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
    auto known = connectors_.find(number);
    // A failed read is stored too, so a drive that does not answer is not asked again through this
    // predicate.
    if (known == connectors_.end()) {
        std::pair<bool, std::uint32_t> answer{false, 0};
        // Null when there is no controller or it is not a BMIC device; the stored answer then
        // stays false.
        auto* bmic = dynamic_cast<Interface::SysMod::ConcreteBMICDevice*>(controller_.get());
        Schema::PhysicalDriveStatusBuffer status;
        if (bmic != nullptr && Schema::IdentifyPhysicalDrive(controller_, bmic, number, status).IsSuccess()) {
            const auto bytes = Structures::FieldBytes(kDriveStatusAnswer, "bConnectorInfo", status.ByteSpan());
            if (bytes && bytes->size() == 4) {
                answer.first = true;
                // The first byte goes to the lowest bits: 01 02 03 04 becomes 0x04030201. The test
                // below takes the bytes apart in the same order.
                for (std::size_t i = 0; i < 4; ++i)
                    answer.second |= std::uint32_t((*bytes)[i]) << (8 * i);
            }
        }
        known = connectors_.emplace(number, answer).first;
    }
    connectors = known->second.second;
    return known->second.first;
}

bool PortDevicePredicate::test(Core::DevicePtr port, Core::DevicePtr drive)
{
    const std::string type = drive->GetValueFor("ATTR_NAME_TYPE");
    if (type != kPhysicalDrive && type != kPhysicalDrive4Kn)
        return false;
    // 4Kn drives skip this branch and are matched by port name even on a mixed-mode controller.
    if (mixedMode_ && type == kPhysicalDrive) {
        // A port without a connection number, or a drive whose connectors
        // could not be read, would otherwise match connection 0.
        const Core::AttributeValue number = port->GetAttribute("ATTR_NAME_PORT_CONNECTION_NUMBER");
        const std::uint8_t* connection = number.Held<std::uint8_t>();
        std::uint32_t connectors = 0;
        if (connection == nullptr || !ReadConnectors(*drive, connectors))
            return false;
        // One equal byte of the four is enough: with 0x04030201, connection 3 matches at i = 2,
        // where the shift by 16 leaves 03 in the low byte.
        for (int i = 0; i < 4; ++i) {
            if (((connectors >> (8 * i)) & 0xFFu) == *connection)
                return true;
        }
        return false;
    }
    return drive->HasAttribute("ATTR_NAME_PORT") &&
           HasValue(*port, "ATTR_NAME_PORT_NAME", drive->GetValueFor("ATTR_NAME_PORT"));
}

Core::OperationReturn AssociationStorageVolumeDevice::visit(Core::Device& volume)
{
    const Core::DevicePtr self = volume.GetSharedThis();
    const Core::DevicePtr controller = GetOwningControllerOrHba(self);
    StorageVolumeLogicalDrivePredicate predicate;
    if (!controller)
        return Core::OperationReturn();
    // Under a controller of another type, only drives outside arrays are candidates, and the mode
    // is not looked at.
    if (!controller->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        AssociateWithType(self, predicate, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", controller);
        return Core::OperationReturn();
    }
    bool hba = controller->HasAttributeWithValue("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
    bool mixed = false;
    // When present, the controller mode overrules the HBA flag in both directions: a flag of true
    // with a mode other than HBA gives hba false.
    if (controller->HasAttribute("ATTR_NAME_CONTROLLER_MODE")) {
        hba = controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
        mixed = controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED");
    }
    unsigned linked = 0;
    // HBA mode searches physical drives, mixed mode both physical and logical drives, and any
    // other mode logical drives.
    if (hba || mixed)
        linked = AssociateWithType(self, predicate, kPhysicalDrive, controller);
    if (!hba || mixed)
        linked = AssociateWithType(self, predicate, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller);
    if (linked == 0)
        AssociateWithType(self, predicate, "ATTR_VALUE_TYPE_REMOTE_VOLUME", controller);
    return Core::OperationReturn();
}

Core::OperationReturn AssociationRemoteVolumeExternalController::visit(Core::Device& volume)
{
    const Core::DevicePtr self = volume.GetSharedThis();
    RemoteVolumeExternalControllerPredicate predicate;
    AssociateWithType(self, predicate, "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER", GetOwningControllerOrHba(self));
    return Core::OperationReturn();
}

Core::OperationReturn AssociationPortDevice::visit(Core::Device& port)
{
    const Core::DevicePtr controller = Core::FindOwningController(port.GetSharedThis());
    // One predicate serves both searches and ends with the visit, so connector answers are not
    // carried over to the next port.
    PortDevicePredicate predicate(controller);
    AssociateWithType(port.GetSharedThis(), predicate, kPhysicalDrive, controller);
    AssociateWithType(port.GetSharedThis(), predicate, kPhysicalDrive4Kn, controller);
    return Core::OperationReturn();
}

} // namespace Operations
