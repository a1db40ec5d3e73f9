/*
 * Decodes the raw bytes of a logical drive's identify, configuration, status and mirror pair
 * structures into annotations and child entries on the structure's walked entry. Each decode wraps
 * its structure in a Fields view, which reads values by member name and finds the entry that the
 * result belongs on. The configuration decode has to come first: it fills the member drive set by
 * which the status and mirror decodes choose drives for their remap count and pairing entries.
 * Maps inside the structure are decoded before those behind offset fields, which are appended as
 * new members and then annotated in the same way.
 */
#include "devicemodel/operations/diagnostics/LogicalDriveStructureDecode.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/diagnostics/LogicalDriveDecodeTables.h"
#include "devicemodel/schema/ControllerSettingValues.h"
#include "devicemodel/schema/LogicalDriveValueTexts.h"
#include "devicemodel/schema/RaidLevels.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <string_view>

namespace Operations::LogicalDriveDecode {

namespace {

constexpr const char* kConfig = "LOGICAL_DRIVE_CONFIG";
constexpr const char* kStatus = "LOGICAL_DRIVE_STATUS";
constexpr const char* kPairs = "MIRROR_DRIVE_PAIR_INFO";

// Beyond this many physical drives the maps lie behind the offset fields.
constexpr std::uint16_t kDirectMapPhysicalDrives = 128;
// Above this many drives per logical drive the pair list is extended.
constexpr std::uint64_t kDirectPairedDrives = 512;
// Only at this unit status are the rebuilding fields tied to a drive; at any other status their
// numbers are left without an association.
constexpr std::uint8_t kRebuildingUnitStatus = 5;
constexpr std::uint64_t kNoExtendedRebuildDrive = 0xFFFF;

// A walked structure's view of its own bytes, read by member name. Members
// the bytes do not hold read as 0 or as no bytes.
class Fields {
public:
    Fields(const char* structure, const WalkedStructure& walked) : structure_(structure), walked_(walked) {}

    // A caller cannot tell a missing member from one that holds 0, so 0 has to be an acceptable
    // reading wherever this is used.
    std::uint64_t Value(std::string_view path) const
    {
        return Structures::ReadField(structure_, path, walked_.bytes).value_or(0);
    }
    std::span<const std::uint8_t> Bytes(std::string_view path) const
    {
        return Structures::FieldBytes(structure_, path, walked_.bytes).value_or(std::span<const std::uint8_t>());
    }
    // The entry is looked up by name at each call, so members appended during the decode, such as
    // wExtendedRemapCount, are found as well as the walked ones.
    Core::SharedAttributeComposite Member(const char* name) const
    {
        return FindStructureMember(walked_.operation, walked_.entry, name);
    }
    // Bit entries go below their own members, so one pass over the table
    // records them whatever else the decode adds meanwhile.
    void FlagBits(std::span<const MemberBitRow> rows) const
    {
        AddMemberBitEntries(walked_.operation, walked_.entry, structure_, rows, walked_.bytes.data(),
                            walked_.bytes.size());
    }
    // The bits are read from the same member whose entry receives them, so a map's drives end up
    // below that map.
    void DriveBits(const char* member) const
    {
        const std::span<const std::uint8_t> map = Bytes(member);
        AddDriveBits(Member(member), map.data(), map.size());
    }
    void NamedValue(const char* member, const char* attribute, const std::string& text) const
    {
        AnnotateNamedValue(Member(member), attribute, text);
    }
    void Associate(const char* member, std::uint16_t drive) const
    {
        AnnotateMember(Member(member), "ATTR_NAME_ASSOCIATION", MakeDeviceNumberAttribute(drive));
    }
    void CodeValue(const char* member) const
    {
        // FindCodeValue supplies both the value text and the attribute name it goes under. A code
        // without a text leaves the member as it was walked.
        const char* attribute = nullptr;
        if (const char* value = FindCodeValue(member, static_cast<std::uint8_t>(Value(member)), attribute))
            AnnotateNamedValue(Member(member), attribute, value);
    }

