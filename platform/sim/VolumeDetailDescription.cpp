// The description form of a logical drive's VolumeDetail: one "volume"
// object per logical drive, every key optional.
#include "platform/sim/VolumeDetailAnswers.h"

#include "common/SecureZero.h"
#include "platform/sim/SecretDigest.h"

#include <algorithm>
#include <cstdio>

namespace Sim {

namespace {

using nlohmann::json;

// The read and write functions below both use this key, so a description written by
// WriteVolumeDetail is found again by ReadVolumeDetail.
constexpr const char* kVolumeKey = "volume";

// "2011-03-09 09:05" packed as minute | hour << 6 | day << 11 | month << 16
// | year << 20.
std::uint32_t ReadBackupTime(const json& object, const std::string& path)
{
    // The trailing %c catches text after the minutes: "2011-03-09 09:05x" makes sscanf return 6
    // instead of 5 and is rejected, as is text that stops early. The day is checked against 31
    // whatever the month.
    const std::string text = Json::RequireString(object, path, "backupTime");
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%u-%u-%u %u:%u%c", &year, &month, &day, &hour, &minute, &end) != 5 ||
        year > 4095 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) {
        Json::Fail(Json::Join(path, "backupTime"), "expected \"YYYY-MM-DD hh:mm\"");
    }
    // The checks above keep each value inside its bit field (year 12 bits, month 4, day 5, hour 5,
    // minute 6), so none spills into its neighbour. 2011-03-09 09:05 becomes 0x7DB34A45: 0x7DB is
    // 2011, the next digit is month 3, and 0x4A45 is 9 << 11 | 9 << 6 | 5.
    return minute | hour << 6 | day << 11 | month << 16 | year << 20;
}

// Reverses ReadBackupTime by shifting each field down and masking it to its width, so a change of
// the packing has to be made in both. The longest result is 16 characters, well within the buffer.
std::string BackupTimeText(std::uint32_t packed)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u", packed >> 20, (packed >> 16) & 0xF,
                  (packed >> 11) & 0x1F, (packed >> 6) & 0x1F, packed & 0x3F);
    return text;
}

// The range passed is exactly that of a byte, so the cast drops no bits. The fallback is the value
// taken when the key is absent.
std::uint8_t DetailByte(const json& v, const std::string& p, const char* key, std::uint8_t fallback = 0)
{
    return static_cast<std::uint8_t>(Json::GetUInt(v, p, key, 0, 0xFF, fallback));
}

// A foreign master key's name is digested as it is read and never kept
// as text.
void ReadVolumeKeySource(const json& v, const std::string& p, VolumeDetail& d)
{
    if (Json::Has(v, "foreignKey")) {
        std::string name = Json::GetString(v, p, "foreignKey", "");
        // An empty name means no foreign key and gives an empty digest, not the digest of an empty
        // string; WriteVolumeDetail then leaves the key out.
        d.foreignKeyDigest = name.empty() ? std::string() : DigestSecret(name);
        // Clears this function's copy of the name before the string gives up its memory, and so
        // must come after the digest is taken.
        Common::SecureZero(name.data(), name.size());
    } else {
        // This is the form WriteVolumeDetail produces. It is looked at only when foreignKey is
        // absent, so a name wins over a digest when both are given.
        d.foreignKeyDigest = Json::GetString(v, p, "foreignKeyDigest", "");
        if (!d.foreignKeyDigest.empty() && !IsSecretDigest(d.foreignKeyDigest))
            Json::Fail(Json::Join(p, "foreignKeyDigest"), "a digest written by the simulator");
    }
    // Stays unset when the key is absent, which keeps a managerKey of 0 distinct from none.
    if (auto key = Json::FindUInt(v, p, "managerKey", 0, 0xFFFF))
        d.managerKey = static_cast<std::uint16_t>(*key);
}

} // namespace

