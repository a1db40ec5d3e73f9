#include "devicemodel/operations/maintenance/WriteDeleteLogicalDrive.h"

#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/operations/maintenance/FilterDeleteableLogicalDrive.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/operations/maintenance/ReapplyControllerSettings.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveDeletion.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Operations {

namespace {

constexpr const char* kCacheDestroyType = "ATTR_NAME_CACHE_DESTROY_TYPE";
constexpr const char* kDeletedDriveNumber = "ATTR_NAME_DRIVE_NUMBER";
constexpr const char* kSpareAssociation = "ASSOCIATION_SPARE_DRIVE";

bool IsPredictiveSpareRebuild(const Core::DevicePtr& controller)
{
    return controller && controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                           "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
}

// "ATTR_NAME_CACHE_DESTROY_TYPE": forced unless safe is asked for. False,
// with the result marked, for any other text.
bool ReadCacheMode(const Core::DeviceOperation& operation, bool& forced, Core::OperationReturn& result)
{
    forced = true;
    if (!operation.HasArgument(kCacheDestroyType))
        return true;
    const std::string mode = operation.GetArgument(kCacheDestroyType);
    if (mode == "ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE") {
        forced = false;
        return true;
    }
    if (mode == "ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED")
        return true;
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kCacheDestroyType, result);
    return false;
}

void FillRecord(LogicalDriveRecord& record, const Core::DevicePtr& controller, Core::Device& volume,
                const Core::Device& array)
{
    record.ownerId = controller ? controller->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string();
    record.driveNumber = Schema::GetLogicalDriveNumber(volume);
    record.signature = LogicalDriveUndoCommand::SignatureOf(volume);
    record.lookupIds[0] = record.ownerId;
    record.lookupIds[1] = array.GetValueFor("ATTR_NAME_UNIQUE_ID");
    record.volumeVisible =
        volume.HasAttributeWithValue("ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE")
            ? "ATTR_VALUE_VOLUME_VISIBLE_FALSE"
            : "ATTR_VALUE_VOLUME_VISIBLE_TRUE";
    record.raid = volume.GetValueFor("ATTR_NAME_RAID");
    record.stripeSize = volume.GetValueFor("ATTR_NAME_STRIPE_SIZE");
    record.sectors = volume.GetValueFor("ATTR_NAME_SECTORS");
    record.useableBlocks = volume.GetValueFor("ATTR_NAME_USEABLE_BLOCKS");
    record.arrayAccelerator = volume.GetValueFor("ATTR_NAME_ARRAY_ACCELERATOR");
    record.dataOffset = volume.GetValueFor("ATTR_NAME_DATA_OFFSET");
    record.exactSize = true;
}

// A spare serves RAID 0 volumes only in predictive spare rebuild mode: when
// the volumes left are all RAID 0 and the mode is off, the array's spares
// are of no use to it any more and become unassigned drives. The model only
// changes; the controller dropped them with the volume's configuration.
void ReleaseSparesOfRaid0Array(Schema::Array& array, const std::string& deletedNumber, bool predictive)
{
    if (array.GetLogicalDriveMap().CountDrives() == 0)
        return;
    for (const Core::DevicePtr& child : array.ChildrenSnapshot()) {
        if (!child->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE") ||
            child->GetValueFor(kDeletedDriveNumber) == deletedNumber)
            continue;
        if (predictive || !child->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"))
            return;
    }
    Core::DeviceAssociationPtr spares;
    for (auto it = array.AssociationsBegin(); it != array.AssociationsEnd(); ++it)
        if ((*it)->GetName() == kSpareAssociation)
            spares = *it;
    if (!spares)
        return;
    for (auto it = spares->DevicesBegin(); it != spares->DevicesEnd(); ++it)
        (*it)->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    PhysicalDriveMap empty = array.GetSpareDriveMap();
    empty.Clear();
    array.SetSpareDriveMap(empty);
    array.RemoveAssociation(spares);
}

} // namespace

