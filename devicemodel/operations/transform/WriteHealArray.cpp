#include "devicemodel/operations/transform/WriteHealArray.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/DriveSizeUsable.h"
#include "devicemodel/operations/create/DriveStatusUsable.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/settings/FilterIsNotBackupLogicalDevice.h"
#include "devicemodel/operations/transform/ArrayOperationChecks.h"
#include "devicemodel/operations/transform/ChosenDrives.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/DeviceSort.h"
#include "devicemodel/schema/LogicalDriveValueTexts.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

namespace Operations {

namespace {

constexpr const char* kHealDrive = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kHealReason = "ATTR_NAME_UNAVAILABLE_REASON";
constexpr const char* kHealShingled = "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT";

bool IsFailedDrive(const Core::Device& drive)
{
    const std::string status = drive.GetValueFor("ATTR_NAME_STATUS");
    return status == "ATTR_VALUE_STATUS_FAILED" || status == "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA";
}

Core::DeviceList AssociatedWith(const Core::DevicePtr& array, const char* name)
{
    Core::DeviceList devices;
    Core::DeviceAssociationPtr association = array->GetAssociation(name);
    if (association)
        for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it)
            devices.PushBack(*it);
    return devices;
}

struct HealRefusal {
    const char* reason;
    const char* comment;
    const char* advice;
};

void RefuseHeal(Core::FilterReturn& answer, const HealRefusal& refusal)
{
    answer.SetUnavailable(refusal.reason);
    if (refusal.comment != nullptr)
        answer.SetUnavailableComment(refusal.comment);
    if (refusal.advice != nullptr)
        answer.SetFixAdvice(refusal.advice);
}

// clang-format off
constexpr HealRefusal kNoCacheMemory{"ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO",
    "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist", "Repair or add a cache board"};
constexpr HealRefusal kArrayOk{"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK",
    "There are no failed or degraded arrays to heal", nullptr};
constexpr HealRefusal kTransforming{"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING",
    "The array has a transformation in progress", "Wait for the transformation to complete"};
constexpr HealRefusal kSplitMirrorLevel{"ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
    "Heal Array only supports RAID1 or RAID10 on array type  SPLIT_MIRROR_SET_PRIMARY", nullptr};
constexpr HealRefusal kNotLoggedIn{"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN",
    "There is no encryption user logged in on this controller", "Log in to the controller"};
constexpr HealRefusal kLoginTimedOut{"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT",
    "There is an encryption user logged in on this controller but the login has timed out", "Log in to the controller"};
constexpr HealRefusal kPlaintextNotAllowed{"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_PLAINTEXT_VOLUMES_NOT_ENABLED",
    "One or more failed volumes are plaintext but the encryption is enabled and the controller mode does not allow "
    "plaintext volumes", "Enabled plaintext volumes in the encryption configuration"};
constexpr HealRefusal kEncryptionDisabled{"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED",
    "There is an encrypted volume in this array but encryption is disabled", "Enable encryption"};
constexpr HealRefusal kMissingKeys{"ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS",
    "There is an encrypted volume in this array with missing keys - ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY",
    "Import the volume with the correct keys"};
constexpr HealRefusal kKeyWait{"ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS",
    "There is an encrypted volume in this array with missing keys - ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE",
    "Import the volume with the correct keys"};
// clang-format on

// The encryption tests of each volume. A failed plaintext volume on an
// encrypting controller is written anew, which needs a login and a mode
// that allows plaintext volumes; with plaintextOnly the other tests (the
// volumes' keys) are left out.
void CheckVolumeEncryption(const Core::DevicePtr& array, const Core::DevicePtr& controller, bool plaintextOnly,
                           Core::FilterReturn& answer)
{
    const bool encrypting =
        controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    const bool notEncrypting =
        controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
    Encryption encryption(controller);
    for (const Core::DevicePtr& volume : FindLogicalDrives(array)) {
        if (!answer.IsAvailable())
            return;
        const std::string status = volume->GetValueFor("ATTR_NAME_STATUS");
        if (encrypting && volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                                                        "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF")) {
            if (status == "ATTR_VALUE_STATUS_FAILED") {
                if (!encryption.HasSessionCredentials())
                    RefuseHeal(answer, kNotLoggedIn);
                else if (!encryption.IsSessionActive())
                    RefuseHeal(answer, kLoginTimedOut);
            }
            if (controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                                  "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"))
                RefuseHeal(answer, kPlaintextNotAllowed);
        }
        if (plaintextOnly)
            continue;
        if (answer.IsAvailable() && notEncrypting &&
            volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
            RefuseHeal(answer, kEncryptionDisabled);
        if (answer.IsAvailable() && status == "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY")
            RefuseHeal(answer, kMissingKeys);
        if (answer.IsAvailable() &&
            volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
                                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE") &&
            status != "ATTR_VALUE_STATUS_FAILED")
            RefuseHeal(answer, kKeyWait);
    }
}

