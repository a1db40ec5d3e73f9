/*
 * Puts ports into array, HBA or mixed operation by changing their bytes in the controller
 * parameters, for one port or for all ports of a controller. The filter and GetCapability judge
 * from device attributes what is offered; the visits check value, drives and connection numbers
 * again, then write. Drives can link one port to others, so a port's write is followed by writes
 * for those partners. The checks come ahead of the first write because nothing here takes a write
 * back. Controllers without mixed mode get the HBA flags instead of port bytes.
 */
#include "devicemodel/operations/settings/WriteSetPortMode.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/operations/settings/ControllerParametersCommands.h"
#include "devicemodel/operations/settings/HbaModeSteps.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/Port.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Operations {

namespace {

constexpr const char* kPortModeArgument = "ATTR_NAME_PORT_MODE";
constexpr const char* kOrrinArray = "ATTR_VALUE_PORT_MODE_ORRINARRAY";
constexpr const char* kHba = "ATTR_VALUE_PORT_MODE_HBA";
constexpr const char* kMixed = "ATTR_VALUE_PORT_MODE_MIXED";
// Only ever read as a port's present mode; it has no row in kPortModes, so as an argument it is
// refused.
constexpr const char* kUnknown = "ATTR_VALUE_PORT_MODE_UNKNOWN";
constexpr const char* kConnection = "ATTR_NAME_PORT_CONNECTION_NUMBER";
constexpr const char* kPortDevices = "ASSOCIATION_PORT_DEVICE";
constexpr const char* kFailure = "ATTR_VALUE_STATUS_FAILURE";

// A drive link that reaches no port.
constexpr std::uint8_t kNoLink = 255;
// bConnectorMode has one byte per connection number 0-15.
constexpr int kConnectorModes = 16;

// Ties together the forms in which one mode appears: argument text, pending text, stored byte and
// support bit.
struct PortModeRow {
    const char* value;
    // Compared with the port's pending-mode attribute to find the choice to mark as current.
    const char* pending;
    // The value stored in the port's bConnectorMode byte.
    std::uint8_t modeByte;
    // The bit that stands for this mode in a port's support bitmap.
    std::uint8_t supportBit;
};

// The order is fixed: the capability code picks rows by index, 0 for array, 1 for HBA and 2 for
// mixed, and keeps its allowed flags in the same order.
constexpr std::array<PortModeRow, 3> kPortModes = {{
    {kOrrinArray, "ATTR_VALUE_PENDING_PORT_MODE_ORRINARRAY", 0, 0x01},
    {kHba, "ATTR_VALUE_PENDING_PORT_MODE_HBA", 1, 0x02},
    {kMixed, "ATTR_VALUE_PENDING_PORT_MODE_MIXED", 2, 0x04},
}};

// Array mode has the byte 0, so an unknown text needs an empty optional; a returned 0 would pass
// for a valid mode.
std::optional<std::uint8_t> PortModeByte(const std::string& value)
{
    for (const PortModeRow& row : kPortModes)
        if (value == row.value)
            return row.modeByte;
    return std::nullopt;
}

bool IsMixedModeController(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED",
                                            "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
}

// A bitmap of 0 means every mode is supported.
bool PortModeAllowed(std::uint8_t bitmap, const PortModeRow& row)
{
    // With bitmap 0x05 array (0x01) and mixed (0x04) pass, while HBA (0x02) does not.
    return bitmap == 0 || (bitmap & row.supportBit) != 0;
}

std::uint8_t SupportBitmap(const Core::Device& port)
{
    // The text is read as a signed byte and the cast restores its bit pattern, so -1 becomes 0xFF
    // with every bit set.
    return static_cast<std::uint8_t>(Common::StringToInt8(port.GetValueFor("ATTR_NAME_PORT_MODE_SUPPORT_BITMAP")));
}

std::uint8_t ConnectionNumber8(const Core::Device& port)
{
    return Common::StringToUInt8(port.GetValueFor(kConnection));
}

// An unknown mode counts as neither, although PortCapability marks array as the default for it.
bool InArrayOrMixedMode(const Core::Device& port)
{
    const std::string mode = port.GetValueFor(kPortModeArgument);
    return mode == kOrrinArray || mode == kMixed;
}

// A port without the association gives an empty list, so callers can loop over the result without
// a test.
Core::DeviceList PortDevices(const Core::DevicePtr& port)
{
    Core::DeviceList devices;
    if (const Core::DeviceAssociationPtr link = port->GetAssociation(kPortDevices))
        for (auto device = link->DevicesBegin(); device != link->DevicesEnd(); ++device)
            devices.PushBack(*device);
    return devices;
}

bool IsDataOrSpareDrive(const Core::Device& device)
{
    const std::string type = device.GetValueFor("ATTR_NAME_DRIVE_TYPE");
    return device.HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") &&
           (type == "ATTR_VALUE_DRIVE_TYPE_DATA" || type == "ATTR_VALUE_DRIVE_TYPE_SPARE");
}

Core::DeviceList PortsOf(const Core::DevicePtr& controller)
{
    return FindDevicesBelow(controller, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
}

// The other ports that the port's drives reach, in link order, adjacent
// repeats dropped.
std::vector<std::uint8_t> PartnerConnections(const Core::DevicePtr& port, std::uint8_t own)
{
    // For own port 1, a drive with links 1, 2, 2, 255 yields just 2, and a second drive with the
    // same links adds nothing, since 2 is already last. Links 2, 3, 2 yield 2, 3, 2, because only
    // the last entry is compared.
    std::vector<std::uint8_t> partners;
    for (const Core::DevicePtr& device : PortDevices(port))
        for (int link = 0; link < 4; ++link) {
            const std::uint8_t number =
                Common::StringToUInt8(device->GetValueFor("ATTR_NAME_DRIVE_CONNECTOR_PHY" + std::to_string(link)));
            if (number != kNoLink && number != own && (partners.empty() || partners.back() != number))
                partners.push_back(number);
        }
    return partners;
}

// Whether the port and every partner have a byte in bConnectorMode; a
// connection number outside them must not be written anywhere.
bool HasModeBytes(const Core::DevicePtr& port)
{
    // Read as an int so that the range test sees the full number: 256 is refused here, whereas
    // narrowed to a byte first it would become 0 and name another port. Only after this test may
    // callers narrow the number.
    const int own = Common::DecimalTextToInt(port->GetValueFor(kConnection));
    if (own < 0 || own >= kConnectorModes)
        return false;
    for (std::uint8_t partner : PartnerConnections(port, static_cast<std::uint8_t>(own)))
        if (partner >= kConnectorModes)
            return false;
    return true;
}

// The result has to be tested, since a drive may report a link number for which the tree holds no
// port.
Core::DevicePtr FindPort(const Core::DevicePtr& controller, std::uint8_t connection)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
    finder.AddCriterion(Core::NamedAttribute(kConnection, Common::UInt8ToString(connection)));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

// Changes only the parameters in memory, for connection 3 the field "bConnectorMode[3]"; the
// controller learns of it with WriteControllerParameters. The connection must have passed
// HasModeBytes.
void SetConnectorMode(ControllerParameters& parameters, int connection, std::uint8_t modeByte)
{
    SetParameterField(parameters.bytes, ("bConnectorMode[" + std::to_string(connection) + "]").c_str(), modeByte);
}

// The partners of a port just written get the same mode. A partner that is
// not found fails the run; the numbers after it are still looked up, but
// nothing more is sent.
void ApplyModeToDualDomainPorts(const Core::DevicePtr& port, ControllerParameters parameters, Core::Device& transport,
                                std::uint8_t own, std::uint8_t modeByte, Core::OperationReturn& result)
{
    // The parameters arrive with the port's own byte already set, and partner bytes are added one
    // by one. For port 1 with partners 2 and 3 the first write here carries the modes of 1 and 2,
    // the second those of 1, 2 and 3.
    const std::vector<std::uint8_t> partners = PartnerConnections(port, own);
    if (partners.empty())
        return;
    // Partners are known only by number and are looked up below the controller, so without one the
    // run fails although the port itself has been written.
    const Core::DevicePtr controller = Core::FindOwningController(port);
    if (!controller) {
        result = Core::OperationReturn(kFailure);
        return;
    }
    for (std::uint8_t partner : partners) {
        if (!FindPort(controller, partner)) {
            result = Core::OperationReturn(kFailure);
            continue;
        }
        SetConnectorMode(parameters, partner, modeByte);
        WriteControllerParameters(transport, parameters, result);
    }
}

// The two tests find drives by different routes: the first searches the controller's drives by
// port name, the second follows the port's own device links. Either one is enough to refuse.
bool PortRefusesHba(const Core::DevicePtr& port)
{
    return PortHasArrayDataDrive(port) || PortHasDataOrSpareDrive(port);
}

// The write of one port changes its dual-domain partners too, so each of
// them must be free of configured drives as well: an array drive switched
// with a partner would be lost at the next controller start. The port that
// refuses: this one, a partner, or none.
Core::DevicePtr PortOrPartnerRefusingHba(const Core::DevicePtr& port, std::uint8_t own)
{
    if (PortRefusesHba(port))
        return port;
    // Without a controller no partner can be looked up, and a partner number without a port is
    // passed over; ApplyModeToDualDomainPorts is where both cases fail the run.
    const Core::DevicePtr controller = Core::FindOwningController(port);
    for (std::uint8_t partner : PartnerConnections(port, own))
        if (const Core::DevicePtr other = controller ? FindPort(controller, partner) : Core::DevicePtr())
            if (PortRefusesHba(other))
                return other;
    return Core::DevicePtr();
}

// The port's configured drives as port:box:bay, in tree order.
std::string ConfiguredDrivesText(const Core::DevicePtr& port)
{
    const Core::DevicePtr controller = Core::FindOwningController(port);
    const std::string name = port->GetValueFor("ATTR_NAME_PORT_NAME");
    std::string text;
    if (!controller)
        return text;
    const Core::DeviceList linked = PortDevices(port);
    for (const Core::DevicePtr& drive :
         FindDevicesBelow(controller, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))) {
        // A drive belongs to the port by name or by link, matching the two routes of
        // PortRefusesHba, so that the drives behind either kind of refusal are listed.
        bool onPort = drive->GetValueFor("ATTR_NAME_PORT") == name;
        for (const Core::DevicePtr& device : linked)
            onPort = onPort || device == drive;
        if (!onPort || !(drive->GetAssociation("ASSOCIATION_DATA_DRIVE") || IsDataOrSpareDrive(*drive)))
            continue;
        // Bays 3 and 4 in box 1 of port 2 give "2:1:3, 2:1:4".
        text += (text.empty() ? "" : ", ") + drive->GetValueFor("ATTR_NAME_PORT") + ":" +
                drive->GetValueFor("ATTR_NAME_BOX") + ":" + drive->GetValueFor("ATTR_NAME_BAY");
    }
    return text;
}

// The refusal names the port whose drives stand in the way, so that the
// user knows which array to move: for a partner it is not the port asked.
void RefuseHbaForDrives(Core::OperationReturn& result, const Core::DevicePtr& port, const Core::DevicePtr& refusing)
{
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kPortModeArgument, result);
    // Taken from the refusing port, which may be a partner, so the list fits the port named in the
    // message.
    const std::string drives = ConfiguredDrivesText(refusing);
    const std::string name = refusing->GetValueFor("ATTR_NAME_PORT_NAME");
    const std::string reason =
        refusing == port ? "Port " + name + " cannot be set to HBA mode: it has configured drives (" + drives + ")."
                         : "Port " + port->GetValueFor("ATTR_NAME_PORT_NAME") +
                               " cannot be set to HBA mode: its dual-domain partner port " + name +
                               " would change with it and has configured drives (" + drives + ").";
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
}