Core::OperationReturn WriteDeleteLogicalDrive::visit(Schema::LogicalDrive& logicalDrive)
{
    const Core::DevicePtr volume = logicalDrive.GetSharedThis();
    const Core::FilterReturn answer = FilterDeleteableLogicalDrive().Apply(volume);
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);

    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr controller = Core::FindOwningController(volume);
    const bool predictive = IsPredictiveSpareRebuild(controller);
    const bool controllersLastVolume = FindLogicalDrives(controller).Size() == 1;
    const Core::DevicePtr array = ArrayOfVolume(volume);
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    bool forced = true;
    if (!ReadCacheMode(*this, forced, result))
        return result;

    auto record = std::make_unique<WriteDeleteLogicalDrive>();
    FillRecord(record->GetRecord(), controller, logicalDrive, *array);
    record->hadBootSignature_ = Schema::HasMbrSignature(logicalDrive);
    const std::string number = logicalDrive.GetValueFor(kDeletedDriveNumber);
    const bool lastOfArray = IsLastDeleteableVolume(logicalDrive, *array);

    if (controllersLastVolume)
        ReapplyControllerSettings(result, controller, true);
    if (!result.IsSuccess())
        return result;

    if (schemaArray != nullptr)
        schemaArray->RemoveLogicalDrive(record->GetRecord().driveNumber);
    Schema::DeleteLogicalDrive(result, volume, forced, record->disabledGptHeaders_);
    if (result.IsSuccess() && !lastOfArray) {
        // The volumes behind close the gap the deleted one leaves.
        ScopedVirtualArray plan(array);
        plan->RemoveLogicalDrive(record->GetRecord().driveNumber);
        result = plan->Commit(false);
    }
    if (!result.IsSuccess())
        return result;
    if (schemaArray != nullptr)
        ReleaseSparesOfRaid0Array(*schemaArray, number, predictive);
    if (schemaArray != nullptr && schemaArray->GetLogicalDriveMap().CountDrives() == 0) {
        // The controller knows an array only through its volumes: with the
        // last one it is gone, and the next discovery must not carry it over
        // as a new array waiting for its first volume.
        record->RecordArrayDrives(*schemaArray, controller);
        schemaArray->SetPendingDelete(true);
    }
    if (GetArgument("ATTR_NAME_SKIP_UNDO") != "ATTR_VALUE_SKIP_UNDO_TRUE") {
        const std::string controllerId = record->GetRecord().ownerId;
        UndoRedoHistory::Push(controllerId, std::move(record));
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteDeleteLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FilterDeleteableLogicalDrive);
}

bool WriteDeleteLogicalDrive::Undo()
{
    std::string createdNumber;
    Core::DeviceOperationPtr ran;
    if (!CreateRecordedDrive(&createdNumber, &ran))
        return false;
    // A redo deletes the volume made now, by its number and signature.
    if (auto* creation = dynamic_cast<WriteCreateLogicalDrive*>(ran.get());
        creation != nullptr && creation->GetCreatedVolumes().size() == 1) {
        record_.driveNumber = creation->GetCreatedVolumes().front();
        record_.signature = creation->GetCreatedSignatures().front();
    }
    if (!hadBootSignature_ && disabledGptHeaders_.empty())
        return true;
    const Core::DevicePtr controller = FindUniqueDevice(record_.ownerId);
    Core::DeviceList created =
        controller ? FindDevicesBelow(controller, Core::NamedAttribute(kDeletedDriveNumber, createdNumber))
                   : Core::DeviceList();
    if (created.Size() != 0) {
        Core::Device& drive = **created.Begin();
        if (hadBootSignature_)
            Schema::RestoreMbrSignature(drive);
        Schema::RestoreGptHeaders(drive, disabledGptHeaders_);
    }
    return true;
}

std::string WriteDeleteLogicalDrive::GetDescription()
{
    // Named as the device tree names it, counting from 1: the controller's
    // identifier would not say which volume comes back.
    return "Undo Delete: Logical Drive " + std::to_string(std::uint64_t{record_.driveNumber} + 1);
}

} // namespace Operations
