/*
 * Creates an array from unassigned drives, in an offering half and an executing half.
 * GetCapability sorts the usable drives into interface choices and publishes them with the
 * controller's drive limit. visit takes the drive IDs from the arguments, checks each against the
 * controller and the drives accepted before it, and changes the device tree only when all have
 * passed: it builds the array, adds it below the controller and marks the drives as data drives.
 * With caching_ set, it takes solid-state drives alone and marks the array as a cache array.
 */
#include "devicemodel/operations/create/WriteCreateArray.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/create/ArrayDeviceBuilder.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/ConfigurationSteps.h"
#include "devicemodel/operations/create/DriveGroupCapability.h"
#include "devicemodel/operations/create/DriveStatusUsable.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/OwningController.h"

#include <string>
#include <vector>

namespace Operations {

namespace {

constexpr const char* kUniqueId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kInterface = "ATTR_NAME_INTERFACE";
constexpr const char* kShingled = "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT";
constexpr const char* kSmrNone = "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE";
constexpr const char* kSmrDeviceManaged = "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM";

// The interface choice of a drive; a null recording value matches any.
struct DriveGroupRule {
    const char* interface;
    const char* shingled;
    const char* choice;
};

// A SAS or SATA drive that is not an SSD needs a recording value listed here; with another value
// or none it matches no row. The choices also stand in kChoiceOrder, so a new one has to be added
// to both tables.
constexpr DriveGroupRule kDriveGroupRules[] = {
    {"ATTR_VALUE_INTERFACE_SATA", kSmrNone, "ATTR_VALUE_INTERFACE_SATA"},
    {"ATTR_VALUE_INTERFACE_SATA", kSmrDeviceManaged, "ATTR_VALUE_INTERFACE_SATA_SMR_DM"},
    {"ATTR_VALUE_INTERFACE_SATA_SSD", nullptr, "ATTR_VALUE_INTERFACE_SATA_SSD"},
    {"ATTR_VALUE_INTERFACE_SAS", kSmrNone, "ATTR_VALUE_INTERFACE_SAS"},
    {"ATTR_VALUE_INTERFACE_SAS", kSmrDeviceManaged, "ATTR_VALUE_INTERFACE_SAS_SMR_DM"},
    {"ATTR_VALUE_INTERFACE_SAS_SSD", nullptr, "ATTR_VALUE_INTERFACE_SAS_SSD"},
    {"ATTR_VALUE_INTERFACE_SATA_LOGICAL", nullptr, "ATTR_VALUE_INTERFACE_SATA_LOGICAL"},
    {"ATTR_VALUE_INTERFACE_SAS_LOGICAL", nullptr, "ATTR_VALUE_INTERFACE_SAS_LOGICAL"},
};

// The order in which the choices are offered; the first present is the default.
constexpr const char* kChoiceOrder[] = {
    "ATTR_VALUE_INTERFACE_SAS_SSD",     "ATTR_VALUE_INTERFACE_SAS",          "ATTR_VALUE_INTERFACE_SAS_SMR_DM",
    "ATTR_VALUE_INTERFACE_SATA_SSD",    "ATTR_VALUE_INTERFACE_SATA",         "ATTR_VALUE_INTERFACE_SATA_SMR_DM",
    "ATTR_VALUE_INTERFACE_SAS_LOGICAL", "ATTR_VALUE_INTERFACE_SATA_LOGICAL",
};

// Empty for a drive that no group takes.
std::string InterfaceChoiceOf(const Core::Device& drive)
{
    const std::string interface = drive.GetValueFor(kInterface);
    const bool hasShingled = drive.HasAttribute(kShingled);
    const std::string shingled = drive.GetValueFor(kShingled);
    for (const DriveGroupRule& rule : kDriveGroupRules) {
        // The null test must come before the comparison, since comparing a string with a null
        // pointer is undefined.
        if (interface == rule.interface && (rule.shingled == nullptr || (hasShingled && shingled == rule.shingled)))
            return rule.choice;
    }
    return std::string();
}

// The match is exact, so the logical SAS interface does not count as SAS here.
bool IsSasInterface(const std::string& interface)
{
    return interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SAS_SSD";
}

// States in which a drive is not offered. Besides the states no array may
// use, an invalid size; a predictive failure only while the controller
// rebuilds spares ahead of a predicted failure, as such a drive would at once
// be replaced.
bool IsOfferedStatus(const std::string& status, const Core::Device& controller)
{
    if (!IsDriveStatusUsable(status) || status == "ATTR_VALUE_STATUS_SIZE_NOT_VALID")
        return false;
    return status != "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE" ||
           !controller.HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                             "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
}

// Whether a named device may join a new array (see the visit's contract);
// its drive number is then in `number`.
bool IsAcceptableDrive(const Core::Device& drive, std::uint16_t physicalDriveLimit, std::uint16_t& number)
{
    // The status test is IsDriveStatusUsable alone; the size and predictive-failure tests of
    // IsOfferedStatus apply to the offer, not to a drive named by the caller.
    if (!drive.HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") ||
        !drive.HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") ||
        !IsDriveStatusUsable(drive.GetValueFor("ATTR_NAME_STATUS")) || !drive.HasAttribute("ATTR_NAME_DEVICE_NUMBER"))
        return false;
    // Read in full: as a byte, drive 256 would pass for drive 0.
    const unsigned long long value = Common::StringToUInt64(drive.GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
    // Drive numbers start at 0, so the limit itself is already out of range: with a limit of 256,
    // drive 255 passes and 256 does not. As the limit has 16 bits, a value below it fits the cast
    // that follows.
    if (value >= physicalDriveLimit)
        return false;
    number = static_cast<std::uint16_t>(value);
    return true;
}

constexpr const char* kFailedDriveRefusal =
    "a chosen drive has failed, and no array is made of a failed drive; choose drives that have not failed, or "
    "replace the failed drive first";

bool IsFailedDriveStatus(const std::string& status)
{
    return status == "ATTR_VALUE_STATUS_FAILED" || status == "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA";
}

// The shared answer for drives that do not go together and for a call that names no drive.
Core::OperationReturn InvalidDriveType()
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                             "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE"));
    return result;
}

} // namespace

