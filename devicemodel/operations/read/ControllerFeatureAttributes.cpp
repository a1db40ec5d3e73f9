/*
 * Translates an IDENTIFY CONTROLLER answer into attributes on the array controller object. The
 * entry function lets the controller update itself from the answer, wraps the buffer in a reader
 * that captures the flag words once, and hands both to a series of table publishers. Several
 * tables run only for a controller in configurable mode; for others their attributes are left
 * untouched rather than set to false. SSD caching is the one table that also sends a command of
 * its own, and its failure does not stop the rest. The stripe maxima and RAID flags set here are
 * what the capability model later reads.
 */
#include "devicemodel/operations/read/ControllerFeatureAttributes.h"

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ControllerAttributePublishers.h"
#include "devicemodel/operations/read/IdentifyControllerPresence.h"
#include "devicemodel/operations/read/SenseControllerCacheRamInfo.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Operations {

namespace {

constexpr const char* kRamInfo = "LU_CACHE_RAM_INFO";

// The answer's fields as this publisher reads them: flag words that are
// absent from a short answer read as all clear.
class IdentifyAnswer {
public:
    // The first flag word is read without a presence check; the other two are read only after a
    // check that the answer holds them, and are 0 otherwise. Every bit test later works on these
    // captured words.
    explicit IdentifyAnswer(const Schema::IdentifyControllerBuffer& identify)
        : identify_(identify), yet_(Field("dwYetMoreControllerFlags")),
          extra_(HasExtraControllerFlags(identify) ? Field("dwExtraControllerFlags") : 0),
          evenMore_(HasEvenMoreControllerFlags(identify) ? Field("dwEvenMoreControllerFlags") : 0)
    {
    }