Core::FilterReturn PortTest(const Core::DevicePtr& port)
{
    Core::FilterReturn answer;
    const Core::DevicePtr controller = Core::FindOwningController(port);
    if (!controller || !IsMixedModeController(*controller))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED",
                                    "The controller is reporting it does not support HBA Mixed mode - "
                                    "pIDControllerBuffer->dwExtraControllerFlags & BIT10 ",
                                    "Upgrade the controller and/or FW");
    // A missing controller has already been refused above, so the test here only guards the
    // dereference.
    if (controller)
        RequireNoEncryption(*controller, answer);
    if (!answer.IsAvailable() || !port->HasAssociation(kPortDevices))
        return answer;
    // Only a drive's first link decides: one whose first link reaches this
    // port is written together with its other ports by the visit.
    const std::uint8_t own = ConnectionNumber8(*port);
    for (const Core::DevicePtr& device : PortDevices(port)) {
        const std::uint8_t first = Common::StringToUInt8(device->GetValueFor("ATTR_NAME_DRIVE_CONNECTOR_PHY0"));
        // On port 1 a drive with links 1, 2 passes, and port 2 is then written as its partner. On
        // port 2 the same drive refuses, because its first link is port 1, the port to configure
        // instead.
        if (first != kNoLink && first != own) {
            answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_PORT_IS_DUAL_DOMAIN",
                                        "A Dual Domain configuration has been discovered on this port.",
                                        "Configure the other port");
            break;
        }
    }
    return answer;
}

