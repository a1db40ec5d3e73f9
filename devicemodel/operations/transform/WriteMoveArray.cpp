/*
 * Moves an array onto another set of data drives of the same number, which may include some of its
 * present ones. GetCapability lists the drives that may be chosen, the filter uses that list to
 * decide whether the move is available, and visit checks each chosen drive against a fresh copy of
 * it. Only when the complete set has passed does visit hand the new drive map to a virtual array
 * model and commit it, so a refused choice changes nothing.
 */
#include "devicemodel/operations/transform/WriteMoveArray.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DriveSizeUsable.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/transform/ArrayOperationChecks.h"
#include "devicemodel/operations/transform/CandidateDrives.h"
#include "devicemodel/operations/transform/ChosenDrives.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"

namespace Operations {

namespace {

constexpr const char* kMoveDrive = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kMoveReason = "ATTR_NAME_UNAVAILABLE_REASON";
constexpr const char* kMoveShingled = "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT";

// Unsupported drives and drives in any stage of an erase cannot be targets. A drive with a
// predicted failure is excluded only while predictive spare rebuild is enabled; otherwise it may
// still be chosen.
bool IsExcludedFromMove(const std::string& status, bool predictiveSpareRebuild)
{
    for (const char* excluded : {"ATTR_VALUE_STATUS_NOT_SUPPORTED", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE",
                                 "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_STATUS_ERASE_COMPLETED",
                                 "ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_STATUS_ERASE_ABORTED"})
        if (status == excluded)
            return true;
    return predictiveSpareRebuild && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
}

// Checks the general preconditions first, then whether a free drive exists, and the controller's
// encryption lockout last. Each later step runs only while the answer is still available, so the
// earliest reason survives.
class WriteMoveArrayFilter : public Core::Filter {
public:
    explicit WriteMoveArrayFilter(const WriteMoveArray* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = ApplyArrayRelocationPreconditions(device);
        if (answer.IsAvailable()) {
            Common::shared_ptr<Core::Capability> tree = const_cast<WriteMoveArray*>(operation_)->GetCapability(device);
            if (tree && tree->HasAttribute(kMoveReason))
                answer.SetUnavailable(tree->GetValueFor(kMoveReason).c_str());
        }
        Core::DevicePtr controller = Core::FindOwningController(device);
        if (answer.IsAvailable() && controller)
            answer = FilterEncryptionCheckControllerLockout().Apply(controller);
        return answer;
    }

private:
    // Borrowed from the operation that created the filter, which must therefore live at least as
    // long.
    const WriteMoveArray* operation_;
};

} // namespace

// Offers the array's own data drives beside the free ones that could replace them. A device that
// is no array, or has no controller, yields an empty root without a reason.
Common::shared_ptr<Core::Capability> WriteMoveArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (array == nullptr || !controller)
        return root;
    Core::DeviceList candidates;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_INTERFACE", device->GetValueFor("ATTR_NAME_INTERFACE")));
    // Candidates must match the array in shingled recording support as well as interface, so the
    // two kinds of drive are not mixed by a move.
    finder.AddCriterion(Core::NamedAttribute(kMoveShingled, device->GetValueFor(kMoveShingled)));
    finder.Find(candidates, Core::DeviceFinder::Subtree);
    const std::uint64_t required = RequiredBlocksPerDrive(device);
    const bool psr = controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                       "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    Common::shared_ptr<Core::Capability> drives = NewDriveParameter(DataDriveCount(device));
    unsigned offered = 0;
    for (const Core::DevicePtr& candidate : candidates) {
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(candidate.get());
        if (drive == nullptr || IsExcludedFromMove(candidate->GetValueFor("ATTR_NAME_STATUS"), psr))
            continue;
        // Present data drives are listed without a size or assignment test, since they already
        // serve the array, and both flags set mark them apart from new ones. A replacement has to
        // be unassigned and large enough.
        if (array->GetDataDriveMap().IsSet(drive->GetDriveNumber())) {
            drives->AddSubCapability(NewDriveInstance(*candidate, true, true));
        } else if (UsableDriveBlocks(*candidate) >= required &&
                   candidate->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")) {
            drives->AddSubCapability(NewDriveInstance(*candidate, false, false));
            ++offered;
        }
    }
    // Only replacements count, because the present drives alone allow no move. One is enough: an
    // array of 4 data drives can keep 3 and exchange the fourth.
    if (offered == 0)
        root->SetAttribute(
            Core::NamedAttribute(kMoveReason, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE"));
    else
        root->AddSubCapability(drives);
    return root;
}

// Checks the lockout again at execution, then goes through the chosen drives and stops at the
// first bad one. The drives named form the complete new set, so those to be kept must be named
// too.
Core::OperationReturn WriteMoveArray::visit(Schema::Array& array)
{
    Core::DevicePtr self = array.GetSharedThis();
    Core::DevicePtr controller = Core::FindOwningController(self);
    Core::OperationReturn result = CheckControllerLockout(controller);
    if (!result.IsSuccess())
        return result;
    Common::shared_ptr<Core::Capability> tree = GetCapability(self);
    const std::uint64_t required = RequiredBlocksPerDrive(self);
    PhysicalDriveMap newData(array);
    std::string reference;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd() && result.IsSuccess(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kMoveDrive)
            continue;
        const std::string id = argument->second.second.ToString();
        Schema::PhysicalDrive* drive = FindChosenDrive(controller, id);
        if (drive == nullptr) {
            RefuseChosenDrive(result);
            break;
        }
        const std::string shingled = drive->GetValueFor(kMoveShingled);
        // The first drive that reports a value sets the reference and later ones must equal it.
        // The mismatch gets its own failure reason in addition to the refusal.
        if (!reference.empty() && shingled != reference) {
            RefuseChosenDrive(result);
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                     "ATTR_VALUE_OPERATION_FAILURE_REASON_SMR_DISK_TYPE_MISMATCH"));
            break;
        }
        if (reference.empty())
            reference = shingled;
        const bool member = array.GetDataDriveMap().IsSet(drive->GetDriveNumber());
        // Zero stands for a size that cannot be worked out because an attribute is absent. The
        // size test below then passes the drive on, and the offered list decides.
        const std::uint64_t size =
            drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") && drive->HasAttribute("ATTR_NAME_RIS_BLOCKS")
                ? UsableDriveBlocks(*drive)
                : 0;
        // Comes before the test against the offered list so that the caller hears the precise
        // reason. With 1000 blocks required, a new drive of 900 fails here, while a present data
        // drive is exempt.
        if (!member && size != 0 && size < required) {
            result = FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL");
            break;
        }
        if (!OffersValue(tree, kMoveDrive, id)) {
            RefuseChosenDrive(result);
            break;
        }
        newData.SetDrive(drive->GetDriveNumber());
    }
    // Catches too few or too many drives and also repeated ones, as a drive named twice fills one
    // place in the map. For 3 data drives, 2 distinct choices are refused.
    if (result.IsSuccess() && newData.CountDrives() != array.GetDataDriveMap().CountDrives())
        result = FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS");
    if (!result.IsSuccess())
        return result;
    ScopedVirtualArray model(self);
    // The chosen set replaces the data drives as a whole instead of being added to them. None of
    // the chosen drives goes into the second map.
    model->SetDriveMaps(newData, PhysicalDriveMap(array));
    return model->Commit(false);
}

Common::shared_ptr<Core::Filter> WriteMoveArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteMoveArrayFilter(this));
}

} // namespace Operations
