#include "devicemodel/operations/discovery/DiscoverPorts.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/discovery/LogicalDriveScan.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kParameters = "CONTROLLER_PARAMETERS";

// Each port group of the answer has room for this many entries; a larger
// count must not read past them.
constexpr std::uint8_t kEntriesPerGroup = 8;
// bConnectorMode holds one mode per connection number 0-15.
constexpr std::uint8_t kConnectorModes = 16;
constexpr std::uint8_t kUnknownMode = 3;

constexpr const char* kPortModes[] = {"ATTR_VALUE_PORT_MODE_ORRINARRAY", "ATTR_VALUE_PORT_MODE_HBA",
                                      "ATTR_VALUE_PORT_MODE_MIXED", "ATTR_VALUE_PORT_MODE_UNKNOWN"};
constexpr const char* kPendingPortModes[] = {"ATTR_VALUE_PENDING_PORT_MODE_ORRINARRAY",
                                             "ATTR_VALUE_PENDING_PORT_MODE_HBA", "ATTR_VALUE_PENDING_PORT_MODE_MIXED",
                                             "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN"};

// Mode bytes of 3 and above all read as unknown.
std::uint8_t ModeIndex(std::uint64_t mode)
{
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(mode, kUnknownMode));
}

// One group of ports (internal or external) as the answer lays it out.
struct PortGroup {
    const char* portInfo;
    const char* additionalInfo;
    const char* longNames;
    const char* fallbackSuffix;
    const char* location;
};

constexpr PortGroup kInternalPorts{"internalPortInfo", "additionalInternalPortInfo", "longConnectorNameInternal", "I",
                                   "ATTR_VALUE_PORT_LOCATION_INTERNAL"};
constexpr PortGroup kExternalPorts{"externalPortInfo", "additionalExternalPortInfo", "longConnectorNameExternal", "E",
                                   "ATTR_VALUE_PORT_LOCATION_EXTERNAL"};

// "array[index]", to which a field path is appended.
std::string Entry(const char* array, std::uint8_t index)
{
    return std::string(array) + "[" + std::to_string(index) + "]";
}

// The long connector name when the controller reports them, else the short
// port text, else the position in the group ("2I").
std::string PortName(const PortGroup& group, std::uint8_t index, bool longNames,
                     std::span<const std::uint8_t> subsystem)
{
    std::string name;
    if (longNames)
        name = TrimmedFieldText(kSubsystemAnswer, Entry(group.longNames, index) + ".bConnectorName", subsystem);
    if (name.empty())
        name = TrimmedFieldText(kSubsystemAnswer, Entry(group.portInfo, index) + ".sPhysicalPort", subsystem);
    if (name.empty())
        name = std::to_string(index + 1) + group.fallbackSuffix;
    return name;
}

void SetPortConnectionAttributes(Schema::Port& port, const std::string& entry, bool mixed,
                                 std::span<const std::uint8_t> subsystem, std::span<const std::uint8_t> parameters,
                                 std::uint8_t portId)
{
    const auto address = Structures::FieldBytes(kSubsystemAnswer, entry + ".bSASAddress", subsystem);
    if (address)
        SetValueUnlessEmpty(port, "ATTR_NAME_SAS_ADDRESS", BytesToHexText(address->data(), address->size(), ""));
    if (!mixed) {
        SetValueUnlessEmpty(port, "ATTR_NAME_PORT_CONNECTION_NUMBER", portId);
        return;
    }
    const auto connection =
        static_cast<std::uint8_t>(FieldValue(kSubsystemAnswer, entry + ".bConnectionNumber", subsystem));
    const std::uint8_t mode = ModeIndex(FieldValue(kSubsystemAnswer, entry + ".bConnectionMode", subsystem));
    // A connection number beyond the 16 configured modes has no pending mode.
    const std::uint8_t pending =
        connection < kConnectorModes
            ? ModeIndex(FieldValue(kParameters, "bConnectorMode[" + std::to_string(connection) + "]", parameters))
            : kUnknownMode;
    SetValueUnlessEmpty(port, "ATTR_NAME_PORT_CONNECTION_NUMBER", connection);
    SetValueUnlessEmpty(port, "ATTR_NAME_PORT_MODE", kPortModes[mode]);
    SetValueUnlessEmpty(port, "ATTR_NAME_PENDING_PORT_MODE", kPendingPortModes[pending]);
    SetValueUnlessEmpty(
        port, "ATTR_NAME_PORT_MODE_SUPPORT_BITMAP",
        static_cast<std::uint8_t>(FieldValue(kSubsystemAnswer, entry + ".bConnModeSupport", subsystem)));
    SetValueUnlessEmpty(port, "ATTR_NAME_PORT_MODE_CHANGED",
                        mode == pending ? "ATTR_VALUE_PORT_MODE_CHANGED_FALSE" : "ATTR_VALUE_PORT_MODE_CHANGED_TRUE");
}