    std::uint64_t Field(const char* name) const { return AnswerField(kIdentifyController, identify_, name); }
    std::string Text(const char* name) const { return AnswerText(kIdentifyController, identify_, name); }
    // Byte k of pbFeaturesSupported.
    bool Feature(unsigned byte, unsigned bit) const
    {
        // Builds an element name such as pbFeaturesSupported[2]. The temporary string lives until
        // the end of the full expression, so the pointer from c_str stays valid during the call.
        return BitSet(Field(("pbFeaturesSupported[" + std::to_string(byte) + "]").c_str()), bit);
    }
    bool Yet(unsigned bit) const { return BitSet(yet_, bit); }
    bool Extra(unsigned bit) const { return BitSet(extra_, bit); }
    bool EvenMore(unsigned bit) const { return BitSet(evenMore_, bit); }
    const Schema::IdentifyControllerBuffer& Buffer() const { return identify_; }

private:
    // Has to stay the first member: members are initialized in declaration order, and the
    // initializers of the flag words call Field, which uses this reference. The buffer is not
    // copied, so it must outlive the reader.
    const Schema::IdentifyControllerBuffer& identify_;
    std::uint64_t yet_;
    std::uint64_t extra_;
    std::uint64_t evenMore_;
};

std::string Number(std::uint64_t value)
{
    return Common::UInt64ToString(value);
}

// Membership has two opposite effects: it adds the FELDSPAR rows in PublishTableA and forces the
// split-mirror rows in PublishTableE to false.
bool IsThreeFamilyGroup(const std::string& family)
{
    return family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELORIN" ||
           family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR" ||
           family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL";
}

// Drives present on the controller or in its external boxes. Devices the
// controller marks as no disk (a tape drive) are present too, but are no
// physical drive: counted, they made the total exceed the sum of its kinds.
std::uint64_t CountPhysicalDrives(Schema::ArrayController& controller, const IdentifyAnswer& answer)
{
    const auto& identify = answer.Buffer();
    // Tested before the three maps are built, since each of them is constructed from this buffer.
    if (identify.IsNull())
        return 0;
    const DriveMaps::DrivePresentMap present(controller, identify);
    const DriveMaps::ExternalDriveMap external(controller, identify);
    const DriveMaps::NonDiskMap nonDisk(controller, identify);
    // The loop ends at the shorter of the two maps, so neither is asked about a drive beyond its
    // entries.
    const std::uint64_t common = std::min(present.GetEntryCount(), external.GetEntryCount());
    std::uint64_t count = 0;
    for (std::uint64_t drive = 0; drive < common; ++drive) {
        // The non-disk map may be shorter than the others; a drive past its end counts as a disk.
        const bool disk = drive >= nonDisk.GetEntryCount() || !nonDisk.IsSet(drive);
        // The conditional covers the whole expression, so a drive set in both maps adds 1, not 2,
        // and a tape drive set in the present map adds 0.
        count += (present.IsSet(drive) || external.IsSet(drive)) && disk ? 1 : 0;
    }
    return count;
}

void PublishTableA(Schema::ArrayController& controller, const IdentifyAnswer& a, bool threeFamilies)
{
    // Three conditions must hold together: bit 5 of the first flag word, bit 5 of the active ROM
    // status, and a daughterboard type of 0.
    SetUnlessEmpty(controller, "ATTR_NAME_CONTROLLER_ZMR_MODE",
                   FlagValue("ATTR_NAME_CONTROLLER_ZMR_MODE", a.Yet(5) && BitSet(a.Field("bActiveROMStatus"), 5) &&
                                                                  a.Field("bDaughterboardType") == 0));
    // The field is scaled by 2048, so 4 becomes 8192. Zero leaves the attribute unset instead of
    // publishing a limit of 0.
    if (const std::uint64_t safeStripeMB = a.Field("dwMaximumSafeFullStripeSizeMB"); safeStripeMB != 0)
        SetValue(controller, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE",
            static_cast<unsigned long long>(safeStripeMB * 2048));
    // The cast decides the type the attribute holds, and the capability model accepts only
    // unsigned short. A 0 in this first maximum makes that model use its fixed stripe list.
    SetValue(controller, "ATTR_NAME_RAID_01_STRIPE_SIZE", static_cast<unsigned short>(a.Field("wMaximumRAID01StripeSize")));
    SetValue(controller, "ATTR_NAME_RAID_45_STRIPE_SIZE", static_cast<unsigned short>(a.Field("wMaximumRAID45StripeSize")));
    SetValue(controller, "ATTR_NAME_RAID_6_STRIPE_SIZE", static_cast<unsigned short>(a.Field("wMaximumRAID6StripeSize")));
    PublishFlag(controller, "ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS",
                a.Field("bSwappedCableFlags") != 0 || a.Field("bMoreSwappedCableFlags") != 0);
    // The shift multiplies by 2048, so 512 becomes 1048576; it is done in 64 bits before the value
    // is narrowed.
    SetValue(controller, "ATTR_NAME_CONTROLLER_MEMORY_SIZE",
        static_cast<unsigned int>(a.Field("wTotalAvailableMemorySize") << 11));
    SetUnlessEmpty(controller, "ATTR_NAME_LOGICAL_DRIVE_COUNT", Number(IdentifyLogicalDriveCount(a.Buffer())));
    SetUnlessEmpty(controller, "ATTR_NAME_PHYSICAL_DRIVE_COUNT", Number(CountPhysicalDrives(controller, a)));
    PublishFlag(controller, "ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE", a.Yet(27));

    if (threeFamilies) {
        // Only the option ROM revision and build depend on this bit. The accelerator, I2C and
        // cache flags below are published for the three families whether or not it is set.
        const bool baseSupport = a.Feature(2, 3);
        PublishFlag(controller, "ATTR_NAME_FELDSPAR_BASE_SUPPORT", baseSupport);
        if (baseSupport) {
            SetUnlessEmpty(controller, "ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION", a.Text("sOptionRomFWRev"));
            SetUnlessEmpty(controller, "ATTR_NAME_FELDSPAR_OPTION_ROM_FW_BUILD", Number(a.Field("wOptionRomFWBuild")));
        }
        PublishFlag(controller, "ATTR_NAME_FELDSPAR_ACCEL_PCI_INSTALLED", a.Feature(2, 4));
        PublishFlag(controller, "ATTR_NAME_FELDSPAR_ACCEL_PCI_FUNCTIONAL", a.Feature(2, 5));
        PublishFlag(controller, "ATTR_NAME_FELDSPAR_I2C_FUNCTIONAL", a.Feature(2, 6));
        PublishFlag(controller, "ATTR_NAME_FELDSPAR_CACHE_SUPPORTED", a.Feature(3, 1));
        PublishFlag(controller, "ATTR_NAME_FELDSPAR_CACHE_INSTALLED", a.Feature(3, 2));
    }

    SetUnlessEmpty(controller, "ATTR_NAME_HOTPLUG_SUPPORTED", "ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE");
    PublishFlag(controller, "ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED", a.Extra(2));
    // These two bits mark the feature as missing.
    PublishFlag(controller, "ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED", !a.Extra(6));
    // As the sense is inverted, an answer too short for this flag word makes both erase and cache
    // operations read as supported, while the plain rows of the same word read as unsupported.
    PublishFlag(controller, "ATTR_NAME_CACHE_OPERATIONS_SUPPORTED", !a.Extra(7));
    PublishFlag(controller, "ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED", a.Extra(10));
    // Needs the controller's bit and the sanitize switch together; either one alone publishes
    // false.
    PublishFlag(controller, "ATTR_NAME_CONTROLLER_LUSTREL_SUPPORTED", a.Extra(11) && Schema::IsSanitizeSupportEnabled());
}

// The two rows of table A that every controller gets.
void PublishConfigurationClearRows(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    PublishFlag(controller, "ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED", a.Extra(3));
    PublishFlag(controller, "ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED", a.Extra(4));
}

void PublishTableC(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    PublishFlag(controller, "ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED", a.Extra(15));
    // Always false, independent of the answer.
    PublishFlag(controller, "ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED", false);
    PublishFlag(controller, "ATTR_NAME_GASGAUGE_SUPPORTED", a.EvenMore(12));
    // The status is published only when the feature bit and the global encryption switch agree, so
    // with the switch off the controller shows no encryption state from here.
    const bool encryption = a.Feature(8, 0) && Schema::IsEncryptionSupportEnabled();
    PublishFlag(controller, "ATTR_NAME_ENCRYPTION_SUPPORTED", encryption);
    if (encryption)
        PublishEncryptionStatus(controller, a.Buffer());
}

void PublishPciExpressLink(Schema::ArrayController& controller, const IdentifyAnswer& a, const std::string& family)
{
    if (family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW" && family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW")
        return;
    static const char* const kGenerations[] = {"ATTR_VALUE_PCIE_GEN_GEN1", "ATTR_VALUE_PCIE_GEN_GEN2",
                                               "ATTR_VALUE_PCIE_GEN_GEN3"};
    const std::uint64_t generation = a.Field("bPCIEGeneration");
    // Guards the array index below: generations 1 to 3 map to entries 0 to 2. For 0 or 4 the
    // function leaves both the generation and the width unset.
    if (generation < 1 || generation > 3)
        return;
    SetValue(controller, "ATTR_NAME_PCIE_GEN", kGenerations[generation - 1]);
    // A width of 0 is skipped, so the generation can appear without a width.
    if (const std::uint64_t width = a.Field("bPCIEWidth"); width != 0)
        SetValue(controller, "ATTR_NAME_PCIE_WIDTH", static_cast<unsigned char>(width));
}

// The memory that SSD caching uses and may use, and up to four caching
// algorithms, from the RAM-information sense.
void PublishCacheRamInformation(Schema::ArrayController& controller)
{
    SenseControllerCacheRamInfo sense(0);
    // The result stays local: a failed sense ends this function before any memory or algorithm
    // attribute is set, and the caller carries on with its other tables.
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(sense, controller, result))
        return;
    const auto& info = sense.Data();
    const auto field = [&info](const std::string& name) { return AnswerField(kRamInfo, info, name.c_str()); };
    SetValue(controller, "ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE",
        static_cast<unsigned int>(field("dwMemoryAvailableForLUCacheBytes")));
    SetValue(controller, "ATTR_NAME_SSD_CACHING_MEMORY_USED", static_cast<unsigned int>(field("dwMemoryUsedForLUCacheBytes")));

