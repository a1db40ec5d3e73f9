#include "devicemodel/structures/dumpers/MaintenanceDumps.h"

#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <algorithm>

namespace MaintenanceDump {

constexpr const char* kMaintenance = "MAINTENANCE_OPERATION";
constexpr std::uint32_t kDirectFlagBytes = 256;
constexpr std::uint32_t kDirectFlagOffset = 8;
constexpr std::uint16_t kDirectPhysicalLimit = 128;

// The index entry of a drive with a non-zero flag byte, with its flag bits.
void AddFlagIndexEntry(const Core::SharedAttributeComposite& member, std::uint16_t drive, std::uint8_t flags)
{
    Core::AttributeMap map;
    map["ATTR_NAME_ASSOCIATION"] = MakeDeviceNumberAttribute(drive);
    AddFlagBitEntries(AddIndexEntry(member, drive, map), MaintenanceFlagRows(), flags);
}

template <class T>
void DecodeDirectFlags(const Core::SharedAttributeComposite& member, const Common::copy_ptr<T>& data)
{
    // The direct array holds 256 bytes whatever the controller's limit.
    const std::uint64_t held = data.Size() > kDirectFlagOffset ? data.Size() - kDirectFlagOffset : 0;
    const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::uint64_t>(kDirectFlagBytes, held));
    for (std::uint32_t drive = 0; drive < count; ++drive) {
        const std::uint8_t flags = data.Bytes()[kDirectFlagOffset + drive];
        if (flags != 0)
            AddFlagIndexEntry(member, static_cast<std::uint16_t>(drive), flags);
    }
}

} // namespace MaintenanceDump

void DumpMNPStatus(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                   Core::SharedAttributeComposite root)
{
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseMNPStatusTrait> command(0);
    SendAndDumpStructure(operation, transport, command, "MNP_STATUS", root);
}

void DumpMaintenanceOperation(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                              Core::SharedAttributeComposite root)
{
    using namespace MaintenanceDump;
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseMaintenanceTrait> command(0);
    const Core::SharedAttributeComposite entry =
        SendAndDumpStructure(operation, transport, command, kMaintenance, root);
    if (!entry)
        return;
    const auto& data = command.Data();
    DecodeDirectFlags(FindStructureMember(operation, entry, "pbMaintenanceFlags"), data);
    if (transport.GetMaxPhysicalDevices() <= kDirectPhysicalLimit)
        return;
    // Flags placed outside the answer read as zero: the view copies nothing then.
    const DriveMaps::MaintenanceFlags flags(transport, data);
    const std::uint64_t count = flags.GetEntryCount();
    const auto offset =
        static_cast<unsigned short>(ReadStructureField(kMaintenance, "wOffsetToExtendedMaintenanceFlags", data));
    const Core::SharedAttributeComposite member =
        AddHandBuiltMember(entry, "bExtendedMaintenanceFlags", "BYTE []", static_cast<unsigned long long>(count),
                           offset, FormatByteValues(flags.Bytes(), flags.GetLength()));
    for (std::uint32_t drive = 0; drive < count; ++drive) {
        const unsigned char* value = flags.GetByteItem(drive);
        if (value != nullptr && *value != 0)
            AddFlagIndexEntry(member, static_cast<std::uint16_t>(drive), *value);
    }
}

void DumpSubsystemParameters(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                             Core::SharedAttributeComposite root)
{
    constexpr const char* kStructure = "SUBSYSTEM_PARAMETERS";
    struct Revision {
        const char* member;
        const char* attribute;
    };
    static constexpr Revision kRevisions[] = {
        {"sHBAFirmwareRev", "ATTR_NAME_FELDSPAR_HBA_FIRMWARE_REV"},
        {"sHBAModeOptionROMRev", "ATTR_NAME_FELDSPAR_HBA_MODE_OPTION_ROM_REV"},
    };
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseSubsystemInformationTrait> command(0);
    const Core::SharedAttributeComposite entry = SendAndDumpStructure(operation, transport, command, kStructure, root);
    if (!entry)
        return;
    const std::span<const std::uint8_t> data(command.Data().Bytes(), command.Data().Size());
    for (const Revision& revision : kRevisions) {
        const auto bytes = Structures::FieldBytes(kStructure, revision.member, data);
        if (!bytes)
            continue;
        const auto end = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
        AnnotateNamedValue(FindStructureMember(operation, entry, revision.member), revision.attribute,
                           std::string(bytes->begin(), end));
    }
}
