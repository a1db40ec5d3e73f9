// Where a drive behind an array controller sits and how the host reaches it:
// exposure to the operating system in HBA and mixed mode, the connectors and
// their port modes, port, box and bay, and the redundant paths.
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveAttributeSteps.h"

#include <array>
#include <string>

namespace Operations {

namespace {

constexpr std::uint32_t kMaskedFromHbaFlag = 0x80;  // dwMiscDriveFlags: the drive holds configuration metadata
// A slot with this value is still published under its index, but it is neither counted nor looked
// up as a port.
constexpr std::uint8_t kUnusedConnector = 255;
constexpr std::uint8_t kMixedConnectorMode = 2;
// Applies to box and bay alike; PublishPortBoxBay replaces it with an unknown text instead of
// publishing 255.
constexpr std::uint8_t kUnknownLocation = 255;
constexpr unsigned kPathCount = 8;

// Constant, so there is nothing to build on first use and nothing to guard.
constexpr std::array<const char*, 4> kPortModes = {"ATTR_VALUE_PORT_MODE_ORRINARRAY", "ATTR_VALUE_PORT_MODE_HBA",
                                                   "ATTR_VALUE_PORT_MODE_MIXED", "ATTR_VALUE_PORT_MODE_UNKNOWN"};

bool MaskedFromHba(const PhysicalDriveStatusFields& status)
{
    return (status.Number("dwMiscDriveFlags") & kMaskedFromHbaFlag) != 0;
}

void SetExposed(Schema::PhysicalDrive& drive, bool exposed)
{
    SetValue(drive, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", FlagValue("ATTR_NAME_DRIVE_EXPOSED_TO_OS", exposed));
}

// Matches the connection number as decimal text, since criteria compare attribute values. The
// result is empty when the controller has no such port, and the caller skips that connector.
Core::DevicePtr FindPort(const Core::DevicePtr& controller, std::uint8_t connection)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_PORT_CONNECTION_NUMBER", std::to_string(connection)));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

// Drives that a mixed-mode connector shows the host: unassigned drives and
// the drives of arrays that hold no logical drive.
bool HostMayOwn(int role)
{
    return role == 2 || role == 5 || role == 6;
}

// Publishes each connector, compares the port behind it with the drive's own mode, and derives
// drive type and exposure from what the loop gathered. The exposure set here replaces the one
// PublishExposureAndConnectors set just before the call.
void PublishMixedModeConnectors(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                                const PhysicalDriveStatusFields& status)
{
    // PublishBootTarget returns early when the drive lacks this attribute, so it depends on this
    // step having run first.
    SetUnlessEmpty(drive, "ATTR_NAME_DRIVE_UNIQUE_ID", status.Hex("bDeviceUniqueID", 16));
    const auto connectorMode = static_cast<std::uint8_t>(status.Number("bConnectorMode"));
    const std::string driveMode = PortModeValue(connectorMode);
    SetUnlessEmpty(drive, "ATTR_NAME_PORT_MODE", driveMode);

    const auto connectors = status.Bytes("bConnectorInfo");
    unsigned count = 0;
    // Starts true and can only turn false, so a drive with no connector in use, or none whose port
    // is found, counts as matching.
    bool match = true;
    bool anyHbaPort = false;
    bool anyPendingHbaPort = false;
    // At most four connectors are read, and a shorter field ends the loop early.
    for (std::size_t i = 0; i < connectors.size() && i < 4; ++i) {
        const std::uint8_t connection = connectors[i];
        SetValue(drive, "ATTR_NAME_DRIVE_CONNECTOR_PHY" + std::to_string(i), connection);
        if (connection == kUnusedConnector)
            continue;
        // Counted before the port lookup, so a connector in use adds to the dual-domain count even
        // when no port object is found for it.
        ++count;
        const Core::DevicePtr port = FindPort(controller, connection);
        if (!port)
            continue;
        const std::string portMode = port->GetValueFor("ATTR_NAME_PORT_MODE");
        // Modes are compared as texts. With a drive in mixed mode and ports in mixed and HBA mode,
        // the second port makes match false and anyHbaPort true.
        match = match && portMode == driveMode;
        anyHbaPort = anyHbaPort || portMode == "ATTR_VALUE_PORT_MODE_HBA";
        anyPendingHbaPort = anyPendingHbaPort || port->HasAttributeWithValue("ATTR_NAME_PENDING_PORT_MODE",
                                                                             "ATTR_VALUE_PENDING_PORT_MODE_HBA");
    }
    PublishFlag(drive, "ATTR_NAME_DRIVE_PORTS_MATCH", match);

    const bool masked = MaskedFromHba(status);
    // One HBA port is enough to make the drive an HBA-mode drive, whatever the other ports are;
    // then only the metadata mask can hide it from the operating system.
    if (anyHbaPort) {
        SetValue(drive, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE");
        SetExposed(drive, !masked);
    } else {
        // Without an HBA port three conditions must hold together: no metadata mask, connector
        // mode 2, and a role the host may own. A pending HBA port changes the drive type below but
        // not the exposure.
        SetExposed(drive, !masked && connectorMode == kMixedConnectorMode && HostMayOwn(drive.GetDriveTypeCode()));
        if (anyPendingHbaPort)
            SetValue(drive, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING");
    }
    // Connector bytes 0, 4, 255, 255 give a count of 2 and so a dual-domain drive; 0, 255, 255,
    // 255 give 1 and a false flag.
    PublishFlag(drive, "ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN", count >= 2);
}

} // namespace

std::string PortModeValue(std::uint8_t code)
{
    // Codes past the table are clamped to its last entry, so 7 reads index 3, the unknown mode,
    // and never runs out of bounds.
    return kPortModes[code < kPortModes.size() ? code : kPortModes.size() - 1];
}

// Works from general to specific: the controller's mode gives a first exposure value, then
// mixed-mode support or the drive's own HBA type may overwrite it. The order of the calls decides
// the final value.
void PublishExposureAndConnectors(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                                  const PhysicalDriveStatusFields& status)
{
    const bool masked = MaskedFromHba(status);
    PublishFlag(drive, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", masked);
    // Without a controller the mask flag is the only attribute published, as exposure depends on
    // the controller's mode.
    if (!controller)
        return;
    SetExposed(drive, !masked && controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE",
                                                                   "ATTR_VALUE_CONTROLLER_MODE_HBA"));
    // The two branches exclude each other. The second reads the drive type from the drive, so an
    // earlier step must have published it for an HBA drive to be exposed here.
    if (controller->IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"))
        PublishMixedModeConnectors(drive, controller, status);
    else if (drive.HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"))
        SetExposed(drive, !masked);
}

// GetLocationHint reads box and bay back from the drive, so this step has to come before
// PublishStatusAndIdentity for the hint to reflect this read.
void PublishPortBoxBay(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                       const PhysicalDriveStatusFields& status)
{
    std::string name;
    // The long name is used only when the controller supports it and it is not blank; otherwise
    // the name stays empty and the port field below fills it.
    if (controller && controller->IsAttributeTrue("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED"))
        name = Common::Trim(status.Text("bLongConnectorName"));
    if (name.empty())
        name = status.Text("sPhysicalPort");
    SetUnlessEmpty(drive, "ATTR_NAME_PORT", name == "??" ? "ATTR_VALUE_PORT_UNKNOWN" : name);

    const auto box = static_cast<std::uint8_t>(status.Number("bPhysicalBox"));
    const auto bay = static_cast<std::uint8_t>(status.Number("bPhysicalBay"));
    // Box 0 is a real location and becomes the text 0, which GetLocationHint looks for; only 255
    // turns into the unknown text.
    SetUnlessEmpty(drive, "ATTR_NAME_BOX", box == kUnknownLocation ? "ATTR_VALUE_BOX_UNKNOWN" : std::to_string(box));
    SetUnlessEmpty(drive, "ATTR_NAME_BAY", bay == kUnknownLocation ? "ATTR_VALUE_BAY_UNKNOWN" : std::to_string(bay));
}

void PublishMultiDomainPaths(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                             const PhysicalDriveStatusFields& status)
{
    if (!controller)
        return;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    const Core::DevicePtr arrayController = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!arrayController || !arrayController->HasAttributeWithValue("ATTR_NAME_MULTI_PATH_SUPPORTED",
                                                                    "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE"))
        return;

    // Bit i of both maps describes path i + 1. With present 0x01 and failed 0x02, path 1 is listed
    // as OK and path 2 as a path failure, which makes two entries and keeps the list.
    const auto present = static_cast<std::uint8_t>(status.Number("bRedundantPathPresentMap"));
    const auto failed = static_cast<std::uint8_t>(status.Number("bRedundantPathFailureMap"));
    const auto active = status.Number("bActivePathNumber");
    const std::string bay = std::to_string(status.Number("bPhysicalBay"));
    Core::AttributeValueList paths;
    for (unsigned i = 0; i < kPathCount; ++i) {
        // A path enters the list if either map names it, so a failed path stays visible even when
        // it is no longer marked present.
        if ((((present | failed) >> i) & 1u) == 0)
            continue;
        const std::string n = std::to_string(i + 1);
        // Exactly the two bytes of the port field, as the controller gives them.
        const auto port = status.Bytes(("sMultiPathPort" + n).c_str());
        Core::AttributeMap path;
        path["ATTR_NAME_PORT"] = std::string(port.begin(), port.end());
        path["ATTR_NAME_BOX"] = std::to_string(status.Number(("bMultiPathBox" + n).c_str()));
        path["ATTR_NAME_BAY"] = bay;
        path["ATTR_NAME_MULTI_DOMAIN_STATUS"] = ((failed >> i) & 1u) != 0
                                                    ? "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"
                                                    : "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK";
        // The active path number counts from zero while the field names count from one: 0 marks
        // the entry built from sMultiPathPort1.
        path["ATTR_NAME_IS_PATH_ACTIVE"] = FlagValue("ATTR_NAME_IS_PATH_ACTIVE", i == active);
        paths.PushBack(Core::AttributeValue(path));
    }
    // One path is no redundancy; a list from an earlier read must not stay.
    if (paths.Size() < 2)
        drive.RemoveAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS");
    else
        SetValue(drive, "ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue(paths));
}

} // namespace Operations