// Expects a freshly made logical drive whose dataDrives and spares are already filled. Absent
// plain values are set to their fallbacks, but the drive lists are appended to and the optional
// values are left as they were, so a second read into the same drive would mix both states.
// Without a "volume" key the drive is left untouched.
void ReadVolumeDetail(const json& object, const std::string& path, LogicalDrive& ld)
{
    if (!Json::Has(object, kVolumeKey))
        return;
    const json& v = object.at(kVolumeKey);
    const std::string p = Json::Join(path, kVolumeKey);
    // A new key has to be added here, read below and written in WriteVolumeDetail. foreignKey is
    // accepted but never written back; foreignKeyDigest takes its place.
    Json::ExpectObject(v, p,
                       {"alignment", "mirrorPartnerSignature", "splitMirrorBackup", "backupTime", "bootDisabled",
                        "stripeLockUp", "parityDistribution", "driveTypeMix", "cacheAlgorithm", "blocksLeft", "hostBlocks",
                        "contentsGeneration",
                        "rebuildingDrive", "replacementDrives", "spareStatus", "mediaExchanged", "expandFailure",
                        "erasing", "encryptionFlags", "encodeStartedAt", "additionalEncryptionFlags", "redundantCablingFlags",
                        "cacheState", "dirtyLines", "startingDirtyLines", "writePolicyReason",
                        "requestedWritePolicy", "eraseWord", "cacheStatistics", "staleFailedDrives", "foreignKey",
                        "foreignKeyDigest", "managerKey", "volatileActionStartedAt", "rekeyStartedAt", "decodeStartedAt"});
    VolumeDetail& d = ld.detail;
    d.alignmentExponent = static_cast<std::uint8_t>(Json::GetUInt(v, p, "alignment", 0, 54, 0));
    d.otherSignature = static_cast<std::uint32_t>(Json::GetUInt(v, p, "mirrorPartnerSignature", 0, 0xFFFFFFFF, 0));
    d.splitMirrorBackup = Json::GetBool(v, p, "splitMirrorBackup", false);
    if (Json::Has(v, "backupTime"))
        d.backupTimestamp = ReadBackupTime(v, p);
    d.bootDisabled = Json::GetBool(v, p, "bootDisabled", false);
    d.stripeLockUp = Json::GetBool(v, p, "stripeLockUp", false);
    // The range matches the two bits FillVolumeConfiguration keeps with its mask of 3.
    d.parityDistribution = static_cast<std::uint8_t>(Json::GetUInt(v, p, "parityDistribution", 0, 3, 0));
    d.driveTypeMix = Json::GetBool(v, p, "driveTypeMix", false);
    d.cacheAlgorithm = DetailByte(v, p, "cacheAlgorithm");
    d.blocksLeft = Json::GetUInt(v, p, "blocksLeft", 0, 1ull << 50, 0);
    d.hostBlocks = Json::GetUInt(v, p, "hostBlocks", 0, 1ull << 50, 0);
    d.contentsGeneration = static_cast<std::uint32_t>(Json::GetUInt(v, p, "contentsGeneration", 0, 0xFFFFFFFF, 0));
    // The range stops at 0xFFFE because FillVolumeStatus answers 0xFFFF for a volume with no drive
    // rebuilding.
    if (auto drive = Json::FindUInt(v, p, "rebuildingDrive", 0, 0xFFFE)) {
        // A spare that took a member's place is rebuilt as well as a member.
        if (ld.dataDrives.end() == std::find(ld.dataDrives.begin(), ld.dataDrives.end(), *drive) &&
            ld.spares.end() == std::find(ld.spares.begin(), ld.spares.end(), *drive))
            Json::Fail(Json::Join(p, "rebuildingDrive"), "not a data drive or spare of the logical drive");
        d.rebuildingDrive = static_cast<std::uint16_t>(*drive);
    }
    const json& replacements = Json::GetArray(v, p, "replacementDrives");
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        // The type is tested before the value is fetched, so a string or a negative number fails
        // with the path of the element. The range test is needed too: the 16-bit fetch below would
        // silently turn 65541 into 5.
        if (!replacements[i].is_number_unsigned() || replacements[i].get<std::uint64_t>() > 0xFFFE)
            Json::Fail(Json::Index(Json::Join(p, "replacementDrives"), i), "expected a drive number");
        // Order matters: a rebuild takes the front of this list first.
        d.replacementDrives.push_back(replacements[i].get<std::uint16_t>());
    }
    d.spareStatus = DetailByte(v, p, "spareStatus");
    d.mediaExchanged = Json::GetBool(v, p, "mediaExchanged", false);
    d.expandFailure = DetailByte(v, p, "expandFailure");
    d.eraseFlag = Json::GetBool(v, p, "erasing", false);
    d.encryptionFlags = DetailByte(v, p, "encryptionFlags");
    d.additionalEncryptionFlags = DetailByte(v, p, "additionalEncryptionFlags");
    // For the start times, 0 means the work was never started.
    d.encodeStartedAt = Json::GetUInt(v, p, "encodeStartedAt", 0, UINT64_MAX, 0);
    d.volatileActionStartedAt = Json::GetUInt(v, p, "volatileActionStartedAt", 0, UINT64_MAX, 0);
    d.rekeyStartedAt = Json::GetUInt(v, p, "rekeyStartedAt", 0, UINT64_MAX, 0);
    d.decodeStartedAt = Json::GetUInt(v, p, "decodeStartedAt", 0, UINT64_MAX, 0);
    d.redundantCablingFlags = DetailByte(v, p, "redundantCablingFlags");
    // Fallbacks have to equal the defaults of VolumeDetail, since WriteVolumeDetail omits values
    // equal to those. Here that is 1, not 0.
    d.cacheState = DetailByte(v, p, "cacheState", 1);
    d.dirtyLines = static_cast<std::uint32_t>(Json::GetUInt(v, p, "dirtyLines", 0, 0xFFFFFFFF, 0));
    d.startingDirtyLines = static_cast<std::uint32_t>(Json::GetUInt(v, p, "startingDirtyLines", 0, 0xFFFFFFFF, 0));
    d.writePolicyReason = DetailByte(v, p, "writePolicyReason");
    // When unset, FillCachingSettings answers the drive's cacheWritePolicy instead.
    if (auto requested = Json::FindUInt(v, p, "requestedWritePolicy", 0, 0xFF))
        d.requestedWritePolicy = static_cast<std::uint8_t>(*requested);
    // FillLogicalDriveEraseWords sends this low byte first: 0x1234 goes out as 0x34, 0x12.
    d.eraseWord = static_cast<std::uint16_t>(Json::GetUInt(v, p, "eraseWord", 0, 0xFFFF, 0));
    const json& stale = Json::GetArray(v, p, "staleFailedDrives");
    for (std::size_t i = 0; i < stale.size(); ++i) {
        if (!stale[i].is_number_unsigned() || stale[i].get<std::uint64_t>() > 0xFFFE)
            Json::Fail(Json::Index(Json::Join(p, "staleFailedDrives"), i), "expected a drive number");
        d.staleFailedDrives.push_back(stale[i].get<std::uint16_t>());
    }
    ReadCachingCounters(v, p, d.cacheCounters);
    ReadVolumeKeySource(v, p, d);
}