Core::FilterReturn AllPortsTest(const Core::DevicePtr& controller)
{
    Core::FilterReturn answer;
    for (const Core::DevicePtr& port : PortsOf(controller)) {
        // The first refusal ends the search and becomes the answer for the whole controller; a
        // controller without ports stays available.
        if (!answer.IsAvailable())
            break;
        answer = PortTest(port);
    }
    return answer;
}

// Encryption is not tested here because the filter's ApplyImpl has done so before it calls this.
Core::FilterReturn WholeControllerTest(const Core::Device& controller)
{
    Core::FilterReturn answer;
    RequireHbaSupport(controller, answer);
    RequireHbaFirmwareFamily(controller, answer);
    RequireHbaMinimumFirmware(controller, answer);
    RequireNoLogicalDrives(controller, answer);
    return answer;
}

// Starts without any choice; callers add only the modes that pass their tests, so the parameter
// can stay empty.
CapabilityPtr PortModeClass()
{
    return SettingChoices(kPortModeArgument, {});
}

void AddMode(Core::Capability& parameter, const char* value, bool isDefault, bool isCurrent)
{
    parameter.AddSubCapability(CapabilityPtr(new Core::CapabilityInstance(value, isDefault, isCurrent)));
}

// The two marks have different sources: default follows the mode the port is in, current follows
// the pending mode. A port in HBA mode with mixed pending shows HBA as default and mixed as
// current.
CapabilityPtr PortCapability(const Core::DevicePtr& port)
{
    CapabilityPtr parameter = PortModeClass();
    const std::uint8_t bitmap = SupportBitmap(*port);
    const std::string mode = port->GetValueFor(kPortModeArgument);
    const std::string pending = port->GetValueFor("ATTR_NAME_PENDING_PORT_MODE");
    if (PortModeAllowed(bitmap, kPortModes[0]))
        AddMode(*parameter, kOrrinArray, mode == kOrrinArray || mode == kUnknown,
                pending == kPortModes[0].pending || pending == "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN");
    // Only this port's drives are looked at. The visit also checks the partners, and checks linked
    // data and spare drives whatever the port's mode, so it can still refuse an HBA choice offered
    // here.
    if (PortModeAllowed(bitmap, kPortModes[1]) && !PortHasArrayDataDrive(port) &&
        !(InArrayOrMixedMode(*port) && PortHasDataOrSpareDrive(port)))
        AddMode(*parameter, kHba, mode == kHba, pending == kPortModes[1].pending);
    if (PortModeAllowed(bitmap, kPortModes[2]))
        AddMode(*parameter, kMixed, mode == kMixed, pending == kPortModes[2].pending);
    return parameter;
}

