/*
 * Fills parts of a controller's status answers from its cache health, encryption state and host
 * identity. The functions work on a block that the caller has created, and several combine their
 * bits with what it already holds, so order matters. FillCacheHealth in particular reads the cache
 * sizes back from the block and scales them in place: they must be set before it runs, and it must
 * run once per block.
 */
#include "platform/sim/ControllerStatusAnswers.h"

#include "platform/sim/CacheModuleCommands.h"
#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

constexpr std::uint32_t kEncryptionSupportedBit = 0x01;
// Every simulated controller offers the performant, low and low automated modes.
constexpr std::uint8_t kPowerModesOffered = 0x07;
constexpr std::uint32_t kAlternateSurfaceDelayBit = 1u << 11;

// One bit per battery from bit 0: 2 batteries give 0x0003. Counts of 16 or more give 0xFFFF, and
// the cap also keeps the shift within the width of the type.
std::uint16_t BatteryBits(std::uint16_t count)
{
    return static_cast<std::uint16_t>((1u << std::min<unsigned>(count, 16)) - 1);
}

} // namespace

void FillStatusIdentity(StructureBlock& b, const ArrayController& c)
{
    auto features = b.Field("pbFeaturesSupported");
    features[10] = kPowerModesOffered;
    if (c.alternateSurfaceDelay)
        b.Set("dwYetMoreControllerFlags", b.Get("dwYetMoreControllerFlags") | kAlternateSurfaceDelayBit);
    if (!c.encryption)
        return;
    // The lowest bit says that encryption is supported, and the mask admits bits 2 to 6 of the
    // described features: 0x0C goes out as 0x0D.
    features[8] = static_cast<std::uint8_t>(kEncryptionSupportedBit | (c.encryption->features & 0x7C));
    b.Set("dwEncryptionStatus", c.encryption->status);
    // The mode replaces the two lowest bits and the other flags survive: 0x13 with mode 1 becomes
    // 0x11.
    b.Set("dwExtraControllerFlags", (b.Get("dwExtraControllerFlags") & ~3ull) | (c.encryption->mode & 3u));
}

void FillCacheHealth(StructureBlock& b, const Cache& k)
{
    const CacheHealth& h = k.health;
    // A failed battery disables the cache until it is replaced.
    CacheDisable disabled = h.disabled;
    // The state and its code are worked out in local copies, so a failed battery or a module's
    // state is not written into the description.
    std::uint16_t code = h.disableCode;
    ApplyCacheModuleState(h.module, disabled, code);
    // A failed battery counts only while nothing else has disabled the cache; otherwise the
    // earlier state and its code are kept.
    if (disabled == CacheDisable::No && k.batteryFailed) {
        disabled = CacheDisable::Temporarily;
        code = 1;
    }
    // A present, configured, enabled and flash-backed cache with nothing else set gives
    // 0x00010001.
    std::uint32_t flags = 0;
    if (k.boardPresent && h.configured && disabled == CacheDisable::No)
        flags |= 1u << 0;
    if (disabled == CacheDisable::Temporarily)
        flags |= 1u << 1;
    if (disabled == CacheDisable::Permanently)
        flags |= 1u << 2;
    if (h.validData)
        flags |= 1u << 3;
    if (k.boardPresent && k.flashBacked)
        flags |= 1u << 16;
    if (k.boardPresent && h.incompatibleModule)
        flags |= 1u << 19;
    b.Set("dwCacheFlags", flags);
    // A missing board also counts as disabled here, but the code below stays 0 unless a disabled
    // state was found.
    b.Set("bDisableFlag", k.boardPresent && disabled == CacheDisable::No ? 0 : 1);
    b.Set("wCacheDisableCode", disabled == CacheDisable::No ? 0 : code);

    const std::uint16_t batteries = BatteryBits(k.batteryCount);
    std::uint16_t failed = 0;
    // Battery numbers count from 1, and 0 means that all have failed. With two batteries and
    // number 2 failed, the failed bits are 0x0002 and the status is 0x0001; with number 0 they are
    // 0x0003 and 0.
    if (k.batteryFailed)
        failed = k.failedBattery != 0 ? static_cast<std::uint16_t>(1u << (k.failedBattery - 1)) : batteries;
    b.Set("wBatteryStatus", k.batteryFailed && k.failedBattery == 0 ? 0 : batteries & ~failed);
    b.Set("wFailedBatteries", failed);

    // The sizes are set in MiB and go out shifted right by the description's
    // shift; the factor tells the reader how far to shift them back to KiB.
    const unsigned shift = h.sizeShift;
    // With shift 2, a size of 4096 MiB goes out as 1024 and the factor grows by 2. Bits shifted
    // out are lost, so 4097 MiB reads the same.
    for (const char* size : {"wReadCacheSize", "wWriteCacheSize", "wTotalMemorySize", "wTotalAvailableMemorySize"})
        b.Set(size, b.Get(size) >> shift);
    b.Set("bMemorySizeShiftFactor", kMiBSizeShift + shift);
    b.Set("wNonBatteryBackedMemorySize", k.boardPresent ? h.nonBatteryBackedMiB >> shift : 0);
    b.Set("bCacheConfigurationFlags", (h.noBatteryWriteCache ? 0x02 : 0) | (h.waitForCacheRoom ? 0x04 : 0));
    // The firmware can wait for cache room.
    b.Set("bCacheSupportFlags", b.Get("bCacheSupportFlags") | 0x04 | CacheModuleSupportFlags(h.module));
    b.Set("bCacheAutoRev", h.autoRevision);
}

