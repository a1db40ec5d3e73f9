/*
 * Runs the clear as a chain of stages that share one `result`, each started only while it is a
 * success: mounted-volume check, spare mode, default settings, removal of the volumes, then array
 * marks and boot entries. The order keeps refusals cheap, as the mount check comes before anything
 * is changed. A later failure does not undo earlier stages; the exception is the volume labels,
 * which SendClearCommand puts back when its command fails.
 */
#include "devicemodel/operations/create/WriteClearConfiguration.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterControllerStatusHBAMode.h"
#include "devicemodel/operations/maintenance/ReapplyControllerSettings.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DiskLabels.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveDeletion.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <vector>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kParameters = "CONTROLLER_PARAMETERS";
// dwActionBits of the clear command.
constexpr std::uint64_t kClearControllerConfiguration = 1;

// Any other value, a typing slip included, must not clear mounted volumes.
bool IsForced(const Core::DeviceOperation& operation)
{
    return operation.HasArgumentWithValue("ATTR_NAME_CLEAR_CONFIGURATION_FORCED",
                                          "ATTR_VALUE_CLEAR_CONFIGURATION_FORCED_TRUE") ||
           operation.HasArgumentWithValue("ATTR_NAME_CLEAR_CONFIGURATION_FORCED", "true");
}

bool SupportsClearCommand(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED",
                                            "ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE");
}

// What was disabled on one volume, to be put back if the clear fails.
struct DisabledLabels {
    // Held so that the restore reaches the same volume the labels were disabled on.
    Core::DevicePtr volume;
    // True when InvalidateMbrSignature reported success; the restore touches the boot signature
    // only then.
    bool bootSignature = false;
    // What InvalidateGptHeaders returned, handed back unchanged to RestoreGptHeaders.
    Schema::GptHeaderBlocks gptHeaders;
};

// Passes over cache volumes and volumes that are not accessible. Every other volume gets an entry,
// even if nothing on it was disabled, and the entries are all that the restore has to work from.
std::vector<DisabledLabels> DisableVolumeLabels(const Core::DeviceList& volumes)
{
    std::vector<DisabledLabels> disabled;
    for (const Core::DevicePtr& volume : volumes) {
        if (volume->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN") ||
            !Schema::IsLogicalDriveAccessible(*volume))
            continue;
        DisabledLabels entry;
        entry.volume = volume;
        entry.bootSignature = Schema::InvalidateMbrSignature(*volume);
        entry.gptHeaders = Schema::InvalidateGptHeaders(*volume);
        disabled.push_back(std::move(entry));
    }
    return disabled;
}

void RestoreVolumeLabels(const std::vector<DisabledLabels>& disabled)
{
    for (const DisabledLabels& entry : disabled) {
        if (entry.bootSignature)
            Schema::RestoreMbrSignature(*entry.volume);
        // Called for each entry without a test here, unlike the boot signature, so it also
        // receives whatever the invalidation returned for a volume without such headers.
        Schema::RestoreGptHeaders(*entry.volume, entry.gptHeaders);
    }
}

void SendClearCommand(Schema::ArrayController& controller, const Core::DeviceList& volumes,
                      Core::OperationReturn& result)
{
    // Must come before the command: once the configuration is cleared, the volumes can no longer
    // be written through.
    const std::vector<DisabledLabels> disabled = DisableVolumeLabels(volumes);
    // Begins with an empty structure; the action bits are the one field filled in.
    SetControllerCommand<ClearControllerConfigTrait> clear(ClearControllerConfigTrait::Structure{}, 0);
    Structures::WriteField("CLEAR_CONTROLLER_CONFIG", "dwActionBits", clear.Data().ByteSpan(),
                           kClearControllerConfiguration);
    // After a failure the volumes are taken to be still there, so their partitions have to be
    // readable again.
    if (!ExecuteBmicAndReportFailure(clear, controller, result))
        RestoreVolumeLabels(disabled);
}

// Called after the removal has succeeded; no code here takes the mark back, so setting it earlier
// would leave it on arrays that survive a failure.
void MarkArraysDeleted(Schema::ArrayController& controller)
{
    for (const Core::DevicePtr& device : FindArrays(controller.GetSharedThis())) {
        if (auto* array = dynamic_cast<Schema::Array*>(device.get()))
            array->SetPendingDelete(true);
    }
}

