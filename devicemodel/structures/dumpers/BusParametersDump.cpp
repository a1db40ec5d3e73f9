/*
 * Requests the bus parameters of one box and adds decoded entries to the structure's members in
 * the diagnostic tree. DumpSenseBusParameters first asks whether the controller speaks SAS, then
 * sends the command and dumps the plain structure, and finally runs a BusParametersDecoder over
 * the same answer bytes. The decoder finds fixed members through the structure dictionary and
 * follows offsets stored in the answer for the variable parts. The plain dump has to come first,
 * since the decoder attaches its entries to the members found in it.
 */
#include "devicemodel/structures/dumpers/BusParametersDump.h"

#include "devicemodel/schema/SEP.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/structures/dumpers/ConnectionFlagTables.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <span>
#include <string_view>

// Named rather than unnamed: unity builds join this file with others.
namespace BusParametersDumpDetail {

// Both the plain dump and the decoder's field lookups use this name, so they work from the same
// dictionary layout.
constexpr const char* kStructure = "SENSE_BUS_PARAMETERS";
// Bit 5 of bMoreControllerFlags: the controller speaks SAS.
constexpr std::uint64_t kSasControllerFlag = 0x20;
// The fan and power-supply counts lead a 16-byte count block.
constexpr std::uint64_t kModuleCountBytes = 16;
// Bays 0 to 127 come from the first 16 bytes of the zoned-in map.
constexpr std::uint64_t kZonedBayBytes = 16;

// A failed command or a field missing from the answer counts as not SAS. The flags 0x24 contain
// 0x20 and give true, while 0x1F gives false.
bool IsSasController(Interface::SysMod::BMICDevice& transport)
{
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::IdentifyControllerTrait> identify(0);
    if (!identify.SendWithRetry(&transport))
        return false;
    const auto flags = Structures::ReadField("IDENTIFY_CONTROLLER", "bMoreControllerFlags", identify.Data().ByteSpan());
    return (flags.value_or(0) & kSasControllerFlag) != 0;
}

// Holds a reference to the operation and a view of the answer, not copies, so both the operation
// and the command that owns the bytes must outlive the decoder. Its methods are const: they change
// the tree, not the decoder.
class BusParametersDecoder {
public:
    BusParametersDecoder(Core::DeviceOperation& operation, Core::SharedAttributeComposite structure,
                         std::span<const std::uint8_t> data)
        : operation_(operation), structure_(std::move(structure)), data_(data)
    {}

    Core::SharedAttributeComposite Member(const char* name) const
    {
        return FindStructureMember(operation_, structure_, name);
    }

    // A field that cannot be read gives 0, so callers cannot tell it from a stored zero; for
    // counts and offsets that means nothing to decode.
    std::uint64_t Read(std::string_view path) const
    {
        return Structures::ReadField(kStructure, path, data_).value_or(0);
    }

    // Little-endian bytes at an offset of the answer; 0 where it holds none.
    std::uint64_t ReadAt(std::uint64_t offset, unsigned width) const
    {
        // Subtracting after the first test avoids the overflow that offset + width could have. In
        // a 20-byte answer, offset 19 with width 2 leaves one byte and gives 0.
        if (offset > data_.size() || width > data_.size() - offset)
            return 0;
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value |= std::uint64_t(data_[offset + i]) << (8 * i);
        return value;
    }

    // Where a member starts, from the dictionary; 0 for one it lacks.
    std::uint64_t OffsetOf(const char* member) const
    {
        const auto bytes = Structures::FieldBytes(kStructure, member, data_);
        // FieldBytes returns a view into data_, so the distance between the two pointers is the
        // member's offset in the answer.
        return bytes ? static_cast<std::uint64_t>(bytes->data() - data_.data()) : 0;
    }

    // Adds one entry per table row that applies to this kind of controller. A set bit shows
    // setText; a clear bit shows clearText, or gets no entry when the row has none.
    void DecodeFlags(const char* memberName, std::span<const ConnectionFlagBit> rows, bool sas) const
    {
        const Core::SharedAttributeComposite member = Member(memberName);
        const std::uint64_t value = Read(memberName);
        for (const ConnectionFlagBit& row : rows) {
            if ((row.mode == ConnectionFlagBit::Mode::SasOnly && !sas) ||
                (row.mode == ConnectionFlagBit::Mode::NotSas && sas))
                continue;
            const bool set = ((value >> row.bit) & 1) != 0;
            if (!set && row.clearText == nullptr)
                continue;
            const char* status = set ? row.status : nullptr;
            // Some rows carry a status that counts only together with other bits. With a mask of
            // 0x10, the value 0x08 shows the text of bit 3 without its status, while 0x18 keeps
            // it.
            if (row.statusWhenAlsoSet != 0 && (value & row.statusWhenAlsoSet) == 0)
                status = nullptr;
            AppendEntry(member, "ATTR_NAME_BIT_POSITION",
                        DecodedItem(row.bit, "ATTR_NAME_CONNECTION_FLAG", set ? row.setText : row.clearText, status));
        }
    }