    const WalkedStructure& Walked() const { return walked_; }

private:
    const char* structure_;
    // Held by reference: the walked structure has to outlive the view, as it does when both live
    // within one decode call.
    const WalkedStructure& walked_;
};

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::uint64_t index)
{
    // The whole word has to fit: index 3 needs bytes 6 and 7, so at least 8 bytes. Past the end,
    // or on a lone last byte, the result is 0.
    return index * 2 + 2 <= bytes.size() ? ReadWord(bytes.data() + index * 2) : 0;
}

Core::AttributeMap AssociationOf(std::uint16_t drive)
{
    // Each call builds a fresh map, so callers can add a status or a paired value to it without
    // touching another drive's keys.
    Core::AttributeMap keys;
    keys["ATTR_NAME_ASSOCIATION"] = MakeDeviceNumberAttribute(drive);
    return keys;
}

// The unit in which an extended map's size is stated. A 32-byte bitmap shows 256 as Bits and 32 as
// Bytes; Entries gives the view's entry count and also marks the map as an array of words.
enum class ExtendedSize {
    Bits,
    Bytes,
    Entries
};

// The view's map as a further member entry of the structure: its size in
// the unit given, the offset that the structure's offset field holds, its
// bytes (bitmaps) or words (arrays) as value text.
template <class View>
Core::SharedAttributeComposite AddExtendedMember(const Fields& fields, const View& view, const char* name,
                                                 const char* offsetField, ExtendedSize unit)
{
    // The unit decides the layout too: Entries means a word array, while both other units mean a
    // bitmap shown byte by byte.
    const bool bitmap = unit != ExtendedSize::Entries;
    // Starts as the length in bytes, which is already right for ExtendedSize::Bytes; the other two
    // units replace it.
    unsigned long long size = view.GetLength();
    if (unit == ExtendedSize::Bits)
        size = view.GetLength() * 8;
    else if (unit == ExtendedSize::Entries)
        size = view.GetEntryCount();
    const auto offset = static_cast<unsigned short>(fields.Value(offsetField));
    // Both formatters receive the length in bytes, the word formatter included, so the entry count
    // must not be passed here.
    const std::string value =
        bitmap ? FormatByteValues(view.Bytes(), view.GetLength())
               : FormatWordValues(reinterpret_cast<const std::uint16_t*>(view.Bytes()), view.GetLength());
    // The new entry is returned so that AddExtendedBitmap can hang the drive bits below it.
    return AddHandBuiltMember(fields.Walked().entry, name, bitmap ? "BYTE []" : "WORD []", size,
                              Core::AttributeValue(offset), value);
}

template <class View>
void AddExtendedBitmap(const Fields& fields, const View& view, const char* name, const char* offsetField,
                       ExtendedSize unit)
{
    // The member is created while the arguments are evaluated, so its entry exists before the
    // first drive bit is added to it.
    AddDriveBits(AddExtendedMember(fields, view, name, offsetField, unit), view.Bytes(), view.GetLength());
}

// One index entry per member drive with a count, warning where it is not 0.
// The member set covers drives 0 to 127 only.
template <class CountOf>
void AddRemapCounts(const Core::SharedAttributeComposite& entry, const DriveBitmap128& members,
                    std::uint64_t entryCount, CountOf countOf)
{
    // Both limits are needed: 40 counts end the loop after drive 39, and 1024 counts end it after
    // drive 127, the last one the member set can answer for.
    for (std::uint64_t drive = 0; drive < entryCount && drive < DriveBitmap128::GetBitCount(); ++drive) {
        if (!members.IsSet(drive))
            continue;
        Core::AttributeMap keys = AssociationOf(static_cast<std::uint16_t>(drive));
        // A count of 0 still gets its index entry, only without a status, so every member drive in
        // range appears in the list.
        if (countOf(drive) != 0)
            keys["ATTR_NAME_STATUS"] = "ATTR_VALUE_STATUS_WARNING";
        AddIndexEntry(entry, static_cast<std::uint16_t>(drive), keys);
    }
}

bool HasExtendedMaps(Interface::SysMod::BMICDevice& transport)
{
    // The comparison is strict: a controller with exactly 128 physical drives is decoded from the
    // direct maps alone.
    return transport.GetMaxPhysicalDevices() > kDirectMapPhysicalDrives;
}

void DecodeMemberDriveMap(const Fields& config, const char* member, DriveBitmap128& members)
{
    const std::span<const std::uint8_t> map = config.Bytes(member);
    // ORed in, not assigned, so the spare map adds to the data map decoded before it, and bits the
    // caller had already set stay set.
    members |= DriveBitmap128(map.data(), map.size());
    config.DriveBits(member);
}

void DecodeExtendedStatusMaps(const Fields& status, Interface::SysMod::BMICDevice& transport,
                              const DriveBitmap128& members)
{
    const std::span<const std::uint8_t> bytes = status.Walked().bytes;
    // The unnamed views last until the call returns, by which time their member and drive bits
    // have been added. Views that are read again further down are named instead.
    AddExtendedBitmap(status, DriveMaps::DriveFailureMap(transport, bytes.data(), bytes.size()),
                      "bExtendedDriveFailureMap", "wOffsetToExtendedDriveFailureMap", ExtendedSize::Bytes);
    AddExtendedBitmap(status, DriveMaps::ReplacementDriveMap(transport, bytes.data(), bytes.size()),
                      "bExtendedReplacementDriveMap", "wOffsetToExtendedReplacementDriveMap", ExtendedSize::Bytes);
    // Named because it also decides below which slots of the extended spare-to-replace list are in
    // use.
    const DriveMaps::ActiveSpareMap activeSpares(transport, bytes.data(), bytes.size());
    AddExtendedBitmap(status, activeSpares, "bExtendedActiveSpareMap", "wOffsetToExtendedActiveSpareMap",
                      ExtendedSize::Bytes);
    AddExtendedBitmap(status, DriveMaps::ReplacedMarkedOKMap(transport, bytes.data(), bytes.size()),
                      "bExtendedReplacedMarkedOKMap", "wOffsetToExtendedReplacedMarkedOKMap", ExtendedSize::Bytes);

    const DriveMaps::SpareToReplaceMap spareToReplace(transport, bytes.data(), bytes.size());
    AddExtendedMember(status, spareToReplace, "wExtendedSpareToReplaceMap", "wOffsetToExtendedSpareToReplaceMap",
                      ExtendedSize::Entries);
    const Core::SharedAttributeComposite spareEntry = status.Member("wExtendedSpareToReplaceMap");
    // Slot i belongs to spare drive i and holds the drive it replaces: with spare 130 active and
    // 12 in its slot, index 130 is associated with drive 12. The 0xFFFF limit keeps the 16-bit
    // index from wrapping, as 0x10000 would become 0.
    for (std::uint64_t i = 0; i < spareToReplace.GetEntryCount() && i <= 0xFFFF; ++i)
        if (activeSpares.IsSet(i))
            AddIndexEntry(spareEntry, static_cast<std::uint16_t>(i),
                          AssociationOf(spareToReplace.GetByteOrWordItem(i)));

    const DriveMaps::RemapCount remapCount(transport, bytes.data(), bytes.size());
    AddExtendedMember(status, remapCount, "wExtendedRemapCount", "wOffsetToExtendedRemapCount", ExtendedSize::Entries);
    // The counts are filtered by the 128-drive member set, so drives from 128 up show in the
    // member's value text but get no index entry. The lambda may capture the view by reference
    // because it is called only before AddRemapCounts returns.
    AddRemapCounts(status.Member("wExtendedRemapCount"), members, remapCount.GetEntryCount(),
                   [&remapCount](std::uint64_t drive) { return ReadWord(remapCount.GetWordItem(drive)); });

    AddExtendedBitmap(status, DriveMaps::RedundantPathFailureMap(transport, bytes.data(), bytes.size()),
                      "bExtendedRedundantPathFailureMap", "wOffsetToExtendedRedundantPathFailureMap",
                      ExtendedSize::Bytes);
}

} // namespace

