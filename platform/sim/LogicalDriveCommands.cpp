// Logical-drive commands: identify, status, configuration (sense, set,
// original) and the mirror pairs of a logical drive's drives.
#include "platform/sim/AcceleratedPath.h"
#include "platform/sim/CacheVolumePlacement.h"
#include "platform/sim/ConfigurationWriteLimits.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/DriveRoleAnswers.h"
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/EncryptionEngineParts.h"
#include "platform/sim/RetiredVolumes.h"
#include "platform/sim/SpareRebuildMode.h"
#include "platform/sim/VolumeRebuild.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolumeDetailAnswers.h"

#include "devicemodel/structures/RefusalSense.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Sim {

namespace {

// The all-ones value marks a 32-bit field whose real number is in its 64-bit partner, so it can
// never stand for a plain value itself.
constexpr std::uint64_t kNoValue32 = 0xFFFFFFFFull;

std::uint16_t BlockSizeOf(const ArrayController& c, const LogicalDrive& ld)
{
    // The first data drive speaks for the whole volume. A volume without drives, or whose first
    // drive is not in the controller's list, counts as 512.
    const PhysicalDrive* drive = ld.dataDrives.empty() ? nullptr : c.FindDrive(ld.dataDrives.front());
    return drive == nullptr ? 512 : drive->blockSize;
}

// The legacy geometry a logical drive presents: 255 heads, 32 sectors per
// track and its whole cylinders; 65535 cylinders when the size is no whole
// number of them below that, and the size is then the 64-bit block count.
void FillGeometry(StructureBlock& b, const std::string& table, std::uint64_t blocks)
{
    constexpr std::uint64_t heads = 255;
    constexpr std::uint64_t sectors = 32;
    // One cylinder is 255 * 32 = 8160 blocks. A volume of 8160000 blocks gives exactly 1000
    // cylinders; one block more leaves a remainder and gives 0xFFFF. The largest size expressed
    // here is 65534 cylinders, or 534757440 blocks.
    std::uint64_t cylinders = blocks / (heads * sectors);
    if (blocks % (heads * sectors) != 0 || cylinders >= 0xFFFF) {
        cylinders = 0xFFFF;
    }
    b.Set(table + ".wMaxCylinders", cylinders);
    b.Set(table + ".bMaxHeads", heads);
    b.Set(table + ".bPhysSectorsPerTrack", sectors);
    b.Set(table + ".wPreCompCylinder", 0xFFFF);
    b.Set(table + ".bDriveControl", 8);
    b.Set(table + ".wMaxPhysicalCylinders", cylinders);
    b.Set(table + ".bMaxPhysicalHeads", heads);
    b.Set(table + ".wLandingZone", cylinders);
    b.Set(table + ".bSectorsPerTrack", sectors);
    b.Set(table + ".bChecksum", 0);
    // The checksum must come after every other field of the table is set. The last byte stays out
    // of the sum, and the stored value brings the total to 0 modulo 256: a sum of 0x30 gives 0xD0,
    // and a sum of 0 wraps to 0.
    auto bytes = b.Field(table);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    b.Set(table + ".bChecksum", static_cast<std::uint8_t>(0x100 - sum));
}

// Splits a value over a 32-bit and a 64-bit field. 0xFFFFFFFE still goes into the short one, while
// 0xFFFFFFFF itself already moves to the long one, because in the short field it is the marker.
// SetConfiguration undoes this for the data offset.
void SetSplit64(StructureBlock& b, const char* field32, const char* field64, std::uint64_t value)
{
    if (value < kNoValue32) {
        b.Set(field32, value);
        b.Set(field64, 0);
    } else {
        b.Set(field32, kNoValue32);
        b.Set(field64, value);
    }
}

} // namespace

