// The identity and RAID-layout attributes of a logical drive, from its
// configuration, its identify answer and, failing that, its SCSI inquiry.
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/LogicalDriveValueTables.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/RaidLevels.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kIdentify = "IDENTIFY_LOGICAL_DRIVE";
// The data distribution mode for which a parity group count is published; for other modes that
// attribute is removed.
constexpr std::uint64_t kStripedParityGroups = 7;

bool IsPrintable(unsigned char byte)
{
    // The printable ASCII range, space included. Bytes from 127 up fail, so accented or multi-byte
    // characters in a label become spaces.
    return byte >= 32 && byte <= 126;
}

// Levels without parity carry no parity layout.
bool HasParityLayout(const std::string& raid)
{
    // Lists the levels without parity, so any other value counts as having a parity layout,
    // including a level added later.
    return raid != "ATTR_VALUE_RAID_0" && raid != "ATTR_VALUE_RAID_1" && raid != "ATTR_VALUE_RAID_10" &&
           raid != "ATTR_VALUE_RAID_1E";
}

std::string UniqueIdentifierText(const unsigned char* bytes, std::size_t count)
{
    // An identifier of nothing but zeros means none was given. The empty text keeps it from being
    // published and lets PublishIdentity try the inquiry.
    if (std::all_of(bytes, bytes + count, [](unsigned char b) { return b == 0; }))
        return {};
    return BytesToHexText(bytes, count, "");
}

// Takes the label and the unique identifier from the identify answer, and asks the SCSI inquiry
// only if that gave no identifier.
void PublishIdentity(Schema::LogicalDrive& logicalDrive)
{
    // Must come first: an identifier left from an earlier read would satisfy the HasAttribute test
    // below, and the inquiry would never be tried.
    logicalDrive.RemoveAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    SysMod::SenseLogicalDriveCommand<SysMod::IdentifyLogicalDriveTrait> identify(
        Schema::GetLogicalDriveNumber(logicalDrive));
    if (identify.SendWithRetry(&logicalDrive)) {
        const auto answer = identify.Data().ByteSpan();
        if (auto label = Structures::FieldBytes(kIdentify, "sVolumeLabel", answer))
            SetUnlessEmpty(logicalDrive, "ATTR_NAME_LOGICAL_DRIVE_NAME",
                           CleanVolumeLabel(label->data(), label->size()));
        if (auto page83 = Structures::FieldBytes(kIdentify, "bPage83Identifier", answer))
            SetUnlessEmpty(logicalDrive, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER",
                           UniqueIdentifierText(page83->data(), page83->size()));
    }
    // One test covers a failed command, a field missing from the answer and an identifier of all
    // zeros.
    if (logicalDrive.HasAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER"))
        return;
    SysMod::VolumeIdentity identity{};
    SysMod::VolumeIdentification inquiry(&identity);
    if (inquiry.Send(&logicalDrive))
        SetUnlessEmpty(logicalDrive, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER",
                       UniqueIdentifierText(identity.naaIdentifier, sizeof identity.naaIdentifier));
}

// Encrypted volumes on an array that bypasses the controller's cache cannot
// be mixed where the controller says so.
void PublishMixingWarning(Schema::LogicalDrive& logicalDrive)
{
    logicalDrive.RemoveAttribute("ATTR_NAME_ENCRYPTION_YARWICK_MIXING_WARNING");
    Core::DeviceFinder finder(logicalDrive.GetSharedThis());
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    // Searches from the drive towards its parents for the array that holds it. The array and the
    // controller may both be missing, so they are checked before use.
    const Core::DevicePtr array = finder.FindFirst(Core::DeviceFinder::Upward);
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    // All the conditions must hold, and the mixing flag must be an explicit FALSE: a controller
    // that never published it gives no warning. That flag is set by PublishIdentifyState, so the
    // controller has to be read before its drives.
    if (array && controller &&
        array->HasAttributeWithValue("ATTR_NAME_ACCELERATION_MODE",
                                     "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH") &&
        logicalDrive.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                                           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON") &&
        controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_YARWICK_MIXING_SUPPORTED",
                                          "ATTR_VALUE_ENCRYPTION_YARWICK_MIXING_SUPPORTED_FALSE"))
        SetValue(logicalDrive, "ATTR_NAME_ENCRYPTION_YARWICK_MIXING_WARNING",
                 "ATTR_VALUE_ENCRYPTION_YARWICK_MIXING_WARNING_TRUE");
}

} // namespace

// Turns a fixed-size label into text by walking from the end. Unprintable bytes in the zero
// padding at the end are dropped, and those inside the text become spaces so that words stay
// apart. Bytes 'A', 0, 'B', 0 give "A B".
std::string CleanVolumeLabel(const unsigned char* label, std::size_t length)
{
    if (label == nullptr || length == 0)
        return {};
    std::vector<char> name(length, '\0');
    // Padding is assumed only when the last byte is zero. A label ending in another unprintable
    // byte gets a space there instead.
    bool tail = label[length - 1] == 0;
    for (std::size_t i = length; i-- > 0;) {
        const unsigned char byte = label[i];
        if (IsPrintable(byte)) {
            name[i] = static_cast<char>(byte);
            // The first printable byte from the end closes the padding, so every unprintable byte
            // before it becomes a space.
            tail = false;
        } else {
            name[i] = tail ? '\0' : ' ';
        }
    }
    // Zeros now remain only in the padding, so the first one marks the end of the text. With no
    // padding the full length is used.
    return std::string(name.data(), std::find(name.begin(), name.end(), '\0') - name.begin());
}