    // wValidDataLength counts the bytes after itself: 9 of header, then one
    // 7-byte record per algorithm.
    const std::uint64_t validLength = field("wValidDataLength");
    // A length of 16 gives (16 - 9) / 7 = 1 record, 30 gives 3, and 44 would give 5 but is capped
    // at 4. A partial record is dropped, so 22 still gives 1. The test against 16 comes first
    // because the subtraction is unsigned and would wrap for lengths below 9.
    const std::uint64_t records = validLength < 16 ? 0 : std::min<std::uint64_t>((validLength - 9) / 7, 4);
    for (std::uint64_t n = 0; n < records; ++n) {
        // Source and target names are composed from the record number: for n = 0 the type is read
        // from bAlgo0Type and stored as ATTR_NAME_SSD_CACHING_ALGO0_TYPE. Only the fixed header
        // size uses the wAlgo prefix.
        const std::string source = "bAlgo" + std::to_string(n);
        const std::string word = "wAlgo" + std::to_string(n);
        const std::string target = "ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(n) + "_";
        const auto byte = [&](const char* suffix) { return static_cast<unsigned char>(field(source + suffix)); };
        controller.SetAttribute(Core::NamedAttribute(target + "TYPE", byte("Type")));
        controller.SetAttribute(Core::NamedAttribute(target + "BYTES_PER_CACHE_LINE", byte("BytesPerCacheLine")));
        controller.SetAttribute(Core::NamedAttribute(
            target + "FIXED_HEADER_SIZE", static_cast<unsigned short>(field(word + "FixedHeaderSizeBytes"))));
        controller.SetAttribute(
            Core::NamedAttribute(target + "DATAVOLS_PER_CACHEVOL", byte("DataVolumesPerCacheVolume")));
        controller.SetAttribute(Core::NamedAttribute(target + "MAXCACHEVOL_BITS", byte("MaxCacheVolumeSizeBits")));
        controller.SetAttribute(Core::NamedAttribute(target + "MAXDATAVOL_BITS", byte("MaxDataVolumeSizeBits")));
    }
}