// Only what every port allows is offered, and HBA only while no port holds
// drives that would then be lost to the arrays.
CapabilityPtr MixedControllerCapability(const Core::DevicePtr& controller)
{
    std::array<bool, 3> allowed = {true, true, true};
    bool arrayData = false;
    bool stopped = false;
    for (const Core::DevicePtr& port : PortsOf(controller)) {
        arrayData = arrayData || PortHasArrayDataDrive(port);
        const std::uint8_t bitmap = SupportBitmap(*port);
        // A mode survives only if each port examined allows it: bitmaps 0x03 and 0x05 leave array
        // alone, as HBA is missing from the second and mixed from the first.
        for (std::size_t i = 0; i < kPortModes.size(); ++i)
            allowed[i] = allowed[i] && PortModeAllowed(bitmap, kPortModes[i]);
        if (InArrayOrMixedMode(*port) && port->HasAssociation(kPortDevices)) {
            const Core::DeviceList devices = PortDevices(port);
            for (const Core::DevicePtr& device : devices)
                stopped = stopped || IsDataOrSpareDrive(*device);
            if (stopped)
                break;
        }
    }
    CapabilityPtr parameter = PortModeClass();
    // No choice is marked default or current, since one mark could not describe ports that stand
    // in different modes.
    if (allowed[0])
        AddMode(*parameter, kOrrinArray, false, false);
    if (allowed[1] && !stopped && !arrayData)
        AddMode(*parameter, kHba, false, false);
    if (allowed[2])
        AddMode(*parameter, kMixed, false, false);
    return parameter;
}

