#include "devicemodel/structures/dumpers/ExpansionAbilityDump.h"

#include "devicemodel/schema/LogicalDriveValueTexts.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"
#include "devicemodel/structures/dumpers/LogicalDriveNumbers.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/StringSet.h"

namespace ExpansionAbilityDumpDetail {

constexpr const char* kStructure = "SENSE_EXPANSION_ABILITY";
constexpr std::uint16_t kFixedDrives = 32;
constexpr std::uint64_t kFixedStatusOffset = 8;

void AddStatusEntry(const Core::SharedAttributeComposite& member, std::uint16_t drive, std::uint8_t status)
{
    Core::AttributeMap map;
    map["ATTR_NAME_META_VALUE"] = MakeNamedValue("ATTR_NAME_TRANSFORMATION_CAPABILITY_STATUS",
                                                 Schema::GetTransformationCapabilityStatusValue(status));
    // 0 (able) and 1 (drive not configured) are ordinary.
    if (status > 1)
        map["ATTR_NAME_STATUS"] = DecodedStatus::kInformational;
    map["ATTR_NAME_ASSOCIATION"] = MakeLogicalDriveNumberAttribute(drive);
    AddIndexEntry(member, drive, map);
}

// The structure's own test that it holds an extended array.
template <class T>
bool PlacesExtendedArray(Interface::SysMod::BMICDevice& transport, const Common::copy_ptr<T>& data)
{
    const std::uint64_t offset =
        ReadStructureField(kStructure, "wOffsetToExtendedTransformationCapabilityStatus", data);
    const std::uint64_t entries = ReadStructureField(kStructure, "wMaximumLogicalDevicesSupported", data);
    const std::uint64_t total = ReadStructureField(kStructure, "dwTotalStructureLength", data);
    return transport.GetMaxLogicalDevices() > kFixedDrives && offset != 0 && offset + entries <= total;
}

} // namespace ExpansionAbilityDumpDetail

void DumpSenseExpansionAbility(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                               Core::SharedAttributeComposite root, const Interface::SysMod::StringSet& logicalDrives)
{
    using namespace ExpansionAbilityDumpDetail;
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseExpansionAbilityTrait> command(0);
    const Core::SharedAttributeComposite entry = SendAndDumpStructure(operation, transport, command, kStructure, root);
    if (!entry)
        return;
    const auto& data = command.Data();
    AddFlagBitEntries(FindStructureMember(operation, entry, "dwSupportFlags"), ExpansionSupportFlagRows(),
                      ReadStructureField(kStructure, "dwSupportFlags", data));

    const Core::SharedAttributeComposite fixed =
        FindStructureMember(operation, entry, "pbTransformationCapabilityStatus");
    for (std::uint32_t drive = 0; drive < kFixedDrives; ++drive) {
        if (HasLogicalDrive(logicalDrives, drive) && kFixedStatusOffset + drive < data.Size())
            AddStatusEntry(fixed, static_cast<std::uint16_t>(drive), data.Bytes()[kFixedStatusOffset + drive]);
    }

    if (!PlacesExtendedArray(transport, data))
        return;
    const DriveMaps::TransformationCapabilityStatus view(transport, data);
    // The test above trusts the structure's count; the view copies the
    // controller's limit, which may reach past the answer. Zeros read from
    // outside would pass for "able", so such an array is not recorded.
    if (!view.LiesWithin(data))
        return;
    const auto offset = static_cast<unsigned short>(
        ReadStructureField(kStructure, "wOffsetToExtendedTransformationCapabilityStatus", data));
    const Core::SharedAttributeComposite extended = AddHandBuiltMember(
        entry, "bExtendedTransformationCapabilityStatus", "BYTE []", static_cast<unsigned long long>(view.GetLength()),
        offset, FormatByteValues(view.Bytes(), view.GetLength()));
    for (std::uint32_t drive = 0; drive < view.GetLength(); ++drive) {
        const unsigned char* status = view.GetByteItem(drive);
        if (status != nullptr && HasLogicalDrive(logicalDrives, drive))
            AddStatusEntry(extended, static_cast<std::uint16_t>(drive), *status);
    }
}
