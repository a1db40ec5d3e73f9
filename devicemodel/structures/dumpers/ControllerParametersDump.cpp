/*
 * Sends two commands to a controller and records its parameters with readable values. The identify
 * command goes first, because the number of configured logical drives decides how some parameter
 * bytes are read. The parameters sense then supplies the structure, whose members receive bit
 * entries from the shared table and single annotations from the code here. A failed identify does
 * not stop the dump, while a missing structure entry does.
 */
#include "devicemodel/structures/dumpers/ControllerParametersDump.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/schema/ControllerSettingValues.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveMapTemplates.h"
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <optional>

namespace ControllerParametersDumpDetail {

constexpr const char* kStructure = "CONTROLLER_PARAMETERS";
// Any mode but automatic detection (0 and 2) was forced by someone.
constexpr std::uint8_t kForcedModeMask = 0xFD;

// An empty result means that the identify failed, which callers must keep apart from a count of 0,
// a controller that answered and has no logical drives.
std::optional<std::uint16_t> ConfiguredLogicalDrives(Interface::SysMod::BMICDevice& transport)
{
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::IdentifyControllerTrait> identify(0);
    if (!identify.SendWithRetry(&transport))
        return std::nullopt;
    std::uint16_t count = 0;
    GetConfiguredLogicalDriveCount(count, identify.Data());
    return count;
}

} // namespace ControllerParametersDumpDetail

void DumpControllerParameters(Core::DeviceOperation& operation, Core::Device& controller,
                              Interface::SysMod::BMICDevice& transport, Core::SharedAttributeComposite root)
{
    using namespace ControllerParametersDumpDetail;
    const std::optional<std::uint16_t> logicalDrives = ConfiguredLogicalDrives(transport);
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseControllerParametersTrait> command(0);
    const Core::SharedAttributeComposite entry = SendAndDumpStructure(operation, transport, command, kStructure, root);
    if (!entry)
        return;
    const auto& data = command.Data();
    // Both helpers capture the entry and the reply by reference, so they are usable only inside
    // this call. The field is narrowed to eight bits.
    const auto byte = [&](const char* member) {
        return static_cast<std::uint8_t>(ReadStructureField(kStructure, member, data));
    };
    const auto annotate = [&](const char* member, const char* attribute, const std::string& value,
                              const char* status = nullptr) {
        AnnotateNamedValue(FindStructureMember(operation, entry, member), attribute, value, status);
    };
    // Bit entries go below their members and annotations into the members'
    // own maps, so neither order affects the other.
    AddMemberBitEntries(operation, entry, kStructure, ControllerParameterBitRows(), data);

    if (logicalDrives) {
        // Without logical drives the sort counts as enabled whatever the byte says. With drives, 0
        // means enabled: four drives and a byte of 1 give disabled.
        const bool sortEnabled = *logicalDrives == 0 || byte("bElevatorState") == 0;
        annotate("bElevatorState", "ATTR_NAME_ELEVATOR_SORT",
                 sortEnabled ? "ATTR_VALUE_ELEVATOR_SORT_ENABLED" : "ATTR_VALUE_ELEVATOR_SORT_DISABLED");
    }
    // Masking with 0xFD drops bit 1, so modes 0 and 2 give 0 and no status, while mode 3 gives 1
    // and is informational.
    const std::uint8_t mode = byte("bForcedTransferMode");
    annotate("bForcedTransferMode", "ATTR_NAME_FORCED_TRANSFER_MODE", Schema::GetForcedTransferModeValue(mode),
             (mode & kForcedModeMask) != 0 ? DecodedStatus::kInformational : nullptr);
    // Here 0 alone is the unforced case, so no mask is needed.
    const std::uint8_t width = byte("bForcedTransferWidth");
    annotate("bForcedTransferWidth", "ATTR_NAME_FORCED_TRANSFER_WIDTH", Schema::GetForcedTransferWidthValue(width),
             width != 0 ? DecodedStatus::kInformational : nullptr);
    if (logicalDrives) {
        // The rapid rebuild attribute is read from the controller object and not from the reply,
        // so it must have been set before this dump runs.
        const bool rapid = controller.HasAttributeWithValue("ATTR_NAME_RAPID_REBUILD_SUPPORTED",
                                                            "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE");
        annotate("bRebuildPriority", "ATTR_NAME_REBUILD_PRIORITY",
                 Schema::GetRebuildPriorityValue(rapid, *logicalDrives, byte("bRebuildPriority")));
        annotate("bExpandPriority", "ATTR_NAME_EXPAND_PRIORITY",
                 Schema::GetExpandPriorityValue(*logicalDrives, byte("bExpandPriority")));
    }
    annotate("bDevicePathSelectionMethod", "ATTR_NAME_DEVICE_PATH_SELECTION_METHOD",
             Schema::GetDevicePathSelectionMethodValue(byte("bDevicePathSelectionMethod")));
}