void PublishSsdCaching(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    const bool supported = a.Feature(6, 0) && Schema::IsOrrinCacheSupportEnabled();
    PublishFlag(controller, "ATTR_NAME_SSD_CACHING_SUPPORTED", supported);
    // Published even when caching is unsupported, and straight from the bit, so enabled can be
    // true while supported is false because the global switch is off.
    PublishFlag(controller, "ATTR_NAME_SSD_CACHING_ENABLED", a.Feature(6, 7));
    if (!supported)
        return;
    // This byte is read whole, as a version number, not bit by bit like its neighbours.
    const std::uint64_t version = a.Field("pbFeaturesSupported[7]");
    // With version 0 or 1 the four RAID-level flags below are false even if their bits are set.
    const bool laterVersion = version > 1;
    PublishFlag(controller, "ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED", a.Feature(6, 1) && laterVersion);
    PublishFlag(controller, "ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED", a.Feature(6, 2) && laterVersion);
    PublishFlag(controller, "ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED", a.Feature(6, 3) && laterVersion);
    PublishFlag(controller, "ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED", a.Feature(6, 4) && laterVersion);
    SetValue(controller, "ATTR_NAME_SSD_CACHING_VERSION", static_cast<unsigned char>(version));
    PublishCacheRamInformation(controller);
}

void PublishTableD(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    PublishFlag(controller, "ATTR_NAME_NWAY_MIRRORING_SUPPORTED", a.Feature(5, 0));
    PublishFlag(controller, "ATTR_NAME_NWAY_MIRRORING_ENABLED", a.Feature(5, 1));
    // False in one case only: the controller has its bit 5 flag and bit 2 of the first flag word
    // is clear. Without the bit 5 flag the command counts as supported whatever bit 2 says.
    PublishFlag(controller, "ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND",
                !(controller.GetMoreControllerFlagsBit5() && !a.Yet(2)));
    PublishFlag(controller, "ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES", a.Yet(6));
    PublishFlag(controller, "ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES", a.Yet(8));
    PublishFlag(controller, "ATTR_NAME_MPG_SUPPORTED", a.Yet(4));
    PublishFlag(controller, "ATTR_NAME_MINIMUM_MEMORY_RAID", a.Yet(5));
    PublishFlag(controller, "ATTR_NAME_NCQ_SUPPORTED", a.Yet(9));
    // Inverted: a set bit 0 means that parity RAID is missing. The recovery ROM row below is
    // inverted in the same way, on bit 4 of the active ROM status.
    PublishFlag(controller, "ATTR_NAME_PARITY_RAID_SUPPORTED", !a.Yet(0));
    PublishFlag(controller, "ATTR_NAME_ALTERNATE_TVX_CACHE_ALGORITHM", a.Yet(10));
    PublishFlag(controller, "ATTR_NAME_ALTERNATE_TVX_SURFACE_DELAY_ALGORITHM", a.Yet(11));
    PublishFlag(controller, "ATTR_NAME_ALTERNATE_TVX_PREFERRED_PATH_ALGORITHM", a.Yet(12));
    PublishFlag(controller, "ATTR_NAME_MULTI_PATH_SUPPORTED", a.Yet(17));
    PublishFlag(controller, "ATTR_NAME_RECOVERY_ROM_SUPPORTED", !BitSet(a.Field("bActiveROMStatus"), 4));
    PublishFlag(controller, "ATTR_NAME_ZONING_ENABLED", a.Yet(19));
}