// Builds the answer in layers: the block the host last wrote is the base, and the fields that the
// record keeps are then written over it. Fields without a counterpart in the record so come back
// as the host wrote them. A null ld is a valid call and gives a block whose drive and spare maps
// name no drive.
std::vector<std::uint8_t> LogicalDriveConfiguration(const ArrayController& c, const LogicalDrive* ld)
{
    StructureBlock b("LOGICAL_DRIVE_CONFIG", ld != nullptr ? ld->storedConfig : std::vector<std::uint8_t>{});
    // The extended part is laid out anew on every answer.
    b.Bytes().resize(b.FixedSize());
    if (ld == nullptr) {
        WritePhysicalMap(b, c, "dwDriveAssignmentMap", "pbBigDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap", {});
        WritePhysicalMap(b, c, "dwSpareAssignmentMap", "pbBigSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap", {});
        b.Finish(c);
        return b.Bytes();
    }
    b.Set("dwSignature", ld->signature);
    // Defaults apply just to a volume that no host has written. Otherwise the stored block already
    // has these fields, including the geometry the host chose, and they must not be replaced.
    if (ld->storedConfig.empty()) {
        b.Set("wCPCPort", 2);
        b.Set("bConfigModMajorVer", ld->configModuleVersion);
        b.Set("bGUIOptions", 8);
        b.Set("bParityShiftFactor", 4);
        FillGeometry(b, "logicalDriveParamTable", ld->blocks);
    }
    b.Set("bDataDistributionMode", ld->distributionMode);
    b.Set("wPhysicalDrives", c.drives.size());
    b.Set("wAssignedDrives", ld->dataDrives.size());
    b.Set("wFaultToleranceMode", ld->faultToleranceMode);
    b.Set("wDrivesConsumedForFaultTolerance", ld->drivesConsumed);
    b.Set("bNumberOfParityGroups", ld->parityGroups);
    b.Set("qwBigBlocksInLogicalDrive", ld->blocks);
    // The 32-bit count saturates at 0xFFFFFFFF; the exact size is in the 64-bit field set before
    // it.
    b.Set("dwBlocksOnVolume", std::min<std::uint64_t>(ld->blocks, kNoValue32));
    b.Set("wBlockSize", BlockSizeOf(c, *ld));
    // Bits 0 and 3 come from the record and the others from the stored block. A stored 0xF9 with
    // roaming spares on and acceleration off becomes 0xF1. Without the clearing, a flag switched
    // off later would still be answered as on.
    std::uint8_t unitFlags = static_cast<std::uint8_t>(b.Get("bMoreUnitFlags") & ~0x09u);
    unitFlags |= (ld->roamingSpares ? 0x01 : 0) | (ld->accelerated ? 0x08 : 0);
    b.Set("bMoreUnitFlags", unitFlags);
    b.Set("wDistribution", ld->stripBlocks);
    // Bit 1: the original configuration of a transformation can be sensed.
    b.Set("bConfigurationFlags", (b.Get("bConfigurationFlags") & ~0x02u) | (ld->originalDrives.empty() ? 0 : 0x02));
    SetSplit64(b, "dwDataOffset", "qwExtendedOffsetToData", ld->dataOffset);
    SetSplit64(b, "dwBlocksPerDrive", "qwExtendedBlocksPerDrive", ld->blocksPerDrive);
    // Bit 1 alone is replaced by the record's hidden state; the remaining bits stay as stored.
    std::uint8_t bios = static_cast<std::uint8_t>(b.Get("bBIOSDisableFlag") & ~0x02u);
    b.Set("bBIOSDisableFlag", bios | (ld->hidden ? 0x02 : 0));
    std::uint8_t property = static_cast<std::uint8_t>(b.Get("bLogicalDriveProperty") & ~0x05u);
    // This reads the geometry back from the block, so it works alike for a table filled in above
    // and for one the host wrote. Bits 0 and 2 were cleared first, so an old setting cannot
    // linger.
    if (b.Get("logicalDriveParamTable.wMaxCylinders") == 0xFFFF) {
        property |= 0x01;  // the size is kept in the 64-bit count
    }
    b.Set("bLogicalDriveProperty", property | (ld->cachingRole == CachingRole::CacheVolume ? 0x04 : 0));
    // Bit 0 stands for the caching volume and bit 1 for the accelerated one, the same coding
    // SetConfiguration reads.
    b.Set("bLUCacheBits", ld->cachingRole == CachingRole::CacheVolume     ? 0x01
                          : ld->cachingRole == CachingRole::PrimaryVolume ? 0x02
                                                                          : 0);
    b.Set("bLUCacheState", ld->cachingRole == CachingRole::None ? 0 : 0x01);
    b.Set("bLUCacheNumberOfPrimaryUnits", ld->cachingRole == CachingRole::CacheVolume ? 1 : 0);
    // The role decides whether the partner, policy and line size count. An unpaired volume answers
    // 0 for them even if its record or stored block still holds old values.
    b.Set("wLUCacheOtherUnitNumber", ld->cachingRole == CachingRole::None ? 0 : ld->cachingPartner);
    b.Set("bLUCacheWritePolicy", ld->cachingRole == CachingRole::None ? 0 : ld->cacheWritePolicy);
    b.Set("dwCacheLineSizeBlocks", ld->cachingRole == CachingRole::None ? 0 : ld->cacheLineBlocks);
    FillVolumeConfiguration(b, *ld);
    WritePhysicalMap(b, c, "dwDriveAssignmentMap", "pbBigDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap",
                     ld->dataDrives);
    WritePhysicalMap(b, c, "dwSpareAssignmentMap", "pbBigSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap",
                     ld->spares);
    b.Finish(c);
    return b.Bytes();
}