std::string FormatBackupTimestamp(std::uint32_t packed)
{
    char text[32];
    // From the top, the word holds 12 bits of year, 4 of month, 5 of day, 5 of hour and 6 of
    // minute. For example, 0x7E837A9E gives "2024-03-15 10:30". Even the largest field values need
    // only 16 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u", packed >> 20, (packed >> 16) & 0xF,
                  (packed >> 11) & 0x1F, (packed >> 6) & 0x1F, packed & 0x3F);
    return text;
}

void ReadLogicalDriveInfo::PublishConfigurationAttributes(Schema::LogicalDrive& logicalDrive,
                                                          const Schema::LogicalDriveConfigBuffer& config)
{
    auto field = [&config](const char* name) { return AnswerField(kLogicalDriveConfigStructure, config, name); };
    // Two separate flags share this byte: bit 0 turns boot support off and bit 1 hides the volume.
    const std::uint64_t biosFlags = field("bBIOSDisableFlag");
    const std::uint64_t distribution = field("bDataDistributionMode");
    const std::uint64_t consumed = field("wDrivesConsumedForFaultTolerance");

    SetUnlessEmpty(logicalDrive, "ATTR_NAME_SIGNATURE", Common::UInt64ToString(field("dwSignature")));
    SetUnlessEmpty(logicalDrive, "ATTR_NAME_SIGNATURE_OTHER", Common::UInt64ToString(field("dwOtherVolumeSignature")));
    PublishFlag(logicalDrive, "ATTR_NAME_IS_VOLUME_HIDDEN", BitSet(biosFlags, 1));
    PublishFlag(logicalDrive, "ATTR_NAME_DRIVE_MIX", field("bDriveTypeMixFlag") == 1);
    // The level depends on three fields together: the low byte of the fault tolerance mode, the
    // distribution mode and the number of drives given up for fault tolerance.
    SetUnlessEmpty(logicalDrive, "ATTR_NAME_RAID",
                   Schema::GetRaidLevelValue(static_cast<std::uint8_t>(field("wFaultToleranceMode") & 0xFF),
                                             static_cast<std::uint8_t>(distribution),
                                             static_cast<std::uint16_t>(consumed)));
    logicalDrive.RemoveAttribute("ATTR_NAME_PARITY_GROUP_COUNT");
    if (distribution == kStripedParityGroups)
        SetValue(logicalDrive, "ATTR_NAME_PARITY_GROUP_COUNT",
                 static_cast<unsigned char>(field("bNumberOfParityGroups")));
    SetUnlessEmpty(logicalDrive, "ATTR_NAME_STRIPE_SIZE", Common::UInt64ToString(field("wDistribution")));
    // Both are filled by reference in the call below and start at zero; of the two, the data
    // offset is what gets published.
    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    Schema::GetDataOffsetAndBlocksPerDrive(logicalDrive.GetSharedThis(), config, dataOffset, blocksPerDrive);
    SetUnlessEmpty(logicalDrive, "ATTR_NAME_DATA_OFFSET", Common::UInt64ToString(dataOffset));
    SetUnlessEmpty(logicalDrive, "ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE", Common::UInt64ToString(consumed));

    logicalDrive.RemoveAttribute("ATTR_NAME_PARITY_SHIFT");
    logicalDrive.RemoveAttribute("ATTR_NAME_PARITY_DISTRIBUTION");
    // Reads back the RAID value set above, so this block must stay after it. The parity attributes
    // are removed first because a drive may have moved to a level without parity since the last
    // read.
    if (HasParityLayout(logicalDrive.GetValueFor("ATTR_NAME_RAID"))) {
        SetValue(logicalDrive, "ATTR_NAME_PARITY_SHIFT",
                 Schema::FindCodeText(ParityShiftTexts(), static_cast<unsigned>(field("bParityShiftFactor")),
                                      "ATTR_VALUE_PARITY_SHIFT_UNKNOWN"));
        // The mask leaves codes 0 to 3, and one that the table lacks falls back to an empty text.
        SetValue(logicalDrive, "ATTR_NAME_PARITY_DISTRIBUTION",
                 Schema::FindCodeText(ParityDistributionTexts(),
                                      static_cast<unsigned>(field("bParityDistributionMode") & 3), ""));
    }
    // The bit is a disable flag, so a set bit means that boot support is off.
    SetValue(logicalDrive, "ATTR_NAME_BOOT_SUPPORT",
             BitSet(biosFlags, 0) ? "ATTR_VALUE_BOOT_SUPPORT_DISABLED" : "ATTR_VALUE_BOOT_SUPPORT_ENABLED");
    if (BitSet(field("bConfigurationFlags"), 0))
        Schema::AppendStateValue(logicalDrive, "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP");

    PublishIdentity(logicalDrive);

    // Zero means that no backup time is recorded, and formatting it would give the meaningless
    // date 0-00-00.
    if (const std::uint64_t backup = field("dwBackupTimestamp"); backup != 0)
        SetValue(logicalDrive, "ATTR_NAME_BACKUP_TIMESTAMP", FormatBackupTimestamp(static_cast<std::uint32_t>(backup)));
    SetValue(logicalDrive, "ATTR_NAME_SPARE_REBUILD_MODE",
             BitSet(field("bMoreUnitFlags"), 0) ? "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"
                                                : "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED");
    PublishMixingWarning(logicalDrive);
}

} // namespace Operations