Common::shared_ptr<Core::Capability> WriteCreateArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DevicePtr controller = GetOwningControllerOrHba(device);
    if (!controller)
        return root;
    const std::string maximum =
        Common::UInt16ToString(Common::StringToUInt16(controller->GetValueFor("ATTR_NAME_MAX_DRIVES_PER_ARRAY")));

    std::vector<GroupedDrive> drives;
    for (const Core::DevicePtr& drive : FindPhysicalDrivesOfType(controller, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")) {
        // A drive without an interface choice is still added, with an empty choice text, and
        // DriveGroupCapability has to deal with it.
        if (IsOfferedStatus(drive->GetValueFor("ATTR_NAME_STATUS"), *controller))
            drives.emplace_back(InterfaceChoiceOf(*drive), drive->GetValueFor(kUniqueId));
    }
    if (Common::shared_ptr<Core::Capability> interfaces = DriveGroupCapability(drives, kChoiceOrder, maximum))
        root->AddSubCapability(interfaces);
    return root;
}

Core::OperationReturn WriteCreateArray::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr self = controller.GetSharedThis();
    const bool unsupportedSas = controller.HasAttributeWithValue(
        "ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES", "ATTR_VALUE_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES_TRUE");
    PhysicalDriveMap dataDrives(controller);
    std::string commonInterface;
    std::string commonShingled;
    Core::DeviceList accepted;
    bool wrongType = false;
    bool refused = false;

    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd() && !wrongType && !refused; ++argument) {
        if (argument->first != ActionSet || argument->second.first != kUniqueId)
            continue;
        // The search starts at this controller, so the ID of a drive outside its subtree is
        // treated as unknown.
        Core::DeviceFinder finder(self);
        finder.AddCriterion(Core::NamedAttribute(kUniqueId, argument->second.second.ToString()));
        Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
        std::uint16_t number = 0;
        // The first drive that cannot be used ends the loop. If an unknown ID comes first, nothing
        // has been accepted and the answer is the invalid drive type, even when a good ID follows;
        // if it comes after a good one, the argument is reported as invalid.
        if (!drive || !IsAcceptableDrive(*drive, controller.GetMaxPhysicalDevices(), number)) {
            // An unknown first drive counts as no drive at all.
            refused = drive || !accepted.IsEmpty();
            if (refused)
                Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kUniqueId, result);
            // A failed drive is offered for an array of its own (one RAID 0
            // each), and the page and the console say why it is refused.
            if (drive && IsFailedDriveStatus(drive->GetValueFor("ATTR_NAME_STATUS")))
                result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT", kFailedDriveRefusal));
            break;
        }
        const std::string interface = drive->GetValueFor(kInterface);
        const std::string shingled = drive->GetValueFor(kShingled);
        // The first accepted drive sets the common interface and recording type, and later ones
        // must match. An empty common value means that none is set yet, so it is not compared. A
        // SAS drive after a SATA drive therefore stops the loop as a wrong type.
        wrongType = (unsupportedSas && IsSasInterface(interface)) || (caching_ && !IsSsdInterface(interface)) ||
                    (!commonShingled.empty() && commonShingled != shingled) ||
                    (!commonInterface.empty() && commonInterface != interface);
        if (wrongType)
            break;
        if (commonShingled.empty())
            commonShingled = shingled;
        if (commonInterface.empty())
            commonInterface = interface;
        // The two collections must stay in step: the map tells the builder which drive numbers to
        // use, and the list holds the devices to be marked at the end.
        accepted.PushBack(drive);
        dataDrives.SetDrive(number);
    }

    // Tested first, because InvalidDriveType builds a new result and would lose the argument
    // status and the refusal text set in the loop.
    if (refused)
        return result;
    if (wrongType || accepted.IsEmpty())
        return InvalidDriveType();

    Common::shared_ptr<Schema::Array> array;
    // No drive or tree node has been changed by this method up to here, so the returns above leave
    // nothing to undo.
    BuildArrayDevice(result, caching_, dataDrives, commonInterface, self, controller, array);
    if (!result.IsSuccess() || !array)
        return result;
    // Set before the array joins the tree, so that it is not seen there without its cache type.
    if (caching_)
        array->SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    // The drives change type only once the array is in the tree. From then on a search for
    // unassigned drives passes them over, which keeps them from being offered for another array
    // and lets the configuration loop see its progress.
    AddChildToParent(*this, controller, array);
    for (const Core::DevicePtr& drive : accepted)
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"));
    return result;
}

Common::shared_ptr<Core::Filter> WriteCreateArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FilterCreateArray);
}

} // namespace Operations
