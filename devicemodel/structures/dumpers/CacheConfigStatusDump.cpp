/*
 * Sends the cache configuration sense and turns the raw reply into annotated entries of the
 * diagnostic tree. SendAndDumpStructure records the structure first, and the decoded values are
 * then hung on its members through CacheRecord, which reads fields and finds members by name.
 * Accelerator state per drive is taken from the 32-bit map and, on controllers with more drives,
 * from a second map of variable length. Both passes filter on one set of existing logical drives,
 * fetched before the sense is sent. The cache flags also decide whether the disable code is
 * decoded.
 */
#include "devicemodel/structures/dumpers/CacheConfigStatusDump.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/ControllerSettingValues.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"
#include "devicemodel/structures/dumpers/LogicalDriveNumbers.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <algorithm>

namespace CacheConfigStatusDumpDetail {

constexpr const char* kStructure = "CACHE_CONFIG_STATUS";
constexpr std::uint16_t kFixedDrives = 32;
// Bits 1 and 2 of dwCacheFlags, the temporarily and permanently disabled rows of the cache flag
// table. Either bit alone makes the test true.
constexpr std::uint64_t kTemporarilyOrPermanentlyDisabled = 0x6;
constexpr std::uint8_t kNvramChecksumError = 0x40;

// Reads the structure's fields by name and annotates its member entries.
template <class T>
class CacheRecord {
public:
    // The operation and the data are held by reference, so a record must not outlive the command
    // that owns the data; the entry handle is held by value.
    CacheRecord(Core::DeviceOperation& operation, Core::SharedAttributeComposite entry, const Common::copy_ptr<T>& data)
        : operation_(operation), entry_(std::move(entry)), data_(data)
    {}

    std::uint64_t Field(const char* name) const { return ReadStructureField(kStructure, name, data_); }
    Core::SharedAttributeComposite Member(const char* name) const
    {
        return FindStructureMember(operation_, entry_, name);
    }
    void Annotate(const char* member, const char* attribute, const std::string& value,
                  const char* status = nullptr) const
    {
        AnnotateNamedValue(Member(member), attribute, value, status);
    }

