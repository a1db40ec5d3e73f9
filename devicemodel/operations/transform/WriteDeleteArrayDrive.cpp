#include "devicemodel/operations/transform/WriteDeleteArrayDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/ChosenDrives.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"

namespace Operations {

namespace {

constexpr const char* kDeleteDrive = "ATTR_NAME_UNIQUE_ID";

std::size_t DataDriveAssociationCount(Core::Device& array)
{
    Core::DeviceAssociationPtr drives = array.GetAssociation("ASSOCIATION_DATA_DRIVE");
    return drives ? drives->GetDeviceCount() : 0;
}

// Only a drive that holds nothing of the volumes any more may go.
bool MayLeaveArray(const Core::Device& drive)
{
    const std::string status = drive.GetValueFor("ATTR_NAME_STATUS");
    return status == "ATTR_VALUE_STATUS_FAILED" || status == "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA" ||
           NumericAttribute(drive, "ATTR_NAME_TOTAL_BLOCKS") == 0;
}

class WriteDeleteArrayDriveFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer;
        if (!device || DataDriveAssociationCount(*device) == 0) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
            answer.SetUnavailableComment("No physical drives found");
        }
        return answer;
    }
};

} // namespace

Common::shared_ptr<Core::Capability> WriteDeleteArrayDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (!device)
        return root;
    Common::shared_ptr<Core::Capability> drives =
        NewParameter(kDeleteDrive, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM",
                                              Common::UInt64ToString(DataDriveAssociationCount(*device))));
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", "1"));
    if (Core::DeviceAssociationPtr members = device->GetAssociation("ASSOCIATION_DATA_DRIVE")) {
        for (auto drive = members->DevicesBegin(); drive != members->DevicesEnd(); ++drive) {
            const bool empty = NumericAttribute(**drive, "ATTR_NAME_TOTAL_BLOCKS") == 0;
            drives->AddSubCapability(NewDriveInstance(**drive, empty, empty));
        }
    }
    root->AddSubCapability(drives);
    return root;
}

Core::OperationReturn WriteDeleteArrayDrive::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr self = array.GetSharedThis();
    Core::DevicePtr controller = Core::FindOwningController(self);
    Common::shared_ptr<Core::Capability> tree = GetCapability(self);
    PhysicalDriveMap dataMap(array);
    dataMap.OrWith(array.GetDataDriveMap());
    PhysicalDriveMap spareMap(array);
    spareMap.OrWith(array.GetSpareDriveMap());
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd() && result.IsSuccess(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kDeleteDrive)
            continue;
        const std::string id = argument->second.second.ToString();
        Schema::PhysicalDrive* drive = FindChosenDrive(controller, id);
        // A healthy drive still holds its share of the volumes.
        if (drive == nullptr || !OffersValue(tree, kDeleteDrive, id) || !MayLeaveArray(*drive)) {
            RefuseChosenDrive(result);
            break;
        }
        dataMap.ClearDrive(drive->GetDriveNumber());
    }
    // No volume may be left on fewer drives than its level needs, nor on none.
    const auto remaining = static_cast<std::uint16_t>(dataMap.CountDrives());
    const auto n = static_cast<std::uint16_t>(array.GetDataDriveMap().CountDrives());
    if (result.IsSuccess()) {
        bool fits = remaining != 0;
        for (const Core::DevicePtr& volume : FindLogicalDrives(self))
            fits = fits && remaining >= MinimumDrivesForVolume(volume, n, false);
        if (!fits)
            RefuseChosenDrive(result);
    }
    if (!result.IsSuccess())
        return result;
    ScopedVirtualArray model(self);
    model->SetDriveMaps(dataMap, spareMap);
    return model->Commit(true);
}

Common::shared_ptr<Core::Filter> WriteDeleteArrayDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteDeleteArrayDriveFilter);
}

} // namespace Operations