    // The counts are the controller's: they read on past the 16 entries of
    // their arrays, inside the structure.
    void DecodeDeviceNumbers(const char* countMember, const char* arrayMember) const
    {
        const std::uint64_t count = Read(countMember);
        const std::uint64_t base = OffsetOf(arrayMember);
        for (std::uint64_t i = 0; i < count; ++i) {
            Core::AttributeMap keys;
            // Device numbers are two bytes each, so with the array at offset 40, entry 3 comes
            // from bytes 46 and 47. An entry beyond the end of the answer is still added, with
            // number 0.
            keys["ATTR_NAME_ASSOCIATION"] =
                MakeDeviceNumberAttribute(static_cast<std::uint16_t>(ReadAt(base + 2 * i, 2)));
            AddIndexEntry(Member(arrayMember), static_cast<std::uint16_t>(i), keys);
        }
    }

    void DecodeSepTypes() const
    {
        const std::uint64_t count = Read("bSEPCount");
        const std::uint64_t base = OffsetOf("bSEPDeviceTypes");
        for (std::uint64_t i = 0; i < count; ++i) {
            // Types are one byte each, so the index is also the byte offset within the array; past
            // the end of the answer the type is looked up as 0.
            const std::string type = Schema::GetSEPTypeValue(static_cast<std::uint8_t>(ReadAt(base + i, 1)));
            AppendEntry(Member("bSEPDeviceTypes"), "ATTR_NAME_INDEX",
                        DecodedItem(static_cast<unsigned short>(i), "ATTR_NAME_SEP_TYPE", type));
        }
    }

