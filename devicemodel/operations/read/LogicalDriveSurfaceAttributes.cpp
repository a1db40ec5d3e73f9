/*
 * Translates a controller-wide surface status answer into attributes of one logical drive. The
 * drive's number indexes several maps inside the answer: a status entry, an optional percentage
 * and three 32-bit counters. Old results are cleared before the drive is found eligible, so one
 * that has failed or lost its parity level does not keep them. The RAID level and status are read
 * from the drive's attributes and must be published beforehand.
 */
#include "devicemodel/operations/read/LogicalDriveSurfaceAttributes.h"

#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ParityInitializationTable.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/structures/DriveMapInstances.h"

#include <array>

namespace Operations {

namespace {

constexpr const char* kSurfaceStatus = "SURFACE_STATUS";
// The per-drive percentage array exists only in structures longer than this.
constexpr std::uint64_t kPercentArrayFieldEnd = 1442;

// The levels treated as having no parity, RAID 0 included. A level missing from this list counts
// as a parity level.
constexpr std::array<const char*, 6> kMirrorLevels{"ATTR_VALUE_RAID_0",    "ATTR_VALUE_RAID_1",
                                                   "ATTR_VALUE_RAID_10",   "ATTR_VALUE_RAID_1E",
                                                   "ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_10KTW"};

// A drive without a RAID attribute is also taken as a parity drive, so its surface results are
// still published.
bool IsParityDrive(Schema::LogicalDrive& logicalDrive)
{
    if (!logicalDrive.HasAttribute("ATTR_NAME_RAID"))
        return true;
    const std::string raid = logicalDrive.GetValueFor("ATTR_NAME_RAID");
    for (const char* level : kMirrorLevels)
        if (raid == level)
            return false;
    return true;
}

// The entry as the map holds it: a 16-bit word where its layout keeps words,
// else a byte; 0 beyond the map.
std::uint64_t EntryValue(const StructureDriveMap& map, std::uint16_t number)
{
    // The entry width depends on the layout this answer uses, so it is asked of the map's family
    // each time and not assumed.
    const std::uint8_t entryBytes =
        map.IsExtendedLayout() ? map.GetFamily().extendedEntryBytes : map.GetFamily().directEntryBytes;
    if (entryBytes == 2)
        return ReadWord(map.GetWordItem(number));
    const unsigned char* byte = map.GetByteItem(number);
    return byte != nullptr ? *byte : 0;
}

std::uint32_t DWordEntry(const DriveMap& map, std::uint16_t number)
{
    // The offset is widened to 64 bits and the whole entry must fit: drive 3 needs bytes 12-15, so
    // a map of 15 bytes gives 0.
    const std::uint64_t at = std::uint64_t(number) * 4;
    if (at + 4 > map.GetLength() || map.Bytes() == nullptr)
        return 0;
    // Bytes are joined lowest first, whatever the host's byte order: 10 01 00 00 in hex reads as
    // 0x110, or 272.
    const unsigned char* p = map.Bytes() + at;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

void PublishSurfaceStatusAttributes(Schema::LogicalDrive& logicalDrive, const SurfaceStatusBuffer& surface)
{
    for (const char* name : {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME",
                             "ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT", "ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED",
                             "ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR"})
        logicalDrive.RemoveAttribute(name);
    if (!IsParityDrive(logicalDrive) ||
        logicalDrive.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
        return;

    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    // Only the low byte of the status word carries the bits read here.
    const auto s =
        static_cast<std::uint8_t>(EntryValue(DriveMaps::SurfaceAnalysisStatus(logicalDrive, surface), number));

    // Both bits are tested together first, because either single test would also match 0x30 and
    // hide the other pass. With neither set, the attribute stays removed.
    const bool currentPass = (s & 0x20) != 0;
    const bool previousPass = (s & 0x10) != 0;
    if (currentPass && previousPass)
        SetValue(logicalDrive, "ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR",
                 "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES");
    else if (currentPass)
        SetValue(logicalDrive, "ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR",
                 "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS");
    else if (previousPass)
        SetValue(logicalDrive, "ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR",
                 "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS");

    const char* parity = ParityInitializationStatus(s);
    SetValue(logicalDrive, "ATTR_NAME_PARITY_INITIALIZATION_STATUS", parity);
    // The text is compared as a std::string because comparing the bare pointers would compare
    // addresses. A percentage is published only while initialisation is in progress and bit 0x80
    // is clear.
    if (std::string(parity) == "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS" && (s & 0x80) == 0) {
        // A longer structure has a percentage for each drive. A shorter one has a single
        // percentage, valid only for the drive named by wCurrentVolume, so other drives get none
        // from it.
        if (AnswerField(kSurfaceStatus, surface, "dwFixedStructureLength") > kPercentArrayFieldEnd) {
            const DriveMaps::InitializationPercentComplete percents(logicalDrive, surface);
            SetValue(logicalDrive, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE",
                     static_cast<unsigned char>(EntryValue(percents, number)));
        } else if (AnswerField(kSurfaceStatus, surface, "wCurrentVolume") == number) {
            SetValue(
                logicalDrive, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE",
                static_cast<unsigned char>(AnswerField(kSurfaceStatus, surface, "bInitializationPercentageComplete")));
        }
    }

    // The counters are published whatever the parity state; an entry beyond its map shows as 0.
    SetValue(logicalDrive, "ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME",
             DWordEntry(DriveMaps::SurfaceAnalysisPassTime(logicalDrive, surface), number));
    SetValue(logicalDrive, "ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT",
             DWordEntry(DriveMaps::SurfaceAnalysisPassCount(logicalDrive, surface), number));
    SetValue(logicalDrive, "ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED",
             DWordEntry(DriveMaps::BlocksReassigned(logicalDrive, surface), number));
}

} // namespace Operations
