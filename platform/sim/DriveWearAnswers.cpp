/*
 * Fills the wear, carrier and encryption fields of a drive's status block and its error counters,
 * and reads and writes the "security" object those encryption fields come from. The status filler
 * shares two flag words with FillDriveStatusDetails, so it changes only its own bits and keeps the
 * rest. The counters are not recorded anywhere: they are worked out from the drive's hours, type
 * and health, so the same drive state gives the same figures.
 */
#include "platform/sim/DriveWearAnswers.h"

#include "platform/sim/JsonFields.h"
#include "platform/sim/VolumeRekey.h"
#include "platform/sim/UnitConversion.h"

#include <cstdint>

namespace Sim {

namespace {

constexpr std::uint64_t kReportsWear = 1u << 10;
constexpr std::uint64_t kWornOut = 1u << 9;
constexpr std::uint64_t kLogFull = 0x8000;
constexpr std::uint64_t kEncryptedDrive = 0x02;
// Bits 2-5, which sit at the same place in the model's byte and in dwMiscDriveFlags, so no shift
// is needed.
constexpr std::uint64_t kWriteBufferModeMask = 0x3C;

} // namespace

// Reads three flag words back before writing them, so the block must already hold what earlier
// steps put there.
void FillDriveWearAndSecurity(StructureBlock& status, const PhysicalDrive& drive)
{
    std::uint64_t extra = status.Get("wExtraDeviceFlags");
    if (drive.ssd) {
        // Hundredths of a percent; a drive at its rated endurance has a full log.
        const std::uint64_t used = std::min<std::uint64_t>(drive.enduranceUsedPercent * 100u, 0x7FFF);
        // 42 percent used gives 4200. At 100 percent the 10000 (0x2710) gains the log-full bit and
        // becomes 0xA710, and the worn-out flag is set as well. The cap at 0x7FFF keeps a large
        // figure from spilling into that top bit.
        const bool wornOut = drive.enduranceUsedPercent >= 100;
        status.Set("wPercentEnduranceUsed", used | (wornOut ? kLogFull : 0));
        extra |= kReportsWear | (wornOut ? kWornOut : 0);
    } else {
        // A spinning drive reports zero and gets no wear flag, which tells it from an SSD with no
        // wear yet.
        status.Set("wPercentEnduranceUsed", 0);
    }
    status.Set("wExtraDeviceFlags", extra);

    const DriveSecurity& s = drive.details.security;
    status.Set("bOrrinCarrierAuthentication", s.carrierAuthentication);
    status.Set("bDriveAuthentication", s.driveAuthentication);
    status.Set("bOrrinCarrierApplicationVersion", s.carrierApplicationVersion);
    status.Set("bOrrinCarrierBootloaderVersion", s.carrierBootloaderVersion);
    // The stored key states are not reported as they are: the helpers work out the byte from the
    // security data, and the rekey flags are added to it.
    status.Set("bEncryptionFlags", DriveEncryptionFlagsNow(s) | DriveRekeyFlags(s));
    status.SetText("sEncryptionKeyName", s.encryptionKeyName);
    // Clears its own bits first so that stale ones cannot remain, while others stay, such as the
    // 0x80 FillDriveStatusDetails sets for a drive masked from the HBA.
    std::uint64_t misc = status.Get("dwMiscDriveFlags") & ~(kEncryptedDrive | kWriteBufferModeMask);
    // Masked again because a description may give any byte: 0xFF adds just 0x3C and cannot touch
    // neighbouring flags.
    misc |= (DriveReadsEncrypted(s) ? kEncryptedDrive : 0) | (s.writeBufferModes & kWriteBufferModeMask);
    status.Set("dwMiscDriveFlags", misc);
    // 0x18 covers the two volatile-key bits set below, 0x08 and 0x10.
    std::uint64_t keys = status.Get("wDriveEncryptionFlags") & ~std::uint64_t{0x18};
    keys |= (s.volatileKeys ? 0x08 : 0) | (s.volatileKeysBackup ? 0x10 : 0);
    status.Set("wDriveEncryptionFlags", keys);
}

void FillStatisticsCounters(StructureBlock& b, const PhysicalDrive& drive)
{
    // Widened to 64 bits before the multiplication below. 10000 hours give 100 recovered reads,
    // 70000 ECC corrections and 50 recovered writes; under 100 hours both recovered counts are 0.
    const std::uint64_t hours = drive.powerOnHours;
    b.Set("dwPredictiveFailureErrors", drive.details.predictiveFailure ? 1 : 0);
    b.Set("dwReadErrorsHard", drive.failed ? 3 : 0);
    b.Set("dwReadErrorsRetryRecovered", hours / 100);
    b.Set("qwReadErrorsECCCorrected", hours * 7);
    b.Set("dwWriteErrorsHard", 0);
    b.Set("dwWriteErrorsRetryRecovered", hours / 200);
    b.Set("qwSeekErrors", 0);
    b.Set("dwHotPlugCount", 1);
    b.Set("wRecoversFailedRead", 0);
    b.Set("wRecoversFailedWrite", 0);
    b.Set("dwBusFaults", 0);
    // Data-request time-outs happen on ATA links only; a SAS drive keeps no count.
    b.Set("wDRQTimeOuts", drive.sata ? 0 : 0xFFFF);
    b.Set("wOtherTimeOuts", 0);
    // All ones in place of a count, as for the data-request time-outs above: an SSD has nothing to
    // spin up.
    b.Set("wSpinRetries", drive.ssd ? 0xFFFF : 0);
    b.Set("wFormatErrors", 0);
    b.Set("dwNotReadyFailures", 0);
    b.Set("wAbortedCommandFailures", 0);
    b.Set("wHardwareErrors", drive.failed ? 1 : 0);
    b.Set("wMediaFailures", 0);
    b.Set("wBadTargetCount", 0);
    // Set for an SSD only; a spinning drive keeps what the block already held.
    if (drive.ssd)
        b.Set("qwSeekCount", ~std::uint64_t{0});
}

// Without a "security" object the given data is left untouched. With one, each member is assigned,
// and absent keys become zero, false or blank.
void ReadDriveSecurity(const nlohmann::json& d, const std::string& p, DriveSecurity& s)
{
    if (!Json::Has(d, "security"))
        return;
    const nlohmann::json& o = d.at("security");
    const std::string path = Json::Join(p, "security");
    // Lists the same keys as are read below; a new one has to be added in both places and in
    // WriteDriveSecurity.
    Json::ExpectObject(o, path,
                       {"carrierAuthentication", "driveAuthentication", "carrierApplicationVersion",
                        "carrierBootloaderVersion", "encrypted", "encryptionFlags", "encryptionKeyName", "volatileKeys",
                        "volatileKeysBackup", "writeBufferModes", "rekeyStartedAt", "encodeStartedAt", "decodeStartedAt"});
    auto byte = [&](const char* key) { return static_cast<std::uint8_t>(Json::GetUInt(o, path, key, 0, 255, 0)); };
    s.carrierAuthentication = byte("carrierAuthentication");
    s.driveAuthentication = byte("driveAuthentication");
    s.carrierApplicationVersion = byte("carrierApplicationVersion");
    s.carrierBootloaderVersion = byte("carrierBootloaderVersion");
    s.encrypted = Json::GetBool(o, path, "encrypted", false);
    s.encryptionFlags = byte("encryptionFlags");
    s.encryptionKeyName = Json::GetString(o, path, "encryptionKeyName", "");
    if (s.encryptionKeyName.size() > 64)
        Json::Fail(Json::Join(path, "encryptionKeyName"), "a key name has at most 64 characters");
    s.volatileKeys = Json::GetBool(o, path, "volatileKeys", false);
    s.volatileKeysBackup = Json::GetBool(o, path, "volatileKeysBackup", false);
    s.writeBufferModes = byte("writeBufferModes");
    // File times use the full 64 bits, and 0 says that no such process was accepted.
    s.rekeyStartedAt = Json::GetUInt(o, path, "rekeyStartedAt", 0, UINT64_MAX, 0);
    s.encodeStartedAt = Json::GetUInt(o, path, "encodeStartedAt", 0, UINT64_MAX, 0);
    s.decodeStartedAt = Json::GetUInt(o, path, "decodeStartedAt", 0, UINT64_MAX, 0);
}

// Writes only what differs from zero, false or blank, which is what ReadDriveSecurity assumes for
// absent keys, so nothing is lost. It stores the key states as modelled, not the byte worked out
// for the status answer.
void WriteDriveSecurity(const DriveSecurity& s, nlohmann::json& drive)
{
    nlohmann::json o = nlohmann::json::object();
    auto put = [&](const char* key, std::uint64_t value) {
        if (value != 0)
            o[key] = value;
    };
    put("carrierAuthentication", s.carrierAuthentication);
    put("driveAuthentication", s.driveAuthentication);
    put("carrierApplicationVersion", s.carrierApplicationVersion);
    put("carrierBootloaderVersion", s.carrierBootloaderVersion);
    if (s.encrypted)
        o["encrypted"] = true;
    put("encryptionFlags", s.encryptionFlags);
    if (!s.encryptionKeyName.empty())
        o["encryptionKeyName"] = s.encryptionKeyName;
    if (s.volatileKeys)
        o["volatileKeys"] = true;
    if (s.volatileKeysBackup)
        o["volatileKeysBackup"] = true;
    put("writeBufferModes", s.writeBufferModes);
    put("rekeyStartedAt", s.rekeyStartedAt);
    put("encodeStartedAt", s.encodeStartedAt);
    put("decodeStartedAt", s.decodeStartedAt);
    // A drive with nothing to tell gets no "security" key at all, rather than an empty object.
    if (!o.empty())
        drive["security"] = o;
}

} // namespace Sim