    void MarkCriticalWhenSet(const char* member) const
    {
        // Any set bit in the map is enough; the status goes on the member as a whole, not on
        // single bits.
        if (Read(member) != 0)
            AnnotateMember(Member(member), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL");
    }

    // Unlike the connection flags, each bay gets an entry whether its bit is set or clear, so the
    // tree states both cases.
    void DecodeZonedInBays() const
    {
        const Core::SharedAttributeComposite member = Member("pbZonedInEnclosureBayMap");
        const auto bytes = Structures::FieldBytes(kStructure, "pbZonedInEnclosureBayMap", data_);
        const DriveBitmap128 bays(bytes ? bytes->data() : nullptr,
                                  bytes ? std::min<std::uint64_t>(bytes->size(), kZonedBayBytes) : 0);
        for (std::uint64_t bay = 0; bay < DriveBitmap128::GetBitCount(); ++bay)
            AppendEntry(member, "ATTR_NAME_BIT_POSITION",
                        DecodedItem(static_cast<unsigned short>(bay), "ATTR_NAME_ZONED_IN_ENCLOSURE_BAY",
                                    bays.IsSet(bay) ? "ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_TRUE"
                                                    : "ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_FALSE"));
    }

    // Follows the answer's own offset to a block of counts, with the fan status bytes after it and
    // the power-supply status bytes after those. With the block at 256, two fans and one supply,
    // the fan bytes are 272 and 273, the supply byte is 274, and the answer must hold at least 275
    // bytes. A shorter answer adds none of the three members.
    void DecodeModules() const
    {
        const std::uint64_t area = Read("wOffsetToElementTypeModules");
        // Offset 0 means there is no block, and one at or past the structure's stated length is
        // not followed.
        if (area == 0 || area >= Read("dwTotalStructureLength"))
            return;
        // The counts and every status byte they announce must have come back.
        if (area + kModuleCountBytes > data_.size())
            return;
        const std::uint8_t fans = data_[area];
        const std::uint8_t supplies = data_[area + 1];
        const std::uint64_t fanStatus = area + kModuleCountBytes;
        const std::uint64_t supplyStatus = fanStatus + fans;
        if (supplyStatus + supplies > data_.size())
            return;

        const Core::AttributeValue countOffset(static_cast<unsigned short>(area));
        // The block's place varies from answer to answer, so its member is built by hand with the
        // offset just read. It has to exist before Member looks it up by name for the entries
        // below.
        AddHandBuiltMember(structure_, "pbModuleCount", "BYTE []", static_cast<unsigned char>(kModuleCountBytes),
                           countOffset, FormatByteValues(&data_[area], kModuleCountBytes));
        AppendEntry(Member("pbModuleCount"), "ATTR_NAME_INDEX",
                    DecodedItem(static_cast<unsigned char>(0), "ATTR_NAME_FAN_MODULE_COUNT", fans));
        AppendEntry(Member("pbModuleCount"), "ATTR_NAME_INDEX",
                    DecodedItem(static_cast<unsigned char>(1), "ATTR_NAME_POWER_SUPPLY_MODULE_COUNT", supplies));

        AddModuleStatuses("pbFanModuleStatus", fanStatus, fans, "ATTR_NAME_FAN_MODULE_STATUS", FanModuleStatusText);
        AddModuleStatuses("pbPowerSupplyModuleStatus", supplyStatus, supplies, "ATTR_NAME_POWER_SUPPLY_MODULE_STATUS",
                          PowerSupplyModuleStatusText);
    }

    // Takes the bytes from the map object, but the offset shown comes from the answer's
    // offsetMember. The new member is handed straight to AddDriveBits, so no lookup by name is
    // needed.
    template <class Map>
    void DecodeExtendedMap(const Map& map, const char* name, const char* offsetMember) const
    {
        const std::uint64_t bits = map.GetLength() * 8;
        const Core::AttributeValue offset(static_cast<unsigned short>(Read(offsetMember)));
        AddDriveBits(AddHandBuiltMember(structure_, name, "BYTE []", static_cast<unsigned long long>(bits), offset,
                                        FormatByteValues(map.Bytes(), map.GetLength())),
                     map.Bytes(), map.GetLength());
    }

private:
    // Does not check the range itself: the caller must have made sure that offset + count lies
    // within data_. The function pointer supplies the wording for each status byte, which lets
    // fans and power supplies share this code. A count of 0 adds the member without entries.
    void AddModuleStatuses(const char* name, std::uint64_t offset, std::uint8_t count, const char* attribute,
                           const char* (*text)(unsigned)) const
    {
        const Core::AttributeValue at(static_cast<unsigned int>(offset));
        const Core::SharedAttributeComposite member =
            AddHandBuiltMember(structure_, name, "BYTE []", static_cast<unsigned char>(count), at,
                               FormatByteValues(data_.data() + offset, count));
        for (unsigned j = 0; j < count; ++j)
            AppendEntry(Member(name), "ATTR_NAME_INDEX",
                        DecodedItem(static_cast<unsigned short>(j), attribute, text(data_[offset + j])));
    }

    Core::DeviceOperation& operation_;
    Core::SharedAttributeComposite structure_;
    std::span<const std::uint8_t> data_;
};

} // namespace BusParametersDumpDetail

// Both high and low must point to a byte, as they are read without a test. The SAS answer is
// fetched even if the main command later fails, in which case nothing is decoded.
void DumpSenseBusParameters(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                            Core::SharedAttributeComposite root, const std::uint8_t* high, const std::uint8_t* low)
{
    const bool sas = BusParametersDumpDetail::IsSasController(transport);
    // Widening before the shift puts high in the upper byte: 0x01 and 0x05 give 0x0105.
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseBusParametersTrait> command(
        (std::uint32_t(*high) << 8) | *low);
    const Core::SharedAttributeComposite structure =
        SendAndDumpStructure(operation, transport, command, BusParametersDumpDetail::kStructure, root);
    // Without a dumped structure there are no members to attach entries to.
    if (!structure)
        return;
    // The decoder views the command's buffer, so command has to stay in scope until the last
    // decoding step.
    const BusParametersDumpDetail::BusParametersDecoder decoder(operation, structure, command.Data().ByteSpan());
    decoder.DecodeFlags("wConnectionFlags", ConnectionFlagBits(), sas);
    decoder.DecodeDeviceNumbers("bSEPCount", "wSEPDeviceNumbers");
    if (decoder.Read("bExpanderCount") != 0)
        decoder.DecodeDeviceNumbers("bExpanderCount", "wExpanderDeviceNumbers");
    decoder.DecodeFlags("bMoreConnectionFlags", MoreConnectionFlagBits(), sas);
    decoder.DecodeSepTypes();
    decoder.MarkCriticalWhenSet("bIOModuleFailureMap");
    decoder.MarkCriticalWhenSet("bRedundantPathFailureMap");
    decoder.DecodeZonedInBays();
    decoder.DecodeModules();
    if (transport.GetMaxPhysicalDevices() > 128) {
        decoder.DecodeExtendedMap(DriveMaps::InstalledDriveMap(transport, command.Data()), "bExtendedInstalledDriveMap",
                                  "wOffsetToExtendedInstalledDriveMap");
        decoder.DecodeExtendedMap(DriveMaps::BusMap(transport, command.Data()), "bExtendedBusMap",
                                  "wOffsetToExtendedBusMap");
    }
}