namespace {

// A number beyond the controller's limit is refused, but a number within it that has no volume is
// answered, with the block built for a null drive. A host can thus walk through all numbers
// without meeting an error.
ControllerReply SenseConfiguration(Adapter& adapter, const ControllerRequest& request)
{
    const ArrayController& c = *adapter.controller;
    if (request.LogicalDrive() >= c.maxLogicalDrives) {
        return ControllerReply::Invalid(0x24);
    }
    return ControllerReply::Data(LogicalDriveConfiguration(c, c.FindLogicalDrive(request.LogicalDrive())));
}

// The configuration before a transformation in progress; without one the
// original configuration is the current one.
ControllerReply SenseOriginalConfiguration(Adapter& adapter, const ControllerRequest& request)
{
    const ArrayController& c = *adapter.controller;
    if (request.LogicalDrive() >= c.maxLogicalDrives) {
        return ControllerReply::Invalid(0x24);
    }
    const LogicalDrive* ld = c.FindLogicalDrive(request.LogicalDrive());
    // A null drive takes this way too and gets the answer for an unconfigured number.
    if (ld == nullptr || ld->originalDrives.empty()) {
        return ControllerReply::Data(LogicalDriveConfiguration(c, ld));
    }
    // The former layout is worked out into a separate record, so the same builder serves both
    // answers and the live volume is not changed.
    const LogicalDrive original = OriginalConfiguration(*ld);
    return ControllerReply::Data(LogicalDriveConfiguration(c, &original));
}

// Answers the state of a volume as a unit status and a set of drive maps. An in-range number
// without a volume still gets a full block, with status 2 and maps that name no drive.
ControllerReply SenseLogicalDriveStatus(Adapter& adapter, const ControllerRequest& request)
{
    const ArrayController& c = *adapter.controller;
    if (request.LogicalDrive() >= c.maxLogicalDrives) {
        return ControllerReply::Invalid(0x24);
    }
    const LogicalDrive* ld = c.FindLogicalDrive(request.LogicalDrive());
    StructureBlock b("LOGICAL_DRIVE_STATUS");
    std::vector<std::uint16_t> failed;
    if (ld == nullptr) {
        b.Set("bUnitStatus", 2);  // not configured
    } else {
        b.Set("bUnitStatus", AnsweredStatus(c, *ld));
        // The failure map joins the failures found now with the stale ones kept in the volume's
        // detail. SetConfiguration clears the stale ones when the volume is written again.
        failed = FailedDrivesRead(c, *ld);
        failed.insert(failed.end(), ld->detail.staleFailedDrives.begin(), ld->detail.staleFailedDrives.end());
    }
    WritePhysicalMap(b, c, "dwDriveFailureMap", "pbBigDriveFailureMap", "wOffsetToExtendedDriveFailureMap", failed);
    WritePhysicalMap(b, c, "dwReplacementDriveMap", "pbBigReplacementDriveMap", "wOffsetToExtendedReplacementDriveMap",
                     ld != nullptr ? ld->detail.replacementDrives : std::vector<std::uint16_t>{});
    WritePhysicalMap(b, c, "dwActiveSpareMap", "pbBigActiveSpareMap", "wOffsetToExtendedActiveSpareMap",
                     ActiveSpareDrives(ld));
    WritePhysicalMap(b, c, "dwReplacedMarkedOKMap", "pbBigReplacedMarkedOKMap", "wOffsetToExtendedReplacedMarkedOKMap", {});
    // These areas exist just for controllers with more than 128 physical drives. The spare and
    // remap areas take two bytes per drive and the rebuild percentages one, so 256 drives need
    // 512, 512 and 256 bytes.
    if (c.ExtendedPhysicalMaps()) {
        const std::size_t drives = c.maxPhysicalDrives;
        b.PlaceExtended("wOffsetToExtendedRedundantPathFailureMap", PhysicalMapBytes(c));
        b.PlaceExtended("wOffsetToExtendedSpareToReplaceMap", drives * 2);
        b.PlaceExtended("wOffsetToExtendedRemapCount", drives * 2);
        b.PlaceExtended("wOffsetToDriveRebuildPercentage", drives);
        b.PlaceExtended("wOffsetToExtendedDriveOfflineMap", PhysicalMapBytes(c));
    }
    WriteSpareToReplaceEntries(b, c, ld);
    if (ld != nullptr) {
        FillVolumeStatus(b, c, *ld);
        // An encryption status may replace the status set above just when the volume's own
        // unitStatus is 0, so a fault recorded there is not hidden by it. It must therefore come
        // after the earlier assignment.
        if (ld->unitStatus == 0 && c.encryption)
            if (const auto status = EncryptedVolumeStatus(*c.encryption, ld->detail))
                b.Set("bUnitStatus", *status);
    }
    return AnswerBlock(b, c);
}

// Fills the block from the record alone, never from the stored configuration, so the geometry here
// is always computed from the size. For an in-range number without a volume no field is set, yet
// the command succeeds.
ControllerReply IdentifyLogicalDrive(Adapter& adapter, const ControllerRequest& request)
{
    const ArrayController& c = *adapter.controller;
    if (request.LogicalDrive() >= c.maxLogicalDrives) {
        return ControllerReply::Invalid(0x24);
    }
    StructureBlock b("IDENTIFY_LOGICAL_DRIVE");
    if (const LogicalDrive* ld = c.FindLogicalDrive(request.LogicalDrive())) {
        b.Set("wBlockSize", BlockSizeOf(c, *ld));
        b.Set("dwBlocksOnVolume", std::min<std::uint64_t>(ld->blocks, kNoValue32));
        FillGeometry(b, "logicalDriveParamTable", ld->blocks);
        // The field takes the low byte of the mode, the part DecodeRaidLevel also goes by.
        b.Set("bFaultToleranceMode", ld->faultToleranceMode & 0xFF);
        b.Set("bBIOSDisableFlag", ld->hidden ? 0x02 : 0);
        b.Set("dwVolumeIdentifier", ld->signature);
        b.SetText("sVolumeLabel", ld->label);
        b.Set("qwBigBlocksInLogicalDrive", ld->blocks);
        b.SetBytes("bPage83Identifier", ld->uniqueId);
    }
    return ControllerReply::Data(std::move(b.Bytes()));
}

// Answers one two-byte word per physical drive, in the extended area on controllers with more than
// 128 drives and otherwise in the fixed field.
ControllerReply MirrorDrivePairInfo(Adapter& adapter, const ControllerRequest& request)
{
    const ArrayController& c = *adapter.controller;
    if (request.LogicalDrive() >= c.maxLogicalDrives) {
        return ControllerReply::Invalid(0x24);
    }
    StructureBlock b("MIRROR_DRIVE_PAIR_INFO");
    std::span<std::uint8_t> pairs;
    if (c.ExtendedPhysicalMaps()) {
        const std::size_t size = std::size_t(c.maxPhysicalDrives) * 2;
        // PlaceExtended reserves the area and gives its offset, which Area turns into a writable
        // view. For 256 drives that is 512 bytes.
        pairs = b.Area(b.PlaceExtended("wOffsetToExtendedPairedDrive", size), size);
    } else {
        pairs = b.Field("pwPairedDrive");
    }
    // Each word starts as 0xFFFF, meaning no partner, so the fill has to come before the pairs are
    // written. Without a volume all words stay that way.
    std::fill(pairs.begin(), pairs.end(), 0xFF);
    if (const LogicalDrive* ld = c.FindLogicalDrive(request.LogicalDrive())) {
        WriteMirrorPairWords(pairs, *ld);
    }
    return AnswerBlock(b, c);
}

// The text is dropped: it tells the reader of the code why a configuration is turned down, while
// the host gets the same answer for each of these reasons.
ControllerReply Refuse(const char*)
{
    return ControllerReply::Invalid(0x26, 0x02);  // parameter value invalid
}

// Frees the volumes paired with this one before removing it, so no record points to a number that
// is gone. Their policy and line size may stay, since a volume without a role answers them as 0.
// Removing a number that has no volume changes nothing.
void DeleteLogicalDrive(ArrayController& c, std::uint16_t number)
{
    for (auto& other : c.logicalDrives) {
        if (other.cachingRole != CachingRole::None && other.cachingPartner == number) {
            other.cachingRole = CachingRole::None;
            other.cachingPartner = 0;
        }
    }
    c.logicalDrives.erase(std::remove_if(c.logicalDrives.begin(), c.logicalDrives.end(),
                                         [number](const LogicalDrive& ld) { return ld.number == number; }),
                          c.logicalDrives.end());
}

// Clears one end of a pairing; the caller deals with the other end. A number without a volume is
// ignored.
void Unpair(ArrayController& c, std::uint16_t number)
{
    if (LogicalDrive* ld = c.FindLogicalDrive(number)) {
        ld->cachingRole = CachingRole::None;
        ld->cachingPartner = 0;
        ld->cacheWritePolicy = 0;
        ld->cacheLineBlocks = 0;
    }
}

// Why a caching pairing written with a configuration cannot stand (null when
// it can): only what the saved state can hold is taken, so the controller
// starts again from what it answered.
const char* CachingPairProblem(const ArrayController& c, const LogicalDrive& ld)
{
    // ld is the proposed record and not yet in the controller's list, while the partner is looked
    // up among the saved volumes. A volume therefore has to exist before another can be paired
    // with it.
    const LogicalDrive* partner = c.FindLogicalDrive(ld.cachingPartner);
    if (partner == nullptr || ld.cachingPartner == ld.number) {
        return "no other logical drive to pair with";
    }
    // A partner that already has a role is accepted just when it is paired with this very volume
    // in the opposite role. If volume 2 is the primary volume of caching volume 1, volume 1 may be
    // written again as its caching volume, but not as a primary volume.
    if (partner->cachingRole != CachingRole::None &&
        (partner->cachingPartner != ld.number || partner->cachingRole == ld.cachingRole)) {
        return "the partner is paired otherwise";
    }
    // Either end may be the one being written, so the drives to check can belong to the partner.
    const LogicalDrive& cache = ld.cachingRole == CachingRole::CacheVolume ? ld : *partner;
    for (auto index : cache.dataDrives) {
        if (!c.FindDrive(index)->ssd) {
            return "a caching volume lies on solid-state drives only";
        }
    }
    // Both limits are allowed: 32, 34 and 2048 blocks pass, while 30, 33 and 2050 do not.
    if (ld.cacheLineBlocks < 32 || ld.cacheLineBlocks > 2048 || ld.cacheLineBlocks % 2 != 0) {
        return "cache line size out of range";
    }
    return nullptr;
}

// Creates, changes or deletes a volume from the block the host sends. The new record is built and
// checked in the local ld and enters the volume list near the end, so each refusal returns before
// the list is changed here. The checks build on one another: drives first, then level, size,
// placement and pairing.
ControllerReply SetConfiguration(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    const std::uint16_t number = request.LogicalDrive();
    if (number >= c.maxLogicalDrives) {
        return ControllerReply::Invalid(0x24);
    }
    const char* S = "LOGICAL_DRIVE_CONFIG";
    const std::span<const std::uint8_t> in = request.dataOut;
    StructureBlock fixed(S);
    // The block has to hold the whole fixed part, since exactly that many bytes are copied into
    // storedConfig later.
    if (in.size() < fixed.FixedSize()) {
        return ControllerReply::Invalid(0x26);
    }
    // A field that cannot be read counts as 0, which the checks below treat as not given.
    auto read = [&](const char* field) { return Structures::ReadField(S, field, in).value_or(0); };
    const std::uint64_t assigned = read("wAssignedDrives");
    if (assigned == 0) {
        // An empty configuration deletes the logical drive.
        RetireLogicalDrive(c, number);
        // Retiring comes first because it is handed just the number, and the record is gone after
        // this call. Deleting a number without a volume also succeeds.
        DeleteLogicalDrive(c, number);
        return ControllerReply::Done(true);
    }
    LogicalDrive ld;
    if (const LogicalDrive* existing = c.FindLogicalDrive(number)) {
        ld = *existing;  // a change keeps the drive's identity and state
        RecreateIfFailed(ld);
        ld.detail.staleFailedDrives.clear();
    } else {
        ld.number = number;
        // Mixing in the number keeps volumes with equal signatures apart. Signature 0x12345678 and
        // number 3 give 0x12045678, and its complement 0xEDFBA987 is the second part of the
        // identifier.
        const std::uint32_t seed = static_cast<std::uint32_t>(read("dwSignature")) ^ (std::uint32_t(number) << 20);
        ld.uniqueId = MakeLogicalDriveId(seed, ~seed, static_cast<std::uint32_t>(c.logicalDrives.size()) * 0x9E3779B9u);
        ld.cacheEnabled = true;
        // A controller that encrypts encrypts every new volume; a plain-text
        // one is asked for afterwards.
        if (c.encryption && (c.encryption->status & kEnabledBit) != 0)
            ld.detail.encryptionFlags = static_cast<std::uint8_t>(ld.detail.encryptionFlags | kVolumeEncrypted);
    }
    // Both lists are replaced as a whole, also for an existing volume, so a drive missing from the
    // new map leaves the volume.
    ld.dataDrives = ReadPhysicalMap(in, c, S, "pbBigDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap");
    ld.spares = ReadPhysicalMap(in, c, S, "pbBigSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap");
    // The count and the map must agree: a count of 4 with a map of three drives is refused. Later
    // steps take the list's size as the number of drives.
    if (ld.dataDrives.size() != assigned || ld.dataDrives.size() > c.maxDrivesPerLogicalDrive) {
        return Refuse("assigned drives and drive map disagree");
    }
    if (const std::uint8_t why = FailedDataDriveRefusal(c, ld.dataDrives)) {
        return ControllerReply::Invalid(Structures::kAscInvalidParameterField, why);
    }
    // Each data drive must exist from here on, because the capacity step below uses the looked-up
    // drive without testing it for null.
    for (auto index : ld.dataDrives) {
        if (c.FindDrive(index) == nullptr) {
            return Refuse("missing data drive");
        }
        if (std::find(ld.spares.begin(), ld.spares.end(), index) != ld.spares.end()) {
            return Refuse("a drive is data drive and spare");
        }
    }
    for (auto index : ld.spares) {
        if (c.FindDrive(index) == nullptr) {
            return Refuse("missing spare");
        }
    }
    // Drives of other logical drives: only the very same drive set (one
    // array), and no spare of another array may hold data here.
    const LogicalDrive* before = c.FindLogicalDrive(number);
    // The comparison includes the order, so the same drives listed differently do not count as
    // kept.
    const bool keepsDrives = before != nullptr && before->dataDrives == ld.dataDrives;
    // Taken from the host's block, because ld.hidden still holds the old state at this point.
    const bool hiddenHalf = (read("bBIOSDisableFlag") & 0x02) != 0;
    std::vector<const LogicalDrive*> sameArray;
    for (const auto& other : c.logicalDrives) {
        if (other.number == number) {
            continue;
        }
        const bool shares = std::any_of(other.dataDrives.begin(), other.dataDrives.end(), [&](std::uint16_t d) {
            return std::find(ld.dataDrives.begin(), ld.dataDrives.end(), d) != ld.dataDrives.end();
        });
        if (shares) {
            // A rewrite that keeps a volume's drives moves none, also while
            // a split leaves its array's other volumes on the whole mirror.
            // A hidden volume may also lie beside another array's volumes
            // on shared drives: a mirror half waiting to be joined.
            if (other.dataDrives == ld.dataDrives || hiddenHalf) {
                // Kept for the overlap check further down, once offset and size are known. The
                // pointers stay valid until then because the volume list is not changed before it.
                sameArray.push_back(&other);
            } else if (!keepsDrives) {
                return Refuse("drives of another array");
            }
        }
        for (auto spare : other.spares) {
            if (std::find(ld.dataDrives.begin(), ld.dataDrives.end(), spare) != ld.dataDrives.end()) {
                return Refuse("a spare of another array");
            }
        }
        // Two arrays may name the same spare; what is refused is a spare that holds data
        // elsewhere.
        for (auto spare : ld.spares) {
            if (std::find(other.dataDrives.begin(), other.dataDrives.end(), spare) != other.dataDrives.end()) {
                return Refuse("a data drive of another array as spare");
            }
        }
    }
    if (const char* why = CacheVolumePlacementProblem(c, ld, read("bLogicalDriveProperty"))) {
        return Refuse(why);
    }

    ld.faultToleranceMode = static_cast<std::uint16_t>(read("wFaultToleranceMode"));
    ld.distributionMode = static_cast<std::uint8_t>(read("bDataDistributionMode"));
    ld.parityGroups = static_cast<std::uint8_t>(read("bNumberOfParityGroups"));
    const auto n = static_cast<std::uint16_t>(ld.dataDrives.size());
    // The drive count settles what the modes leave open. Mode 2 with eight drives means "10",
    // which gives four data drives and four consumed; with two drives it means "1".
    const std::string level = RaidLevelOnDrives(ld.faultToleranceMode, ld.distributionMode, n);
    const std::uint16_t dataDrives = DataDriveCount(level, n, ld.parityGroups);
    RaidEncoding encoding{};
    if (level.empty() || dataDrives == 0 || !EncodeRaidLevel(level, n, ld.parityGroups, encoding)) {
        return Refuse("RAID level not possible on these drives");
    }
    if (const char* why = SpareAssignmentProblem(c, level, ld.spares)) {
        return Refuse(why);
    }
    // The modes are stored in their standard form, not as sent. A mode 3 with distribution 0 is
    // taken as level "5" and kept with distribution 2, without which DecodeRaidLevel would read it
    // as "50".
    ld.faultToleranceMode = encoding.faultToleranceMode;
    ld.distributionMode = encoding.distributionMode;
    ld.drivesConsumed = encoding.drivesConsumed;
    ld.stripBlocks = static_cast<std::uint16_t>(read("wDistribution"));
    if (ld.stripBlocks == 0) {
        return Refuse("no strip size");
    }
    if (const char* why = ConfigurationLimitProblem(c, ld.dataDrives, level, ld.stripBlocks, in)) {
        return Refuse(why);
    }
    // The size: the geometry, unless it overflowed into the 64-bit count.
    const std::uint64_t cylinders = read("logicalDriveParamTable.wMaxCylinders");
    // A table of 1000 cylinders, 255 heads and 32 sectors gives 8160000 blocks.
    const std::uint64_t geometry =
        cylinders * read("logicalDriveParamTable.bMaxHeads") * read("logicalDriveParamTable.bSectorsPerTrack");
    ld.blocks = read("qwBigBlocksInLogicalDrive");
    // A usable geometry wins over the 64-bit count unless it has 65535 cylinders. With 1000
    // cylinders the product is taken even if the 64-bit count differs; with 65535 the count is
    // taken if it is not 0. The 32-bit count serves last, when the other two are 0.
    if (ld.blocks == 0 || (cylinders != 0xFFFF && geometry != 0)) {
        ld.blocks = geometry != 0 ? geometry : read("dwBlocksOnVolume");
    }
    if (ld.blocks == 0) {
        return Refuse("no size");
    }
    ld.dataOffset = read("dwDataOffset");
    if (ld.dataOffset == kNoValue32) {
        ld.dataOffset = read("qwExtendedOffsetToData");
    }
    // Worked out from the size, strip and data drives; the per-drive count in the host's block is
    // not read here.
    ld.blocksPerDrive = BlocksPerDrive(ld.blocks, ld.stripBlocks, dataDrives);
    // The smallest member sets the limit for all, so the search starts from the largest possible
    // number.
    std::uint64_t capacity = ~0ull;
    for (auto index : ld.dataDrives) {
        capacity = std::min(capacity, c.FindDrive(index)->blocks);
    }
    // The offset is tested first so that the subtraction cannot wrap below zero. With a capacity
    // of 1000 and an offset of 200, up to 800 blocks per drive fit.
    if (ld.dataOffset > capacity || ld.blocksPerDrive > capacity - ld.dataOffset) {
        return Refuse("larger than its drives");
    }
    for (const LogicalDrive* other : sameArray) {
        // The ranges exclude their ends, so a volume at offset 0 with 1000 blocks per drive and
        // another at offset 1000 may stand side by side.
        if (ld.dataOffset < other->dataOffset + other->blocksPerDrive && other->dataOffset < ld.dataOffset + ld.blocksPerDrive) {
            return Refuse("overlaps another logical drive");
        }
    }
    const std::uint8_t unitFlags = static_cast<std::uint8_t>(read("bMoreUnitFlags"));
    ld.roamingSpares = (unitFlags & 0x01) != 0;
    ld.accelerated = (unitFlags & 0x08) != 0;
    // Asked after the flags are in ld, since the record passed in has to carry the requested
    // acceleration.
    if (const std::uint8_t why = AcceleratedPathRefusal(c, ld)) {
        return ControllerReply::Invalid(Structures::kAscInvalidParameterField, why);
    }
    ld.hidden = (read("bBIOSDisableFlag") & 0x02) != 0;
    ld.signature = static_cast<std::uint32_t>(read("dwSignature"));
    const std::uint64_t cacheBits = read("bLUCacheBits");
    const bool pairing = (cacheBits & 0x03) != 0;
    if (pairing) {
        // If both bits are set, bit 0 wins and the volume becomes the caching one.
        ld.cachingRole = (cacheBits & 0x01) != 0 ? CachingRole::CacheVolume : CachingRole::PrimaryVolume;
        ld.cachingPartner = static_cast<std::uint16_t>(read("wLUCacheOtherUnitNumber"));
        ld.cacheWritePolicy = static_cast<std::uint8_t>(read("bLUCacheWritePolicy"));
        ld.cacheLineBlocks = static_cast<std::uint32_t>(read("dwCacheLineSizeBlocks"));
        if (const char* why = CachingPairProblem(c, ld)) {
            return Refuse(why);
        }
    }
    // Just the fixed part is kept; the drive maps are written anew from the record on every
    // answer.
    ld.storedConfig.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(fixed.FixedSize()));
    // This applies to a new volume alone. A changed one already carries its identity, copied from
    // the existing record.
    if (c.FindLogicalDrive(number) == nullptr) {
        AdoptRetiredIdentity(c, ld);
    }