// For controllers switched as a whole: mixed is not offered, and the controller's own mode, not
// that of a port, decides which choice is current.
CapabilityPtr WholeControllerCapability(const Core::Device& controller)
{
    const bool hba = controller.HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    return SettingChoices(kPortModeArgument, {{kHba, false, hba}, {kOrrinArray, true, !hba}});
}

} // namespace

// Searches all physical drives below the controller and compares port names, so a drive counts
// even when the port has no link to it. Without an owning controller the answer is false.
bool PortHasArrayDataDrive(const Core::DevicePtr& port)
{
    const Core::DevicePtr controller = Core::FindOwningController(port);
    if (!controller)
        return false;
    const std::string name = port->GetValueFor("ATTR_NAME_PORT_NAME");
    for (const Core::DevicePtr& drive :
         FindDevicesBelow(controller, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")))
        if (drive->GetAssociation("ASSOCIATION_DATA_DRIVE") && drive->GetValueFor("ATTR_NAME_PORT") == name)
            return true;
    return false;
}

// Looks only at devices linked to the port itself and goes by drive type, so spares count here as
// well as data drives.
bool PortHasDataOrSpareDrive(const Core::DevicePtr& port)
{
    for (const Core::DevicePtr& device : PortDevices(port))
        if (IsDataOrSpareDrive(*device))
            return true;
    return false;
}

Common::shared_ptr<Core::Capability> WriteSetPortMode::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (!device)
        return root;
    // A device that is neither a port nor an array controller gets the empty root.
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_PORT")
        root->AddSubCapability(PortCapability(device));
    else if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        root->AddSubCapability(IsMixedModeController(*device) ? MixedControllerCapability(device)
                                                              : WholeControllerCapability(*device));
    return root;
}

bool WriteSetPortMode::SenseForMode(Core::Device& transport, ControllerParameters& parameters,
                                    Core::OperationReturn& result) const
{
    // Tested before sensing, so a call without the argument sends no command at all.
    if (!HasArgument(kPortModeArgument)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kPortModeArgument, result);
        return false;
    }
    return SenseControllerParameters(transport, parameters, result);
}