void DecodeIdentifyLogicalDrive(const WalkedStructure& identify)
{
    // Only the named flag bits are decoded here; the structure adds nothing to the member set and
    // needs no transport.
    const Fields fields("IDENTIFY_LOGICAL_DRIVE", identify);
    fields.FlagBits(IdentifyFlagBits());
}

void DecodeLogicalDriveConfig(const WalkedStructure& walked, Interface::SysMod::BMICDevice& transport,
                              DriveBitmap128& members)
{
    const Fields config(kConfig, walked);
    config.FlagBits(ConfigurationFlagBits());
    // Kept in a variable because the mode is used twice: for its own text, and below as one of the
    // inputs that select the RAID level text.
    const auto distribution = static_cast<std::uint8_t>(config.Value("bDataDistributionMode"));
    config.NamedValue("bDataDistributionMode", "ATTR_NAME_DATA_DISTRIBUTION_MODE",
                      Schema::GetDataDistributionModeValue(distribution));
    // Only the low byte of the fault tolerance mode names the level.
    config.NamedValue(
        "wFaultToleranceMode", "ATTR_NAME_RAID",
        Schema::GetRaidLevelValue(static_cast<std::uint8_t>(config.Value("wFaultToleranceMode")), distribution,
                                  static_cast<std::uint16_t>(config.Value("wDrivesConsumedForFaultTolerance"))));
    // Data drives and spares both count as members, so a spare also gets its remap count and
    // pairing entries later.
    DecodeMemberDriveMap(config, "pbBigDriveAssignmentMap", members);
    DecodeMemberDriveMap(config, "pbBigSpareAssignmentMap", members);
    config.NamedValue("bDriveTypeMixFlag", "ATTR_NAME_DRIVE_TYPE_MIXING",
                      Schema::GetDriveTypeMixingValue(static_cast<std::uint8_t>(config.Value("bDriveTypeMixFlag"))));
    // These maps are only shown. They are not ORed into members, which has no room for drives from
    // 128 up.
    if (HasExtendedMaps(transport)) {
        const std::span<const std::uint8_t> bytes = walked.bytes;
        AddExtendedBitmap(config, DriveMaps::DriveAssignmentMap(transport, bytes.data(), bytes.size()),
                          "bExtendedDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap", ExtendedSize::Bits);
        AddExtendedBitmap(config, DriveMaps::SpareAssignmentMap(transport, bytes.data(), bytes.size()),
                          "bExtendedSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap", ExtendedSize::Bits);
    }
    config.CodeValue("bLUCacheCachingAlgorithm");
    config.CodeValue("bLUCacheWritePolicy");
}