void FillSubsystemIdentity(StructureBlock& b, const ArrayController& c)
{
    b.SetText("sChassisSerialNumber", c.hostSerialNumber);
    // The port name is the first port's SAS address, most significant byte first. A controller
    // without ports leaves the field as it is.
    if (!c.ports.empty()) {
        std::uint8_t name[8];
        for (int i = 0; i < 8; ++i)
            name[i] = static_cast<std::uint8_t>(c.ports.front().sasAddress >> (56 - 8 * i));
        b.SetBytes("bPortName", name);
    }
    // Byte fields that hold text.
    const std::span<const std::uint8_t> revision(reinterpret_cast<const std::uint8_t*>(c.firmwareVersion.data()),
                                                 c.firmwareVersion.size());
    b.SetBytes("sHBAFirmwareRev", revision);
    b.SetBytes("sHBAModeOptionROMRev", revision);
}

void FillEncryptionStatus(StructureBlock& b, const ArrayController& c, std::uint32_t subCode)
{
    if (!c.encryption)
        return;
    const EncryptionState& e = *c.encryption;
    switch (subCode) {
    case 1:
        b.Set("dwSupportedBits", e.keyCacheSupportedBits);
        b.Set("wCurrentRetryAttempts", e.keyCacheRetryAttempts);
        b.Set("wCurrentRetryInterval", e.keyCacheRetryInterval);
        b.Set("dwFlags", e.keyCacheFlags);
        break;
    case 3: {
        // The sense form answers the stored question as a text at the start.
        auto& bytes = b.Bytes();
        // The last byte is kept back, so a long text is cut and does not overwrite the end of the
        // block. The block must not be empty, or the subtraction would wrap.
        const std::size_t length = std::min(e.recoveryText.size(), bytes.size() - 1);
        std::copy_n(e.recoveryText.begin(), length, bytes.begin());
        break;
    }
    case 6:
        b.Set("wStatus", e.bootPasswordStatus);
        break;
    case 7:
        // The positions follow ReadEncryption: master key, master key reset, controller key.
        b.Set("bIkek", e.initialKeys[0]);
        b.Set("bIkekReset", e.initialKeys[1]);
        b.Set("bControllerKey", e.initialKeys[2]);
        break;
    case 8:
        b.Set("dwCompleteStatus", e.bootComplete);
        b.Set("dwBootStatus", e.bootStatus);
        break;
    case 9:
        b.Set("dwNumberOfRoles", e.roles);
        b.Set("dwCryptoAttemptsRemaining", e.cryptoAttempts);
        b.Set("dwCryptoLockoutSecondsRemaining", e.cryptoLockoutSeconds);
        b.Set("dwUserAttemptsRemaining", e.userAttempts);
        b.Set("dwUserLockoutSecondsRemaining", e.userLockoutSeconds);
        break;
    case 10:
        b.Set("bRetreivalStatus", e.keyManagerRetrieval);
        b.Set("bConnectionStatus", e.keyManagerConnection);
        break;
    // For other codes the block is left as the caller made it.
    default:
        break;
    }
}

} // namespace Sim