Core::OperationReturn WriteSetPortMode::visit(Schema::Port& port)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    ControllerParameters parameters;
    if (!SenseForMode(port, parameters, result))
        return result;
    const Core::DevicePtr self = port.GetSharedThis();
    const std::string value = GetArgument(kPortModeArgument);
    // The value is settled before the drive checks and before any byte is changed; up to here the
    // parameters have only been sensed.
    const std::optional<std::uint8_t> modeByte = PortModeByte(value);
    if (!modeByte) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kPortModeArgument, result);
        return result;
    }
    // Must precede the casts of own below and the first SetConnectorMode, both of which rely on a
    // number from 0 to 15.
    if (!HasModeBytes(self))
        return Core::OperationReturn(kFailure);
    const int own = Common::DecimalTextToInt(port.GetValueFor(kConnection));
    // Only HBA mode endangers configured drives, so array and mixed skip this check.
    if (value == kHba) {
        if (const Core::DevicePtr refusing = PortOrPartnerRefusingHba(self, static_cast<std::uint8_t>(own))) {
            RefuseHbaForDrives(result, self, refusing);
            return result;
        }
    }
    SetConnectorMode(parameters, own, *modeByte);
    // The port's own byte goes out first, and the partners follow only if that write succeeded.
    if (WriteControllerParameters(port, parameters, result))
        ApplyModeToDualDomainPorts(self, parameters, port, static_cast<std::uint8_t>(own), *modeByte, result);
    return result;
}

Core::OperationReturn WriteSetPortMode::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    ControllerParameters parameters;
    if (!SenseForMode(controller, parameters, result))
        return result;
    const std::string value = GetArgument(kPortModeArgument);
    // Here all three modes are possible, port by port. Otherwise the choice is a single pair of
    // states for the whole controller, and mixed is refused as an invalid argument.
    if (IsMixedModeController(controller)) {
        WriteAllPorts(controller, parameters, value, result);
    } else if (value == kHba || value == kOrrinArray) {
        WriteHbaModeFlags(controller, parameters, value == kHba, result);
    } else {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kPortModeArgument, result);
    }
    return result;
}

void WriteSetPortMode::WriteAllPorts(Schema::ArrayController& controller, ControllerParameters& parameters,
                                     const std::string& value, Core::OperationReturn& result)
{
    const Core::DeviceList ports = PortsOf(controller.GetSharedThis());
    // Without ports there is nothing to write, and the result stays as it came, before the value
    // is looked at.
    if (ports.IsEmpty())
        return;
    const std::optional<std::uint8_t> modeByte = PortModeByte(value);
    if (!modeByte) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kPortModeArgument, result);
        return;
    }
    // Every port is checked before the first is written, so that a refusal
    // leaves all of them as they were.
    for (const Core::DevicePtr& port : ports) {
        // Partners need no check of their own here: as ports of the same controller they come up
        // in this loop themselves. The refusal therefore names the port in both roles.
        if (value == kHba && PortRefusesHba(port)) {
            RefuseHbaForDrives(result, port, port);
            return;
        }
        if (!HasModeBytes(port)) {
            result = Core::OperationReturn(kFailure);
            return;
        }
    }
    for (const Core::DevicePtr& port : ports) {
        // A failed write, or a partner that was not found, stops the loop; ports written before it
        // keep their new mode.
        if (!result.IsSuccess())
            break;
        const int own = Common::DecimalTextToInt(port->GetValueFor(kConnection));
        // The same parameters serve the whole loop, so each write also carries the bytes set for
        // the ports before it.
        SetConnectorMode(parameters, own, *modeByte);
        if (WriteControllerParameters(controller, parameters, result))
            ApplyModeToDualDomainPorts(port, parameters, controller, static_cast<std::uint8_t>(own), *modeByte, result);
    }
}

Common::shared_ptr<Core::Filter> WriteSetPortMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetPortModeFilter);
}

Core::FilterReturn WriteSetPortModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    // The default answer means available, so a null device or one of another type is not refused
    // here.
    Core::FilterReturn answer;
    if (!device)
        return answer;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_PORT")
        return PortTest(device);
    if (type != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        return answer;
    // Comes first for controllers, and a refusal skips the other tests, so the encryption reason
    // is not replaced by a later one.
    RequireNoEncryption(*device, answer);
    if (answer.IsAvailable())
        answer = IsMixedModeController(*device) ? AllPortsTest(device) : WholeControllerTest(*device);
    return answer;
}

} // namespace Operations