void DecodeLogicalDriveStatus(const WalkedStructure& walked, Interface::SysMod::BMICDevice& transport,
                              const DriveBitmap128& members)
{
    // The member set limits only the remap counts in this decode; the spare lists are filtered by
    // the active spare maps instead.
    const Fields status(kStatus, walked);
    status.FlagBits(StatusFlagBits());
    const auto unitStatus = static_cast<std::uint8_t>(status.Value("bUnitStatus"));
    const bool rebuilding = unitStatus == kRebuildingUnitStatus;
    // The class is null for codes that the class table does not list, such as 0, while the code
    // itself is passed on in every case.
    AnnotateNamedValue(status.Member("bUnitStatus"), "ATTR_NAME_STATUS", unitStatus, UnitStatusClass(unitStatus));
    if (rebuilding)
        status.Associate("bDriveRebuilding", static_cast<std::uint16_t>(status.Value("bDriveRebuilding")));

    const std::uint64_t activeSpares = status.Value("dwActiveSpareMap");
    const std::span<const std::uint8_t> spareToReplace = status.Bytes("bSpareToReplaceMap");
    const Core::SharedAttributeComposite spareEntry = status.Member("bSpareToReplaceMap");
    // Bit i of the active spare map says whether byte i of the list is in use. A map of 5 has bits
    // 0 and 2 set, so only bytes 0 and 2 become entries. The shift binds tighter than the mask.
    for (std::uint32_t i = 0; i < 32 && i < spareToReplace.size(); ++i)
        if ((activeSpares >> i & 1) != 0)
            AddIndexEntry(spareEntry, static_cast<std::uint16_t>(i), AssociationOf(spareToReplace[i]));

    const auto expandFailure = static_cast<std::uint8_t>(status.Value("bExpandFailure"));
    status.NamedValue("bExpandFailure", "ATTR_NAME_EXPAND_FAILURE_REASON",
                      Schema::GetExpandFailureReasonValue(expandFailure));
    // The reason text is set for every code, but only a code other than 0 also marks the member as
    // critical.
    if (expandFailure != 0)
        AnnotateMember(status.Member("bExpandFailure"), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL");
    status.DriveBits("pbBigDriveFailureMap");

    const std::span<const std::uint8_t> remapCounts = status.Bytes("pwBigRemapCount");
    // Two bytes make one count, hence the halved size. The span is captured by value, which copies
    // just its pointer and size, not the counts.
    AddRemapCounts(status.Member("pwBigRemapCount"), members, remapCounts.size() / 2,
                   [remapCounts](std::uint64_t drive) { return WordAt(remapCounts, drive); });

    status.DriveBits("pbBigReplacementDriveMap");
    status.DriveBits("pbBigActiveSpareMap");
    const std::span<const std::uint8_t> bigActiveSpares = status.Bytes("pbBigActiveSpareMap");
    // The same bytes are loaded into a bitmap so that slots can be tested by drive number, as the
    // 32-bit map was above, now for up to 128 drives.
    const DriveBitmap128 bigActive(bigActiveSpares.data(), bigActiveSpares.size());
    const std::span<const std::uint8_t> bigSpareToReplace = status.Bytes("pbBigSpareToReplaceMap");
    const Core::SharedAttributeComposite bigSpareEntry = status.Member("pbBigSpareToReplaceMap");
    for (std::uint32_t i = 0; i < DriveBitmap128::GetBitCount() && i < bigSpareToReplace.size(); ++i)
        if (bigActive.IsSet(i))
            AddIndexEntry(bigSpareEntry, static_cast<std::uint16_t>(i), AssociationOf(bigSpareToReplace[i]));
    status.DriveBits("pbBigReplacedMarkedOKMap");

    const std::uint64_t extendedRebuilding = status.Value("wExtendedDriveRebuilding");
    // Without an extended number (FFFFh) the byte names the drive.
    if (rebuilding && (extendedRebuilding <= 0xFF || extendedRebuilding == kNoExtendedRebuildDrive))
        status.Associate("bBigDriveRebuilding", static_cast<std::uint16_t>(status.Value("bBigDriveRebuilding")));
    if (rebuilding && extendedRebuilding != kNoExtendedRebuildDrive)
        status.Associate("wExtendedDriveRebuilding", static_cast<std::uint16_t>(extendedRebuilding));
    status.DriveBits("pbBigRedundantPathFailureMap");
    if (HasExtendedMaps(transport))
        DecodeExtendedStatusMaps(status, transport, members);
}

void DecodeMirrorDrivePairInfo(const WalkedStructure& walked, Interface::SysMod::BMICDevice& transport,
                               const DriveBitmap128& members, const std::string& raid)
{
    const Fields pairs(kPairs, walked);
    // The text has to match one of these two exactly; with any other, the words of pwPairedDrive
    // are shown as parity groups.
    const bool mirrored = raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10";
    const std::span<const std::uint8_t> paired = pairs.Bytes("pwPairedDrive");
    const Core::SharedAttributeComposite pairedEntry = pairs.Member("pwPairedDrive");
    for (std::uint32_t i = 0; i < DriveBitmap128::GetBitCount(); ++i) {
        if (!members.IsSet(i))
            continue;
        // A member drive whose word lies past the end of the bytes still gets an entry, with 0 as
        // its word.
        const std::uint16_t word = WordAt(paired, i);
        Core::AttributeMap keys = AssociationOf(static_cast<std::uint16_t>(i));
        // The partner is nested in a named value because the entry's own association already names
        // drive i; under the same key, one would overwrite the other.
        keys["ATTR_NAME_META_VALUE"] = mirrored
                                           ? MakeNamedValue("ATTR_NAME_ASSOCIATION", MakeDeviceNumberAttribute(word))
                                           : MakeNamedValue("ATTR_NAME_PARITY_GROUP", Common::UInt16ToString(word));
        AddIndexEntry(pairedEntry, static_cast<std::uint16_t>(i), keys);
    }

    // Exactly 512 still counts as direct and 513 goes on. A missing field reads as 0 and ends the
    // decode here too.
    if (pairs.Value("wMaximumPhysicalDrivesPerLogicalUnit") <= kDirectPairedDrives)
        return;
    const DriveMaps::PairedDrive view(transport, walked.bytes.data(), walked.bytes.size());
    AddExtendedMember(pairs, view, "wExtendedPairedDrive", "wOffsetToExtendedPairedDrive", ExtendedSize::Entries);
    const Core::SharedAttributeComposite extendedEntry = pairs.Member("wExtendedPairedDrive");
    // Bounded by the list and by the member set, so even a list of 1024 words adds entries for
    // drives 0 to 127 at most.
    for (std::uint64_t i = 0; i < view.GetEntryCount() && i < DriveBitmap128::GetBitCount(); ++i) {
        if (!members.IsSet(i))
            continue;
        Core::AttributeMap keys = AssociationOf(static_cast<std::uint16_t>(i));
        keys["ATTR_NAME_META_VALUE"] =
            MakeNamedValue("ATTR_NAME_ASSOCIATION", MakeDeviceNumberAttribute(ReadWord(view.GetWordItem(i))));
        AddIndexEntry(extendedEntry, static_cast<std::uint16_t>(i), keys);
    }
}

} // namespace Operations::LogicalDriveDecode