void PublishTableE(Schema::ArrayController& controller, const IdentifyAnswer& a, bool threeFamilies)
{
    // One row ties an attribute to a byte and bit of pbFeaturesSupported. RAID_50_ENABLED, for
    // example, is byte 1, bit 3, and the capability model uses it to offer RAID 50.
    struct Row {
        const char* name;
        unsigned byte;
        unsigned bit;
        bool splitMirror;  // never offered by the three families
    };
    // Each attribute name occurs once, so the order of the rows does not matter; a new feature bit
    // needs only a new row.
    static const Row kRows[] = {
        {"ATTR_NAME_VOD_ENABLED", 0, 3, false},
        {"ATTR_NAME_VOD_SUPPORTED", 0, 2, false},
        {"ATTR_NAME_ACE_ENABLED", 0, 5, false},
        {"ATTR_NAME_ACE_SUPPORTED", 0, 4, false},
        {"ATTR_NAME_SPLIT_MIRROR_ENABLED", 0, 7, true},
        {"ATTR_NAME_SPLIT_MIRROR_SUPPORTED", 0, 6, true},
        {"ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED", 4, 6, true},
        {"ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED", 4, 7, true},
        {"ATTR_NAME_RAID_50_ENABLED", 1, 3, false},
        {"ATTR_NAME_RAID_50_SUPPORTED", 1, 2, false},
        {"ATTR_NAME_RAID_60_ENABLED", 1, 5, false},
        {"ATTR_NAME_RAID_60_SUPPORTED", 1, 4, false},
        {"ATTR_NAME_DUAL_DOMAIN_ENABLED", 1, 7, false},
        {"ATTR_NAME_DUAL_DOMAIN_SUPPORTED", 1, 6, false},
        {"ATTR_NAME_MOVE_LUN_SUPPORTED", 4, 2, false},
        {"ATTR_NAME_MOVE_LUN_ENABLED", 4, 3, false},
        {"ATTR_NAME_LUN_PROFILING_SUPPORTED", 4, 4, false},
        {"ATTR_NAME_LUN_PROFILING_ENABLED", 4, 5, false},
    };
    // The second operand clears the four split-mirror rows for the three families even when the
    // firmware sets their bits.
    for (const Row& row : kRows)
        PublishFlag(controller, row.name, a.Feature(row.byte, row.bit) && !(row.splitMirror && threeFamilies));
    // Has to follow the loop, which has just published both VOD attributes from the feature bits;
    // for this one model the values set last are true. The controller name must already be an
    // attribute by now.
    if (controller.HasAttributeWithValue("ATTR_NAME_CONTROLLER_NAME", Common::ProductData::VodControllerName())) {
        PublishFlag(controller, "ATTR_NAME_VOD_ENABLED", true);
        PublishFlag(controller, "ATTR_NAME_VOD_SUPPORTED", true);
    }
}

void PublishTableL(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    // A zero in the answer means no limit was given, and the controller object's own limit is used
    // instead. The logical volume limit below works the same way.
    const std::uint64_t drivesPerArray = a.Field("wMaximumPhysicalDrivesPerLogicalUnit");
    SetValue(controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY",
        static_cast<unsigned short>(drivesPerArray != 0 ? drivesPerArray : controller.GetMaxPhysicalDevices()));
    const std::uint64_t logicalDevices = a.Field("wMaximumLogicalDevicesSupported");
    SetValue(controller, "ATTR_NAME_MAX_LOGICAL_VOLUMES",
        static_cast<unsigned short>(logicalDevices != 0 ? logicalDevices : controller.GetMaxLogicalDevices()));
    // Without the newer layout a 0 is published as 0.
    const std::uint64_t drivesPerPort = a.Field("bDrivesPerBus");
    // The newer layout reports 256 drives per port as 0.
    SetUnlessEmpty(controller, "ATTR_NAME_DRIVES_PER_PORT",
                   Number(drivesPerPort == 0 && controller.GetMoreControllerFlagsBit5() ? 256 : drivesPerPort));
}