bool ManagesCables(Schema::ArrayController& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                            "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW") ||
           controller.HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                            "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW");
}

// Internal port k and external port k share cable entry k.
void SetPortManagedCableAttributes(Schema::ArrayController& controller, Schema::Port& port,
                                   std::span<const std::uint8_t> subsystem, std::uint8_t index)
{
    if (!ManagesCables(controller))
        return;
    const std::string entry = Entry("managedCableInfo", index) + ".";
    const std::uint64_t state = FieldValue(kSubsystemAnswer, entry + "dwCableState", subsystem);
    if ((state & 0x1) == 0) {
        SetValueUnlessEmpty(port, "ATTR_NAME_MANAGED_CABLE_CONNECTED", "ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE");
        return;
    }
    SetValueUnlessEmpty(port, "ATTR_NAME_MANAGED_CABLE_CONNECTED", "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE");
    static constexpr struct {
        unsigned bit;
        const char* name;
        const char* value;
    } kStateBits[] = {
        {2, "ATTR_NAME_MANAGED_CABLE_NON_QS_CABLE_CONNECTED", "ATTR_VALUE_MANAGED_CABLE_NON_QS_CABLE_CONNECTED_TRUE"},
        {3, "ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS", "ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE"},
        {16, "ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR", "ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE"},
        {17, "ATTR_NAME_MANAGED_CABLE_FW_DISABLED", "ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE"},
    };
    for (const auto& bit : kStateBits) {
        if (((state >> bit.bit) & 1) != 0)
            SetValueUnlessEmpty(port, bit.name, bit.value);
    }
    SetValueUnlessEmpty(port, "ATTR_NAME_MANAGED_CABLE_LENGTH",
                        static_cast<unsigned short>(FieldValue(kSubsystemAnswer, entry + "wCableLength", subsystem)));
    SetValueUnlessEmpty(port, "ATTR_NAME_MANAGED_CABLE_SERIALNO",
                        TrimmedFieldText(kSubsystemAnswer, entry + "bVendorSerialNumber", subsystem));
    SetValueUnlessEmpty(port, "ATTR_NAME_MANAGED_CABLE_REVISION",
                        TrimmedFieldText(kSubsystemAnswer, entry + "bVendorRevision", subsystem));
    SetValueUnlessEmpty(port, "ATTR_NAME_MANAGED_CABLE_PARTNO",
                        TrimmedFieldText(kSubsystemAnswer, entry + "bVendorPartNumber", subsystem));
}

} // namespace

Core::FilterReturn DiscoverPortsFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    return Core::FilterReturn();
}

Common::shared_ptr<Core::Filter> DiscoverPorts::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverPortsFilter);
}

Core::OperationReturn DiscoverPorts::visit(Schema::ArrayController& controller)
{
    return DiscoverControllerPorts(controller, controller);
}

Core::OperationReturn DiscoverPorts::DiscoverControllerPorts(Schema::ArrayController& controller,
                                                             SysMod::BMICDevice& transport)
{
    Core::OperationReturn result;
    Schema::IdentifyControllerBuffer identify;
    if (!SenseIdentifyController(transport, result, identify))
        return result;
    const bool mixed = controller.IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED");
    const bool longNames = controller.IsAttributeTrue("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED");

    SysMod::SenseControllerCommand<SysMod::SenseSubsystemInformationTrait> subsystemCommand(0);
    SysMod::SenseControllerCommand<SysMod::SenseControllerParametersTrait> parametersCommand(0);
    if (!subsystemCommand.SendWithRetry(&transport) || !parametersCommand.SendWithRetry(&transport))
        return result;
    const std::span<const std::uint8_t> subsystem = subsystemCommand.Data().ByteSpan();
    const std::span<const std::uint8_t> parameters = parametersCommand.Data().ByteSpan();

    std::uint8_t portId = 0;
    for (const auto& [group, countField] :
         {std::pair{&kInternalPorts, "bInternalPortCount"}, std::pair{&kExternalPorts, "bExternalPortCount"}}) {
        const auto count = static_cast<std::uint8_t>(
            std::min<std::uint64_t>(FieldValue(kSubsystemAnswer, countField, subsystem), kEntriesPerGroup));
        for (std::uint8_t index = 0; index < count; ++index, ++portId) {
            auto* port = new Schema::Port(portId);
            Core::DevicePtr device(port);
            SetValueUnlessEmpty(*port, "ATTR_NAME_PORT_ID", portId);
            SetValueUnlessEmpty(*port, "ATTR_NAME_PORT_NAME", PortName(*group, index, longNames, subsystem));
            SetValueUnlessEmpty(*port, "ATTR_NAME_PORT_LOCATION", group->location);
            SetPortConnectionAttributes(*port, Entry(group->additionalInfo, index), mixed, subsystem, parameters,
                                        portId);
            SetPortManagedCableAttributes(controller, *port, subsystem, index);
            AddChildToParent(*this, controller, device);
        }
    }
    return result;
}

} // namespace Operations