    if (LogicalDrive* existing = c.FindLogicalDrive(number)) {
        // This must happen before the record is overwritten, as the old partner's number is known
        // just from there. If volume 1 was paired with 2 and now names 3, volume 2 is freed here
        // and volume 3 gets its role below.
        if (pairing && existing->cachingRole != CachingRole::None && existing->cachingPartner != ld.cachingPartner) {
            Unpair(c, existing->cachingPartner);  // paired anew: the old partner is free
        }
        *existing = std::move(ld);
    } else {
        c.logicalDrives.push_back(std::move(ld));
        // Keeps the list ordered by number. Adding and sorting move the records, so pointers taken
        // earlier are no longer valid and the volumes are looked up again below.
        std::sort(c.logicalDrives.begin(), c.logicalDrives.end(),
                  [](const LogicalDrive& a, const LogicalDrive& b) { return a.number < b.number; });
    }
    if (pairing) {
        // Both ends of a pairing know it, as after reading the description.
        const LogicalDrive& self = *c.FindLogicalDrive(number);
        // CachingPairProblem has shown that the partner exists and is another volume, so the
        // lookup finds it.
        LogicalDrive& partner = *c.FindLogicalDrive(self.cachingPartner);
        partner.cachingRole = self.cachingRole == CachingRole::CacheVolume ? CachingRole::PrimaryVolume
                                                                           : CachingRole::CacheVolume;
        partner.cachingPartner = number;
        partner.cacheWritePolicy = self.cacheWritePolicy;
        partner.cacheLineBlocks = self.cacheLineBlocks;
    }
    return ControllerReply::Done(true);
}

} // namespace

// Registers each handler under its command code and a flag that is true for the one command here
// that reads data sent by the host.
void AddLogicalDriveHandlers(ControllerHandlerTable& table)
{
    table[{0x10, false}] = IdentifyLogicalDrive;
    table[{0x12, false}] = SenseLogicalDriveStatus;
    table[{0x50, false}] = SenseConfiguration;
    table[{0x55, false}] = SenseOriginalConfiguration;
    table[{0x51, true}] = SetConfiguration;
    table[{0x5D, false}] = MirrorDrivePairInfo;
}

} // namespace Sim