std::string HardwareRevision(const IdentifyAnswer& a)
{
    const auto& identify = a.Buffer();
    // Stays 0 when the buffer is null or the field cannot be read, which falls outside A to Z and
    // so ends in the unknown value.
    std::uint8_t letter = 0;
    if (!identify.IsNull())
        if (auto bytes = Structures::FieldBytes(kIdentifyController, "cMarketingRevision", identify.ByteSpan()))
            letter = (*bytes)[0];
    if (letter >= 'A' && letter <= 'Z')
        return std::string(1, static_cast<char>(letter));
    return "ATTR_VALUE_HARDWARE_REVISION_UNKNOWN";
}

void PublishTableT(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    // Both identification texts need a stated structure length above 208; exactly 208 leaves them
    // unset.
    if (a.Field("dwTotalStructureLength") > 208) {
        SetUnlessEmpty(controller, "ATTR_NAME_CONTROLLER_VENDOR_ID", a.Text("sVendorID"));
        SetUnlessEmpty(controller, "ATTR_NAME_CONTROLLER_PRODUCT_ID", a.Text("sProductID"));
    }
    // Build 0 is taken as not reported and leaves the attribute unset.
    if (const std::uint64_t build = a.Field("wFirmwareBuildNumber"); build != 0)
        SetUnlessEmpty(controller, "ATTR_NAME_FIRMWARE_BUILD", Number(build));
    SetUnlessEmpty(controller, "ATTR_NAME_HARDWARE_REVISION", HardwareRevision(a));
    SetUnlessEmpty(controller, "ATTR_NAME_INACTIVE_FIRMWARE_REVISION", a.Text("sROMInactiveRev"));
    // Firmware that fills the stamp also moves the extended drive map past it.
    const std::string stamp = a.Text("sFirmwareCompileTimeStamp");
    // The empty test must come before the look at the first character. The cast to unsigned char
    // matters where char is signed: a byte of 0x80 or more would be negative there and pass the
    // comparison with 127.
    if (a.Field("wOffsetToExtendedDrivePresentMap") > 244 && !stamp.empty() &&
        static_cast<unsigned char>(stamp[0]) <= 127)
        SetUnlessEmpty(controller, "ATTR_NAME_FIRMWARE_COMPILE_STAMP", stamp);
}

void PublishTableV(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    // The check is needed although absent flags read as clear: two clear bits select the OK entry,
    // so a short answer would otherwise claim a good NVRAM checksum.
    if (HasEvenMoreControllerFlags(a.Buffer())) {
        static const char* const kChecksumStates[] = {
            "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID",
            "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED"};
        // Bit 1 contributes 2 and bit 0 contributes 1 to the index: bit 1 alone gives entry 2, the
        // backup state, and both together give entry 3, failed.
        SetUnlessEmpty(controller, "ATTR_NAME_NVRAM_CHECKSUM_STATUS",
                       kChecksumStates[(a.EvenMore(1) ? 2 : 0) | (a.EvenMore(0) ? 1 : 0)]);
        // Only the true value is ever published, and only with both bits set; otherwise the
        // attribute is not touched.
        if (a.EvenMore(13) && a.EvenMore(26))
            SetUnlessEmpty(controller, "ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR",
                           "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE");
    }
    PublishFlag(controller, "ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED", a.EvenMore(9));
    PublishFlag(controller, "ATTR_NAME_IS_TOFU_SUPPORTED", a.EvenMore(7));
}