// A read, change and write back of the whole parameter structure, so settings not touched here
// keep their sensed values. If the read fails, nothing is written.
void ClearBootParameters(Schema::ArrayController& controller, Core::OperationReturn& result)
{
    SenseControllerCommand<SenseControllerParametersTrait> sense(0);
    if (!ExecuteBmicAndReportFailure(sense, controller, result) || !result.IsSuccess())
        return;
    auto parameters = sense.Data();
    // A view into `parameters`: the edits below go through it and change what is sent.
    const auto bytes = parameters.ByteSpan();
    if (controller.HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                                         "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE")) {
        // Clears bit 7 and keeps the others, so 0xA1 becomes 0x21. Controllers without predictive
        // spare support keep the byte as sensed.
        const std::uint64_t flags = Structures::ReadField(kParameters, "bDriveConfigurationFlags", bytes).value_or(0);
        Structures::WriteField(kParameters, "bDriveConfigurationFlags", bytes, flags & ~std::uint64_t{0x80});
    }
    for (const char* field : {"sPrimaryBootLUN", "sSecondaryBootLUN"}) {
        // A field that the structure does not hold is skipped; the other one is still zeroed.
        if (auto lun = Structures::FieldBytes(kParameters, field, bytes))
            std::fill(lun->begin(), lun->end(), std::uint8_t{0});
    }
    SetControllerCommand<SetControllerParametersTrait> set(*parameters, 0);
    set.Data() = parameters;
    // A failure here becomes the operation's result even though the volumes are already removed.
    ExecuteBmicAndReportFailure(set, controller, result);
}

// Back to the legacy spare mode, with the defaults of its parameter tree.
void LeavePredictiveSpareMode(Schema::ArrayController& controller, Core::OperationReturn& result)
{
    // When the mode is not enabled, or the controller does not offer the operation, `result` keeps
    // the caller's value.
    if (!controller.HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                          "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED") ||
        !controller.HasOperation("OPERATION_WRITE_SET_SPARE_MODE"))
        return;
    Core::DevicePtr self = controller.GetSharedThis();
    Core::DeviceOperationPtr spareMode = controller.GetOperation("OPERATION_WRITE_SET_SPARE_MODE");
    // No argument is added by hand, so this call has to precede PerformOperation for the defaults
    // to be in place.
    spareMode->ValidateArguments(self);
    result = controller.PerformOperation(spareMode);
}

} // namespace

Core::OperationReturn WriteClearConfiguration::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Listed before anything changes; the same list serves the mount check and the disabling of
    // the labels.
    const Core::DeviceList volumes = FindLogicalDrives(controller.GetSharedThis());
    const bool mounted = std::any_of(volumes.begin(), volumes.end(), [](const Core::DevicePtr& volume) {
        return Schema::IsLogicalDriveVolumeInUse(*volume);
    });
    // One mounted volume is enough to refuse. At this point nothing has been sent, so the
    // configuration and the settings are as they were.
    if (mounted && !IsForced(*this)) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES"));
        return result;
    }
    LeavePredictiveSpareMode(controller, result);
    // The controller is about to become unconfigured: its settings take
    // their defaults.
    if (result.IsSuccess())
        ReapplyControllerSettings(result, controller.GetSharedThis(), true);
    if (!result.IsSuccess())
        return result;
    // The clear command needs the volume list for its labels; the deletion is given the controller
    // instead.
    if (SupportsClearCommand(controller))
        SendClearCommand(controller, volumes, result);
    else
        Schema::DeleteLogicalDrive(result, controller.GetSharedThis(), true);
    if (!result.IsSuccess())
        return result;
    MarkArraysDeleted(controller);
    ClearBootParameters(controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteClearConfiguration::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DeleteableConfigurationFilter);
}

Core::FilterReturn DeleteableConfigurationFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    FilterConfiguredController configured;
    Core::FilterReturn answer = configured.Apply(device);
    // The mode is checked only for a configured controller, so an unconfigured one shows the first
    // filter's reasons.
    if (answer.IsAvailable()) {
        FilterControllerStatusHBAMode mode;
        answer = mode.Apply(device);
    }
    return answer;
}

} // namespace Operations