// Builds the object aside and attaches it only if something was put in, so a volume in the plain
// state adds nothing to the entry.
void WriteVolumeDetail(const LogicalDrive& ld, json& entry)
{
    const VolumeDetail& d = ld.detail;
    // A default-made VolumeDetail is the yardstick for what can be left out.
    const VolumeDetail plain;
    json v = json::object();
    auto put = [&v](const char* key, auto value, auto fallback) {
        if (value != fallback)
            v[key] = value;
    };
    put("alignment", d.alignmentExponent, plain.alignmentExponent);
    put("mirrorPartnerSignature", d.otherSignature, plain.otherSignature);
    put("splitMirrorBackup", d.splitMirrorBackup, plain.splitMirrorBackup);
    // Tested apart from put because the stored number is written as text; 0 stands for no backup
    // time.
    if (d.backupTimestamp != 0)
        v["backupTime"] = BackupTimeText(d.backupTimestamp);
    put("bootDisabled", d.bootDisabled, plain.bootDisabled);
    put("stripeLockUp", d.stripeLockUp, plain.stripeLockUp);
    put("parityDistribution", d.parityDistribution, plain.parityDistribution);
    put("driveTypeMix", d.driveTypeMix, plain.driveTypeMix);
    put("cacheAlgorithm", d.cacheAlgorithm, plain.cacheAlgorithm);
    put("blocksLeft", d.blocksLeft, plain.blocksLeft);
    put("hostBlocks", d.hostBlocks, plain.hostBlocks);
    put("contentsGeneration", d.contentsGeneration, plain.contentsGeneration);
    // Optional values are written whenever they are set, so drive 0 is not mistaken for no drive.
    if (d.rebuildingDrive)
        v["rebuildingDrive"] = *d.rebuildingDrive;
    if (!d.replacementDrives.empty())
        v["replacementDrives"] = d.replacementDrives;
    put("spareStatus", d.spareStatus, plain.spareStatus);
    put("mediaExchanged", d.mediaExchanged, plain.mediaExchanged);
    put("expandFailure", d.expandFailure, plain.expandFailure);
    put("erasing", d.eraseFlag, plain.eraseFlag);
    put("encryptionFlags", d.encryptionFlags, plain.encryptionFlags);
    put("additionalEncryptionFlags", d.additionalEncryptionFlags, plain.additionalEncryptionFlags);
    put("encodeStartedAt", d.encodeStartedAt, plain.encodeStartedAt);
    put("volatileActionStartedAt", d.volatileActionStartedAt, plain.volatileActionStartedAt);
    put("rekeyStartedAt", d.rekeyStartedAt, plain.rekeyStartedAt);
    put("decodeStartedAt", d.decodeStartedAt, plain.decodeStartedAt);
    put("redundantCablingFlags", d.redundantCablingFlags, plain.redundantCablingFlags);
    put("cacheState", d.cacheState, plain.cacheState);
    put("dirtyLines", d.dirtyLines, plain.dirtyLines);
    put("startingDirtyLines", d.startingDirtyLines, plain.startingDirtyLines);
    put("writePolicyReason", d.writePolicyReason, plain.writePolicyReason);
    if (d.requestedWritePolicy)
        v["requestedWritePolicy"] = *d.requestedWritePolicy;
    put("eraseWord", d.eraseWord, plain.eraseWord);
    if (!d.staleFailedDrives.empty())
        v["staleFailedDrives"] = d.staleFailedDrives;
    if (!d.foreignKeyDigest.empty())
        v["foreignKeyDigest"] = d.foreignKeyDigest;
    if (d.managerKey)
        v["managerKey"] = *d.managerKey;
    // Has to come before the test for an empty object, so that counters alone are enough to have
    // it written.
    WriteCachingCounters(d.cacheCounters, v);
    if (!v.empty())
        entry[kVolumeKey] = v;
}

} // namespace Sim
