// The two routines of the logical-drive undo records: deleting the recorded
// drive and creating it again. They live beside the deletion, whose redo is
// the first and whose undo the second; the creation uses them the other way
// round.
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/LogicalDriveRecord.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

namespace Operations {

namespace {

constexpr const char* kSkipUndo = "ATTR_NAME_SKIP_UNDO";
constexpr const char* kSkipUndoTrue = "ATTR_VALUE_SKIP_UNDO_TRUE";

// Whether the controller still gives the numbered drive that signature; the
// tree may date from before a renumbering, the controller's answer does not.
bool ControllerKeepsSignature(Core::Device& drive, std::uint16_t number, std::uint32_t signature)
{
    namespace SysMod = Interface::SysMod;
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(&drive);
    if (transport == nullptr)
        return false;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
    if (!SysMod::ExecuteBmicAndReportFailure(sense, transport, result) || !result.IsSuccess())
        return false;
    return Structures::ReadField("LOGICAL_DRIVE_CONFIG", "dwSignature", sense.Data().ByteSpan()) == signature;
}

Core::DevicePtr& UndoTreeRoot()
{
    static Core::DevicePtr root;
    return root;
}

} // namespace

ScopedUndoTree::ScopedUndoTree(const Core::DevicePtr& device) : previous_(UndoTreeRoot())
{
    Core::DevicePtr root = device;
    while (root && root->GetParent())
        root = root->GetParent();
    UndoTreeRoot() = root;
}

ScopedUndoTree::~ScopedUndoTree()
{
    UndoTreeRoot() = previous_;
}

Core::DevicePtr ScopedUndoTree::Current()
{
    return UndoTreeRoot();
}

void LogicalDriveUndoCommand::RecordArrayDrives(Schema::Array& array, const Core::DevicePtr& controller)
{
    record_.arrayDriveIds.clear();
    if (!controller)
        return;
    const auto& map = array.GetDataDriveMap();
    for (std::uint64_t drive = 0; drive < map.GetEntryCount(); ++drive) {
        if (!map.IsSet(drive))
            continue;
        for (const Core::DevicePtr& device :
             FindDevicesBelow(controller, Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", std::to_string(drive))))
            if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
                record_.arrayDriveIds.push_back(device->GetValueFor("ATTR_NAME_UNIQUE_ID"));
                break;
            }
    }
}

std::uint32_t LogicalDriveUndoCommand::SignatureOf(const Core::Device& drive)
{
    return static_cast<std::uint32_t>(Common::StringToUInt64(drive.GetValueFor("ATTR_NAME_SIGNATURE")));
}

Core::DevicePtr LogicalDriveUndoCommand::FindUniqueDevice(const std::string& uniqueId)
{
    const Core::DevicePtr scoped = ScopedUndoTree::Current();
    Core::DeviceList found = FindDevicesBelow(scoped ? scoped : Core::DeviceFactory().GetRootDevice(),
                                              Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", uniqueId));
    return found.Size() == 1 ? *found.Begin() : Core::DevicePtr();
}

bool LogicalDriveUndoCommand::DeleteRecordedDrive()
{
    const Core::DevicePtr controller = FindUniqueDevice(record_.ownerId);
    if (!controller)
        return false;
    Core::DeviceList drives = FindDevicesBelow(
        controller, Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(record_.driveNumber)));
    if (drives.Size() != 1)
        return false;
    const Core::DevicePtr drive = *drives.Begin();
    if (record_.signature != 0 &&
        !ControllerKeepsSignature(*drive, static_cast<std::uint16_t>(record_.driveNumber), record_.signature))
        return false;
    // Which volume may go is read with its array.
    if (const Core::DevicePtr array = drive->GetParent())
        array->Refresh();
    drive->RebuildOperationLists();
    Core::DeviceOperationPtr operation = drive->GetOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE");
    if (!operation)
        return false;
    operation->AddArgument(Core::DeviceOperation::ActionSet, kSkipUndo, Core::AttributeValue(kSkipUndoTrue));
    if (!drive->PerformOperation(operation).IsSuccess())
        return false;
    // The tree loses the drive at once: the next step (another volume of an
    // undone run, a redo) finds the controller's volumes there. It goes as
    // gone, so a front end that recorded it does not take it for present.
    if (const Core::DevicePtr array = drive->GetParent())
        array->RemoveGoneChild(drive);
    return true;
}

Core::DevicePtr LogicalDriveUndoCommand::BuildRecordedArray(const Core::DevicePtr& controller) const
{
    if (record_.arrayDriveIds.empty())
        return Core::DevicePtr();
    controller->RebuildOperationLists();
    Core::DeviceOperationPtr operation = controller->GetOperation("OPERATION_WRITE_CREATE_ARRAY");
    if (!operation)
        return Core::DevicePtr();
    for (const std::string& id : record_.arrayDriveIds)
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", Core::AttributeValue(id));
    const Core::OperationReturn result = controller->PerformOperation(operation);
    if (!result.IsSuccess())
        return Core::DevicePtr();
    const std::string number = result.GetValueFor("ATTR_NAME_ARRAY_NUMBER");
    for (const Core::DevicePtr& array :
         FindDevicesBelow(controller, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY")))
        if (array->GetValueFor("ATTR_NAME_ARRAY_NUMBER") == number) {
            // A new array has no figures yet (free blocks, block size): the
            // volume's creation needs them.
            array->Refresh();
            return array;
        }
    return Core::DevicePtr();
}

bool LogicalDriveUndoCommand::CreateRecordedDrive(std::string* createdNumber, Core::DeviceOperationPtr* creation)
{
    const Core::DevicePtr controller = FindUniqueDevice(record_.lookupIds[0]);
    if (!controller)
        return false;
    Core::DeviceList arrays =
        FindDevicesBelow(controller, Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", record_.lookupIds[1]));
    const Core::DevicePtr array = arrays.Size() != 0 ? *arrays.Begin() : BuildRecordedArray(controller);
    if (!array)
        return false;
    if (!record_.dataOffset.empty()) {
        // Only a volume laid where the old one was finds its blocks again.
        array->Refresh();
        if (array->GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET") != record_.dataOffset)
            return false;
    }
    array->RebuildOperationLists();
    Core::DeviceOperationPtr operation = array->GetOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    // Performing skips the filter, so ask it here: the array may no longer
    // take the volume.
    if (!operation || !operation->pFilterImpl()->Apply(array).IsAvailable())
        return false;
    const std::pair<const char*, const std::string*> arguments[] = {
        {"ATTR_NAME_VOLUME_VISIBLE", &record_.volumeVisible},
        {"ATTR_NAME_RAID", &record_.raid},
        {"ATTR_NAME_STRIPE_SIZE", &record_.stripeSize},
        {"ATTR_NAME_SECTORS", &record_.sectors},
        {"ATTR_NAME_USEABLE_BLOCKS", &record_.useableBlocks},
        {"ATTR_NAME_ARRAY_ACCELERATOR", &record_.arrayAccelerator},
    };
    for (const auto& [name, value] : arguments)
        operation->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(*value));
    AddCreationArguments(*operation);
    if (auto* creation = dynamic_cast<WriteCreateLogicalDrive*>(operation.get()))
        creation->KeepExactSize(record_.exactSize);
    operation->AddArgument(Core::DeviceOperation::ActionSet, kSkipUndo, Core::AttributeValue(kSkipUndoTrue));
    const Core::OperationReturn result = array->PerformOperation(operation);
    if (!result.IsSuccess())
        return false;
    if (createdNumber != nullptr)
        *createdNumber = result.GetValueFor("ATTR_NAME_DRIVE_NUMBER");
    if (creation != nullptr)
        *creation = operation;
    return true;
}

} // namespace Operations
