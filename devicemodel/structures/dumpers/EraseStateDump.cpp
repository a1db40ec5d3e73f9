#include "devicemodel/structures/dumpers/EraseStateDump.h"

#include "common/TextConversion.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <algorithm>
#include <vector>

namespace EraseStateDumpDetail {

constexpr const char* kStructure = "ERASE_STATE";

// One of the two word arrays: its member, the fields that place and bound it
// and how its drives are named.
struct EraseArray {
    const char* member;
    const char* offsetField;
    const char* maximumField;
    Core::AttributeMap (*association)(std::uint16_t);
};

template <class T>
void RecordArray(const Core::SharedAttributeComposite& entry, const DriveMap& view, const EraseArray& array,
                 const Common::copy_ptr<T>& data)
{
    const std::uint64_t words = view.GetLength() / 2;
    // The view's bytes are little-endian words; copied to host words for the
    // value text.
    std::vector<std::uint16_t> values(words);
    for (std::uint64_t i = 0; i < words; ++i)
        values[i] = ReadWord(view.GetWordItem(i));
    const auto offset = static_cast<unsigned int>(ReadStructureField(kStructure, array.offsetField, data));
    const Core::SharedAttributeComposite member =
        AddHandBuiltMember(entry, array.member, "WORD []", static_cast<unsigned long long>(words), offset,
                           FormatWordValues(values.data(), words * 2));
    // The controller's maximum may pass the view's words (or be FFFFh):
    // indexes beyond them are not read.
    const std::uint64_t maximum = ReadStructureField(kStructure, array.maximumField, data);
    const std::uint32_t count = static_cast<std::uint32_t>(std::min(maximum, words));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (values[i] == 0)
            continue;
        const auto drive = static_cast<std::uint16_t>(i);
        Core::AttributeMap map;
        map["ATTR_NAME_META_VALUE"] = MakeNamedValue("ATTR_NAME_ERASE_STATUS", "0x" + Common::UInt16ToHex(values[i]));
        map["ATTR_NAME_ASSOCIATION"] = array.association(drive);
        AddIndexEntry(member, drive, map);
    }
}

} // namespace EraseStateDumpDetail

void DumpEraseState(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                    Core::SharedAttributeComposite root)
{
    using namespace EraseStateDumpDetail;
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseDriveEraseProgressTrait> command(0);
    const Core::SharedAttributeComposite entry = SendAndDumpStructure(operation, transport, command, kStructure, root);
    if (!entry)
        return;
    const auto& data = command.Data();
    static constexpr EraseArray kPhysical = {"wPhysicalDriveEraseState", "wOffsetToPhysicalDriveEraseState",
                                             "wMaximumPhysicalDevicesSupported", MakeDeviceNumberAttribute};
    static constexpr EraseArray kLogical = {"wLogicalDriveEraseState", "wOffsetToLogicalDriveEraseState",
                                            "wMaximumLogicalDevicesSupported", MakeLogicalDriveNumberAttribute};
    RecordArray(entry, DriveMaps::PhysicalDriveEraseState(transport, data), kPhysical, data);
    RecordArray(entry, DriveMaps::LogicalDriveEraseState(transport, data), kLogical, data);
}