class WriteHealArrayFilter : public Core::Filter {
public:
    explicit WriteHealArrayFilter(const WriteHealArray* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer;
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        Core::DevicePtr controller = Core::FindOwningController(device);
        if (array == nullptr || !controller) {
            answer.SetAvailable(false);
            return answer;
        }
        answer = FilterIsNotCaching().Apply(device);
        if (answer.IsAvailable())
            answer = FilterEncryptionCheckControllerLockout().Apply(controller);
        if (answer.IsAvailable() && (!controller->HasAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE") ||
                                     controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE") == "0"))
            RefuseHeal(answer, kNoCacheMemory);
        if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
            RefuseHeal(answer, kArrayOk);
        if (answer.IsAvailable() && array->GetLogicalDriveMap().CountDrives() == 0)
            answer.SetAvailable(false);
        if (answer.IsAvailable()) {
            // A volume whose status cannot be read may be transforming.
            const ArrayTransformationState state = IsArrayFreeOfTransformations(*array);
            if (state == ArrayTransformationState::Transforming)
                RefuseHeal(answer, kTransforming);
            else if (state == ArrayTransformationState::Unknown)
                answer.SetAvailable(false);
        }
        if (answer.IsAvailable())
            answer = FilterIsNotBackupLogicalDevice().Apply(device);
        if (answer.IsAvailable() &&
            device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY")) {
            Core::DeviceList volumes;
            Core::DeviceFinder finder(device);
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
            finder.Find(volumes, Core::DeviceFinder::Subtree);
            for (const Core::DevicePtr& volume : volumes) {
                const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
                if (raid != "ATTR_VALUE_RAID_1" && raid != "ATTR_VALUE_RAID_10") {
                    RefuseHeal(answer, kSplitMirrorLevel);
                    break;
                }
            }
        }
        if (answer.IsAvailable())
            answer = FilterControllerStatus().Apply(device);
        if (answer.IsAvailable())
            answer = FilterCacheStatus().Apply(device);
        if (answer.IsAvailable()) {
            Common::shared_ptr<Core::Capability> tree = const_cast<WriteHealArray*>(operation_)->GetCapability(device);
            if (tree && tree->HasAttribute(kHealReason))
                answer.SetUnavailable(tree->GetValueFor(kHealReason).c_str());
        }
        if (answer.IsAvailable())
            CheckVolumeEncryption(device, controller, false, answer);
        return answer;
    }

private:
    const WriteHealArray* operation_;
};

} // namespace

ArrayTransformationState IsArrayFreeOfTransformations(Schema::Array& array)
{
    using namespace Interface::SysMod;
    LogicalDriveMap& volumes = array.GetLogicalDriveMap();
    Core::OperationReturn scratch("ATTR_VALUE_STATUS_SUCCESS");
    for (std::uint64_t k = 0; k < volumes.GetEntryCount(); ++k) {
        if (!volumes.IsSet(k))
            continue;
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> sense(static_cast<std::uint16_t>(k));
        if (!ExecuteBmicAndReportFailure(sense, &array, scratch) || !scratch.IsSuccess())
            return ArrayTransformationState::Unknown;
        const std::string status = Schema::GetLogicalDriveStatusValue(sense.Data());
        for (const char* busy :
             {"ATTR_VALUE_STATUS_RECOVERING", "ATTR_VALUE_STATUS_EXPANDING", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS",
              "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION", "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION",
              "ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED",
              "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING"})
            if (status == busy)
                return ArrayTransformationState::Transforming;
    }
    return ArrayTransformationState::Free;
}

Core::DeviceList FindMatchingDevices(Core::DevicePtr root, Core::NamedAttribute first, Core::NamedAttribute second,
                                     Core::NamedAttribute third)
{
    Core::DeviceList devices;
    if (!root)
        return devices;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(first);
    finder.AddCriterion(second);
    finder.AddCriterion(third);
    finder.Find(devices, Core::DeviceFinder::Subtree);
    return devices;
}

Common::shared_ptr<Core::Capability> WriteHealArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device || !controller || !device->HasAssociation("ASSOCIATION_DATA_DRIVE")) {
        root->SetAttribute(Core::NamedAttribute(kHealReason, "ATTR_VALUE_UNAVAILABLE_REASON_NO_FAILED_DRIVES"));
        return root;
    }
    std::uint64_t failed = 0;
    std::uint64_t erasing = 0;
    for (const Core::DevicePtr& drive : AssociatedWith(device, "ASSOCIATION_DATA_DRIVE")) {
        failed += IsFailedDrive(*drive) ? 1 : 0;
        erasing += drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS") ? 1 : 0;
    }
    if (failed == 0 || erasing > 0) {
        root->SetAttribute(Core::NamedAttribute(
            kHealReason, failed == 0 ? "ATTR_VALUE_UNAVAILABLE_REASON_NO_FAILED_DRIVES"
                                     : "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE"));
        return root;
    }
    Core::DeviceList candidates =
        FindMatchingDevices(controller, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"),
                            Core::NamedAttribute("ATTR_NAME_INTERFACE", device->GetValueFor("ATTR_NAME_INTERFACE")),
                            Core::NamedAttribute(kHealShingled, device->GetValueFor(kHealShingled)));
    // Smallest first, by the whole 64-bit size, so the least capacity is spent.
    Core::DeviceIterator first = candidates.Begin();
    Core::DeviceIterator end = candidates.End();
    Schema::SortDevicesByNumericAttribute(first, end, Schema::MakeAttributeSortKey("ATTR_NAME_TOTAL_BLOCKS", 0));
    const bool psr = controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                       "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    Common::shared_ptr<Core::Capability> drives = NewDriveParameter(failed);
    std::uint64_t count = 0;
    for (const Core::DevicePtr& drive : candidates) {
        const std::string status = drive->GetValueFor("ATTR_NAME_STATUS");
        if (!IsDriveStatusUsable(status) || (psr && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"))
            continue;
        if (!IsDriveSizeUsableForArray(drive, device) ||
            !drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"))
            continue;
        const bool preselected = count < failed;
        drives->AddSubCapability(NewDriveInstance(*drive, preselected, preselected));
        ++count;
    }
    if (count < failed)
        root->SetAttribute(
            Core::NamedAttribute(kHealReason, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE"));
    else
        root->AddSubCapability(drives);
    return root;
}

Core::OperationReturn WriteHealArray::visit(Schema::Array& array)
{
    Core::DevicePtr self = array.GetSharedThis();
    Core::DevicePtr controller = Core::FindOwningController(self);
    Core::OperationReturn result = CheckControllerLockout(controller);
    if (!result.IsSuccess() || !controller)
        return result;
    // A failed plaintext volume is written anew: without a login or where
    // plaintext volumes are not allowed it would come back wrong.
    Core::FilterReturn encryption;
    CheckVolumeEncryption(self, controller, true, encryption);
    if (!encryption.IsAvailable())
        return FailureWithReason(encryption.GetValueFor(kHealReason).c_str());

    PhysicalDriveMap dataMap(array);
    dataMap.OrWith(array.GetDataDriveMap());
    PhysicalDriveMap spareMap(array);
    spareMap.OrWith(array.GetSpareDriveMap());
    std::uint64_t failed = 0;
    std::uint64_t removedSpares = 0;
    for (const Core::DevicePtr& drive : AssociatedWith(self, "ASSOCIATION_DATA_DRIVE")) {
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        if (physical != nullptr && IsFailedDrive(*drive)) {
            dataMap.ClearDrive(physical->GetDriveNumber());
            ++failed;
        }
    }
    for (const Core::DevicePtr& drive : AssociatedWith(self, "ASSOCIATION_SPARE_DRIVE")) {
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        if (physical != nullptr && IsFailedDrive(*drive)) {
            spareMap.ClearDrive(physical->GetDriveNumber());
            ++removedSpares;
        }
    }
    Common::shared_ptr<Core::Capability> tree = GetCapability(self);
    const std::uint64_t required = RequiredBlocksPerDrive(self);
    std::uint64_t supplied = 0;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd() && result.IsSuccess(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kHealDrive)
            continue;
        const std::string id = argument->second.second.ToString();
        Schema::PhysicalDrive* drive = FindChosenDrive(controller, id);
        if (drive == nullptr) {
            RefuseChosenDrive(result);
            break;
        }
        const std::uint64_t size = UsableDriveBlocks(*drive);
        if (drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") && drive->HasAttribute("ATTR_NAME_RIS_BLOCKS") && size != 0 &&
            size < required) {
            result = FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL");
            break;
        }
        if (!OffersValue(tree, kHealDrive, id)) {
            RefuseChosenDrive(result);
            break;
        }
        if (!dataMap.IsSet(drive->GetDriveNumber()))
            ++supplied;
        dataMap.SetDrive(drive->GetDriveNumber());
    }
    if (result.IsSuccess() && supplied != failed)
        result = FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS");
    if (!result.IsSuccess())
        return result;
    {
        ScopedVirtualArray model(self);
        model->SetDriveMaps(dataMap, spareMap);
        result = model->Commit(true);
    }
    if (result.IsSuccess() && removedSpares > 0)
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_EXTENDED_INFO",
                                                 "ATTR_VALUE_OPERATION_EXTENDED_INFO_SPARE_REMOVED"));
    return result;
}

Common::shared_ptr<Core::Filter> WriteHealArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteHealArrayFilter(this));
}

} // namespace Operations