    // The decimal text of a size field times its unit (2048 with shift
    // factor 10, else 2); FFFFh times 2048 still fits the 32 bits used.
    std::string SizeText(const char* member) const
    {
        // With shift factor 10 a field of 256 gives 256 * 2048 = 524288; with another factor it
        // gives 256 * 2 = 512.
        const std::uint32_t multiplier = Field("bMemorySizeShiftFactor") == 10 ? 2048 : 2;
        return Common::UInt64ToString(static_cast<std::uint32_t>(Field(member)) * multiplier);
    }

private:
    Core::DeviceOperation& operation_;
    Core::SharedAttributeComposite entry_;
    const Common::copy_ptr<T>& data_;
};

void AddAcceleratorBit(const Core::SharedAttributeComposite& member, std::uint16_t drive, bool disabled)
{
    Core::AttributeMap map;
    // The drive number is recorded twice, as the plain bit position and as the association that
    // ties the entry to its logical drive.
    map["ATTR_NAME_VALUE"] = static_cast<unsigned short>(drive);
    map["ATTR_NAME_ASSOCIATION"] = MakeLogicalDriveNumberAttribute(drive);
    map["ATTR_NAME_META_VALUE"] =
        MakeNamedValue("ATTR_NAME_ARRAY_ACCELERATOR",
                       disabled ? "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED" : "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
    AppendEntry(member, "ATTR_NAME_BIT_POSITION", map);
}

const char* DisableCodeStatus(std::uint16_t code)
{
    // Codes outside the critical list fall back to a warning, so an unknown code still gets a
    // status. Code 8 is critical, code 1 a warning.
    const auto critical = CriticalCacheDisableCodes();
    return std::find(critical.begin(), critical.end(), code) != critical.end() ? DecodedStatus::kCritical
                                                                               : DecodedStatus::kWarning;
}

template <class T>
void RecordExtendedMap(Interface::SysMod::BMICDevice& transport, const CacheRecord<T>& record,
                       const Core::SharedAttributeComposite& entry, const Common::copy_ptr<T>& data,
                       const Interface::SysMod::StringSet& drives)
{
    // The map is built from the transport as well as the reply, and its own entry count, not the
    // fixed 32, bounds the loop below.
    const DriveMaps::CacheDisabledMap map(transport, data);
    const std::uint64_t bits = map.GetEntryCount();
    // The member is built by hand, with its offset taken from the reply's own offset field and its
    // value showing the raw map bytes. It is added even when no existing drive gets an entry below
    // it.
    const Core::SharedAttributeComposite member =
        AddHandBuiltMember(entry, "bExtendedCacheDisabledMap", "BYTE []", static_cast<unsigned long long>(bits),
                           static_cast<unsigned short>(record.Field("wOffsetToExtendedCacheDisabledMap")),
                           FormatByteValues(map.Bytes(), map.GetLength()));
    for (std::uint32_t drive = 0; drive < bits; ++drive) {
        if (HasLogicalDrive(drives, drive))
            AddAcceleratorBit(member, static_cast<std::uint16_t>(drive), map.IsSet(drive));
    }
}

} // namespace CacheConfigStatusDumpDetail

void DumpCacheConfigStatus(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                           Core::SharedAttributeComposite root)
{
    using namespace CacheConfigStatusDumpDetail;
    // Bits of drives that do not exist carry no meaning, so this set decides which bits of either
    // map become entries.
    const Interface::SysMod::StringSet drives = LogicalDriveNumbers(transport);
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseControllerCacheConfigStatusTrait> command(0);
    // An empty entry means there is no structure to annotate, and nothing further is decoded.
    const Core::SharedAttributeComposite entry = SendAndDumpStructure(operation, transport, command, kStructure, root);
    if (!entry)
        return;
    const auto& data = command.Data();
    const CacheRecord record(operation, entry, data);

    const std::uint64_t disabledMap = record.Field("dwCacheDisabledMap");
    const Core::SharedAttributeComposite mapMember = record.Member("dwCacheDisabledMap");
    // Bit n belongs to logical drive n, and a set bit means disabled. The shift binds tighter than
    // the mask: a map of 0x5 marks drives 0 and 2 disabled and drive 1 enabled.
    for (std::uint32_t drive = 0; drive < kFixedDrives; ++drive) {
        if (HasLogicalDrive(drives, drive))
            AddAcceleratorBit(mapMember, static_cast<std::uint16_t>(drive), (disabledMap >> drive & 1) != 0);
    }

    record.Annotate("wReadCacheSize", "ATTR_NAME_CACHE_SIZE_READ", record.SizeText("wReadCacheSize"));
    record.Annotate("wWriteCacheSize", "ATTR_NAME_CACHE_SIZE_WRITE", record.SizeText("wWriteCacheSize"));
    // Any nonzero value counts as disabled. The enabled state is annotated too, but without a
    // status.
    const bool boardDisabled = record.Field("bDisableFlag") != 0;
    record.Annotate("bDisableFlag", "ATTR_NAME_CACHE_BOARD",
                    boardDisabled ? "ATTR_VALUE_CACHE_BOARD_DISABLED" : "ATTR_VALUE_CACHE_BOARD_ENABLED",
                    boardDisabled ? DecodedStatus::kInformational : nullptr);

    const std::uint64_t flags = record.Field("dwCacheFlags");
    AddFlagBitEntries(record.Member("dwCacheFlags"), CacheFlagRows(), flags);
    // The disable code means something only while the cache is disabled.
    if ((flags & kTemporarilyOrPermanentlyDisabled) != 0) {
        const auto code = static_cast<std::uint16_t>(record.Field("wCacheDisableCode"));
        record.Annotate("wCacheDisableCode", "ATTR_NAME_CACHE_DISABLE_CODE", Schema::GetCacheDisableCodeValue(code),
                        DisableCodeStatus(code));
    }

    // This attribute name is used again for wTotalAvailableMemorySize; the two annotations stay
    // apart because they go to different members.
    record.Annotate("wTotalMemorySize", "ATTR_NAME_CACHE_SIZE_TOTAL", record.SizeText("wTotalMemorySize"));
    record.Annotate("wNonBatteryBackedMemorySize", "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC",
                    record.SizeText("wNonBatteryBackedMemorySize"));
    // Deliberately the total-size name, not ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC.
    record.Annotate("wTotalAvailableMemorySize", "ATTR_NAME_CACHE_SIZE_TOTAL",
                    record.SizeText("wTotalAvailableMemorySize"));

    // The checksum bit is tested first and wins over the other bits: 0x41 is a checksum warning,
    // 0x01 a critical failure, and 0 leaves the member without an annotation.
    const std::uint64_t nvram = record.Field("bNVRAMLoadStatus");
    if ((nvram & kNvramChecksumError) != 0)
        record.Annotate("bNVRAMLoadStatus", "ATTR_NAME_NVRAM_LOAD_STATUS",
                        "ATTR_VALUE_NVRAM_LOAD_STATUS_CHECKSUM_ERROR", DecodedStatus::kWarning);
    else if (nvram != 0)
        record.Annotate("bNVRAMLoadStatus", "ATTR_NAME_NVRAM_LOAD_STATUS", "ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE",
                        DecodedStatus::kCritical);

    // Exactly 32 drives still fit the fixed map, so the extended one is read only from 33 upwards.
    if (transport.GetMaxLogicalDevices() > kFixedDrives)
        RecordExtendedMap(transport, record, entry, data, drives);
}
