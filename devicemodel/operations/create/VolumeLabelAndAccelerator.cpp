/*
 * Applies two settings to a volume that already exists: its label and its use of the controller
 * cache. Each follows a read, modify and write pattern: the current data is sensed from the
 * controller, a field or drive map is changed in the local copy, and the result is sent with a set
 * command. The caller's result object runs through all steps, and a failed status in it stops the
 * later ones. The cache part handles two forms of drive map, chosen by a flag in the sensed
 * configuration.
 */
#include "devicemodel/operations/create/VolumeLabelAndAccelerator.h"

#include "devicemodel/operations/settings/ArrayAcceleratorSupport.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <string>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kCacheConfigStatus = "CACHE_CONFIG_STATUS";
constexpr std::size_t kLabelLength = 64;
// dwCacheFlags: the controller takes a map of the volumes to change.
constexpr std::uint64_t kChangeMapForm = 0x04;

} // namespace

// A field that cannot be read counts as 0, so callers cannot tell it from a field that holds zero.
std::uint64_t CacheConfigField(const CacheConfigStatus& status, const char* field)
{
    return Structures::ReadField(kCacheConfigStatus, field, status.ByteSpan()).value_or(0);
}

void SendCacheConfiguration(BMICDevice& transport, const CacheConfigStatus& status, Core::OperationReturn& result)
{
    SetControllerCommand<SetControllerCacheConfigStatusTrait> set(*status, 0);
    set.Data() = status;
    ExecuteBmicAndReportFailure(set, &transport, result);
}

bool IsPrintableAscii(char c)
{
    // Bytes of a multibyte character lie above 126, so each one is replaced separately: a UTF-8
    // "é" turns into two spaces.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 32 && byte <= 126;
}

void SendLogicalDriveLabel(Core::Device& target, const std::string& name, std::uint16_t volume,
                           Core::OperationReturn& result)
{
    SetLogicalDriveCommand<LabelLogicalDriveTrait> label(LabelLogicalDriveTrait::Structure{}, volume);
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(volume);
    // The label command carries the volume's identifier, so the volume is identified first and its
    // identifier copied over before the label is sent.
    if (ExecuteBmicAndReportFailure(identify, target, result) && result.IsSuccess()) {
        const std::uint64_t identifier =
            Structures::ReadField("IDENTIFY_LOGICAL_DRIVE", "dwVolumeIdentifier", identify.Data().ByteSpan())
                .value_or(0);
        Structures::WriteField("LABEL_LOGICAL_DRIVE", "dwLogicalDriveIdentifier", label.Data().ByteSpan(),
                               identifier);
    }
    if (!result.IsSuccess())
        return;
    // Cut by bytes, not characters: a name of 70 bytes keeps its first 64.
    std::string text = name.substr(0, kLabelLength);
    for (char& c : text) {
        if (!IsPrintableAscii(c))
            c = ' ';
    }
    Structures::WriteFieldBytes("LABEL_LOGICAL_DRIVE", "pbLogicalDriveLabel", label.Data().ByteSpan(),
                                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                              text.size()));
    ExecuteBmicAndReportFailure(label, target, result);
}

void LabelLogicalDrive(Core::Device& array, const Core::DeviceOperation& operation, std::uint16_t volume,
                       Core::OperationReturn& result)
{
    // The parameter tree's default name is empty: sending it would wipe the
    // label the controller gave the volume.
    const std::string name = operation.GetArgument("ATTR_NAME_LOGICAL_DRIVE_NAME");
    if (name.empty())
        return;
    SendLogicalDriveLabel(array, name, volume, result);
}

// The array accelerator argument takes precedence when present, and any value except disabled then
// means yes. Without it, the logical drive accelerator must name the controller cache. With
// neither argument, or with `caching` set, the answer is no.
bool WantsControllerCache(const Core::DeviceOperation& operation, bool caching)
{
    if (caching)
        return false;
    if (operation.HasArgument("ATTR_NAME_ARRAY_ACCELERATOR"))
        return !operation.HasArgumentWithValue("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED");
    return operation.HasArgumentWithValue("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR",
                                          "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE");
}

bool SetVolumeCacheInConfiguration(CacheConfigStatus& status, BMICDevice& transport, std::uint16_t volume,
                                   bool enable)
{
    // Despite its type, this map holds the enabled volumes from here on. A set disable flag means
    // that none are enabled, so it starts empty; otherwise the disabled map is inverted. If 1 and
    // 3 were disabled, enabling 3 leaves 1 as the only disabled volume.
    DriveMaps::CacheDisabledMap enabled(transport, status);
    if (CacheConfigField(status, "bDisableFlag") != 0)
        enabled.Clear();
    else
        enabled.Invert();
    if (enable)
        enabled.SetDrive(volume);
    else
        enabled.ClearDrive(volume);
    return StoreAcceleratedDriveMap(status, enabled);
}

void ApplyLogicalDriveAccelerator(Core::Device& array, const Core::DeviceOperation& operation, bool caching,
                                  std::uint16_t volume, Core::OperationReturn& result)
{
    auto* transport = dynamic_cast<BMICDevice*>(&array);
    // An earlier failure in the caller's result also ends the work here, before any command is
    // sent.
    if (transport == nullptr || !result.IsSuccess())
        return;
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense(0);
    if (!ExecuteBmicAndReportFailure(sense, transport, result) || !result.IsSuccess())
        return;
    CacheConfigStatus status = sense.Data();
    if ((CacheConfigField(status, "dwCacheFlags") & kChangeMapForm) != 0) {
        // In this form the map names just the new volume and leaves out the state of the others.
        DriveMaps::CacheDisabledMap change(*transport);
        change.SetDrive(volume);
        // Without the extended layout, the offset that came with the sensed data is reset so that
        // it does not go back to the controller.
        if (!change.IsExtendedLayout())
            Structures::WriteField(kCacheConfigStatus, "wOffsetToExtendedCacheDisabledMap", status.ByteSpan(), 0);
        // A map that cannot be stored is reported as a failure and nothing is sent, so the
        // controller keeps its present configuration.
        if (!change.StoreInto(status)) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
            return;
        }
    } else if (!SetVolumeCacheInConfiguration(status, *transport, volume, WantsControllerCache(operation, caching))) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        return;
    }
    SendCacheConfiguration(*transport, status, result);
}

} // namespace Operations