void PublishTableF(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    PublishFlag(controller, "ATTR_NAME_IO_BYPASS_SUPPORTED", a.EvenMore(17) && Schema::IsOrrinPathSupportEnabled());
    PublishFlag(controller, "ATTR_NAME_IS_ROLLBACK_SUPPORTED", a.EvenMore(22));
    PublishFlag(controller, "ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED", a.EvenMore(16));
    PublishFlag(controller, "ATTR_NAME_ROAMING_SPARES_SUPPORTED", a.EvenMore(18));
    PublishFlag(controller, "ATTR_NAME_ENHANCED_RPI_SUPPORTED", a.EvenMore(23));
    PublishFlag(controller, "ATTR_NAME_RAPID_REBUILD_SUPPORTED", a.EvenMore(29));
    PublishFlag(controller, "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED", a.EvenMore(30));
    // Both ends of the range count: 0xC0 and 0xC9 publish true, 0xCA publishes false. The
    // capability model offers RAID 6 only when this is true.
    const std::uint64_t vpx = a.Field("bVPXSupport");
    SetUnlessEmpty(controller, "ATTR_NAME_IS_VPX_SUPPORTED",
                   FlagValue("ATTR_NAME_IS_VPX_SUPPORTED", vpx >= 0xC0 && vpx <= 0xC9));
}

void PublishTableR(Schema::ArrayController& controller, const IdentifyAnswer& a)
{
    SetValue(controller, "ATTR_NAME_CPLD_REVISION", static_cast<unsigned char>(a.Field("bCPLDRevision")));
    SetValue(controller, "ATTR_NAME_CPU_REVISION", static_cast<unsigned char>(a.Field("bCPURev")));
    PublishFlag(controller, "ATTR_NAME_DIAGNOSTIC_MODE_ENABLED", BitSet(a.Field("bControllerFlags"), 1));
    // The four bytes as they stand, NULs included.
    std::string format;
    // Raw bytes are taken instead of Text because the comparison below needs an exact match of the
    // full field.
    if (!a.Buffer().IsNull())
        if (auto bytes = Structures::FieldBytes(kIdentifyController, "sDDFFVersion", a.Buffer().ByteSpan()))
            format.assign(bytes->begin(), bytes->end());
    // The last two digits decide: 01 stands for SAS only and 02 for SAS and SATA, after either 01
    // or 02. Any other content leaves the attribute unset.
    if (format == "0101" || format == "0201")
        SetValue(controller, "ATTR_NAME_DDFF_VERSION", "ATTR_VALUE_DDFF_VERSION_SAS_ONLY");
    else if (format == "0102" || format == "0202")
        SetValue(controller, "ATTR_NAME_DDFF_VERSION", "ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA");
}

} // namespace

void PublishControllerFeatureAttributes(Schema::ArrayController& controller,
                                        const Schema::IdentifyControllerBuffer& identify)
{
    // Runs before the tables because they ask the controller object itself for its bit 5 flag and
    // its device limits, besides reading the answer.
    controller.UpdateFromIdentify(identify);
    const IdentifyAnswer answer(identify);
    const std::string family = controller.GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    const bool threeFamilies = IsThreeFamilyGroup(family);
    // Decides on six of the tables. When it is false the stripe maxima are not published here, nor
    // are the RAID 50, RAID 60 and VPX flags.
    const bool configurable = IsConfigurableControllerMode(identify);

    if (configurable)
        PublishTableA(controller, answer, threeFamilies);
    PublishConfigurationClearRows(controller, answer);
    PublishTableC(controller, answer);
    PublishPciExpressLink(controller, answer, family);
    if (configurable) {
        PublishSsdCaching(controller, answer);
        PublishTableD(controller, answer);
    }
    // Stands outside the mode test, so it is published in either mode.
    PublishFlag(controller, "ATTR_NAME_BOOT_VOLUME_SUPPORTED", answer.Yet(28));
    if (configurable)
        PublishTableE(controller, answer, threeFamilies);
    // The port count is taken from the protocol chip count only for controllers without the bit 5
    // flag; for the others this function sets no port count.
    if (!controller.GetMoreControllerFlagsBit5())
        SetUnlessEmpty(controller, "ATTR_NAME_PORTS", Number(answer.Field("bProtocolChipCount")));
    if (configurable)
        PublishTableL(controller, answer);
    PublishTableT(controller, answer);
    PublishTableV(controller, answer);
    if (configurable)
        PublishTableF(controller, answer);
    PublishTableR(controller, answer);
}

} // namespace Operations
