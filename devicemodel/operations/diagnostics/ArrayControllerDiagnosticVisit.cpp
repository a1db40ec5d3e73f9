// The diagnostic visit of an array controller: its identification with the
// meanings of its flags and drive maps, then, in the order the report shows
// them, its status structures, its VPD pages, the local NVRAM of the
// generations that keep one and its power mode.
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/diagnostics/ControllerIdentifyDecode.h"
#include "devicemodel/operations/diagnostics/ControllerLocalNvram.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/dumpers/CacheConfigStatusDump.h"
#include "devicemodel/structures/dumpers/ControllerParametersDump.h"
#include "devicemodel/structures/dumpers/EraseStateDump.h"
#include "devicemodel/structures/dumpers/ExpansionAbilityDump.h"
#include "devicemodel/structures/dumpers/LogicalDriveNumbers.h"
#include "devicemodel/structures/dumpers/MaintenanceDumps.h"
#include "devicemodel/structures/dumpers/PowerModeDump.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/structures/dumpers/SurfaceStatusDump.h"
#include "devicemodel/structures/dumpers/VPDPageDumps.h"
#include "devicemodel/sysmod/ControllerCommand.h"

namespace Operations {

// Named rather than unnamed: unity builds join the visits' files.
namespace ControllerVisit {

constexpr const char* kFirmwareFamily = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";
constexpr const char* kKestleFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE";

bool ErasesLogicalDrives(Schema::ArrayController& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_DRIVE_ERASE_SUPPORTED",
                                            "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE") &&
           controller.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED",
                                            "ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE");
}

} // namespace ControllerVisit

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ArrayController& controller)
{
    using namespace ControllerVisit;
    namespace SysMod = Interface::SysMod;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root =
        StartDiagnosticData(controller, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", result);
    SysMod::BMICDevice& transport = controller;

    // 0 when the identify fails: the local NVRAM is then chosen by family alone.
    std::uint32_t boardId = 0;
    SysMod::SenseControllerCommand<SysMod::IdentifyControllerTrait> identify(0);
    if (const auto entry = SendAndDumpStructure(*this, transport, identify, "IDENTIFY_CONTROLLER", root)) {
        boardId = static_cast<std::uint32_t>(ReadStructureField("IDENTIFY_CONTROLLER", "dwBoardID", identify.Data()));
        ControllerDecode::DecodeIdentifyController(*this, transport, entry, identify.Data());
    }

    DumpCacheConfigStatus(*this, transport, root);
    DumpControllerParameters(*this, controller, transport, root);
    DumpMaintenanceOperation(*this, transport, root);
    if (controller.GetValueFor(kFirmwareFamily) != kKestleFamily)
        DumpMNPStatus(*this, transport, root);
    DumpSubsystemParameters(*this, transport, root);
    DumpSurfaceStatus(*this, transport, root);
    DumpSenseExpansionAbility(*this, transport, root, LogicalDriveNumbers(transport));
    if (ErasesLogicalDrives(controller))
        DumpEraseState(*this, transport, root);

    SysMod::SCSIDevice& scsi = controller;
    DumpVPDPage80(*this, scsi, root);
    DumpVPDPage83(*this, scsi, root);

    DumpLocalNvram(*this, transport, root, ChooseLocalNvramLayout(controller.GetValueFor(kFirmwareFamily), boardId));
    if (controller.HasAttributeWithValue("ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE"))
        DumpGetPowerMode(*this, transport, root);
    return result;
}

} // namespace Operations
