// The diagnostic visits of an enclosure processor and of a storage
// enclosure: what the controller and the processor report of the box.
#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/operations/discovery/EnclosureNameTables.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/dumpers/BusParametersDump.h"
#include "devicemodel/structures/dumpers/EnclosureVersionDumps.h"
#include "devicemodel/structures/dumpers/PhysicalDriveStatusDump.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Operations {

// Named rather than unnamed: unity builds join the visits' files.
namespace EnclosureVisit {

namespace SysMod = Interface::SysMod;

// The first enclosure processor in the enclosure's subtree.
Core::DevicePtr FindSep(Schema::StorageEnclosure& enclosure)
{
    Core::DeviceFinder finder(enclosure.GetSharedThis());
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

// The versions of the processor's parts, read the way its model keeps them;
// other models report none.
void RecordSubcomponentVersions(Core::DeviceOperation& operation, const Core::DevicePtr& sep,
                                const Core::SharedAttributeComposite& root)
{
    auto* scsi = dynamic_cast<SysMod::SCSIDevice*>(sep.get());
    if (scsi == nullptr || !sep->HasAttribute("ATTR_NAME_PRODUCT_ID"))
        return;
    const std::string name = Common::Trim(EnclosureNameTable(sep));
    const auto older = Common::ProductData::SevenSlotEnclosureModels();
    if (std::find_if(older.begin(), older.end(), [&name](const char* model) { return name == model; }) != older.end())
        DumpEnclosureSubcomponentVersions(operation, *scsi, root);
    else if (name == Common::ProductData::TwentyTwoSlotEnclosureModel())
        DumpEnclosureSubcomponentVersions2(operation, *scsi, root);
}

} // namespace EnclosureVisit

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::SEP& sep)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root = StartDiagnosticData(sep, "ATTR_VALUE_TYPE_SEP", result);
    const std::uint16_t number = Schema::GetScsiDeviceNumber(sep);
    DumpPhysicalDriveStatus(*this, sep, root, number);

    // Reading the processor's information refreshes its attributes; only a
    // revision it then has is recorded, and a failed read leaves no trace.
    constexpr const char* kReadInfo = "OPERATION_READ_SEP_INFO";
    if (!sep.HasOperation(kReadInfo))
        return result;
    const Core::OperationReturn info = sep.PerformOperation(sep.GetOperation(kReadInfo));
    if (info.IsSuccess() && sep.HasAttribute("ATTR_NAME_ASIC_REVISION")) {
        const Core::SharedAttributeComposite revisions = AddStructureEntry(root, "HARDWARE_REVISIONS");
        AddTextMember(revisions, "cASICRevision", sep.GetValueFor("ATTR_NAME_ASIC_REVISION"));
    }
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root =
        StartDiagnosticData(enclosure, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", result);
    for (const Schema::BusAddressPair& address : enclosure.GetBusAddresses()) {
        // The second byte is the high half of the bus address.
        const std::uint8_t high = address.second;
        const std::uint8_t low = address.first;
        DumpSenseBusParameters(*this, enclosure, root, &high, &low);
    }
    if (const Core::DevicePtr sep = EnclosureVisit::FindSep(enclosure))
        EnclosureVisit::RecordSubcomponentVersions(*this, sep, root);
    return result;
}

} // namespace Operations
