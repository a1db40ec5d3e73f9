#pragma once
// A controller's encryption engine and the cache health that the controller
// reports beside its cache sizes, as the simulated controller keeps them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

enum class CacheDisable {
    No,
    Temporarily,
    Permanently,
};

// The cache module's failure and the host's switch of the cache
// (CacheModuleCommands.cpp).
struct CacheModuleState {
    bool failed = false;
    // The firmware can bring a failed module back (0xC3).
    bool recoverable = true;
    // Disabled by the host's flush-and-disable command until it enables the
    // cache again.
    bool disabledByHost = false;
};

// The cache status's size shift factor that makes its size fields MiB.
constexpr unsigned kMiBSizeShift = 10;
// The largest description shift that the five bits of the factor still hold.
constexpr unsigned kMaxDescribedSizeShift = 31 - kMiBSizeShift;

// What the cache configuration status says beyond sizes and batteries.
struct CacheHealth {
    bool configured = true;
    CacheDisable disabled = CacheDisable::No;
    std::uint16_t disableCode = 0;
    bool validData = false;
    // Size fields are reported in MiB shifted right by this many bits, with
    // a shift factor of kMiBSizeShift more (the factor scales to KiB).
    std::uint8_t sizeShift = 0;
    std::uint16_t nonBatteryBackedMiB = 0;
    bool waitForCacheRoom = false;
    bool noBatteryWriteCache = false;
    std::uint8_t autoRevision = 0;
    // A module of a kind this controller cannot use is attached.
    bool incompatibleModule = false;
    CacheModuleState module;
};

// The encryption engine of a controller that offers encryption.
struct EncryptionState {
    std::uint32_t status = 0;  // the status word, also dwEncryptionStatus
    std::uint8_t features = 0;  // feature bits 2 to 6 of the encryption feature byte
    std::uint8_t mode = 0;      // 0 bypass, 1 alternating bypass, 2 no bypass
    std::uint32_t keyCacheSupportedBits = 0;
    std::uint16_t keyCacheRetryAttempts = 0;
    std::uint16_t keyCacheRetryInterval = 0;
    std::uint32_t keyCacheFlags = 0;
    std::uint16_t bootPasswordStatus = 0;
    std::uint32_t roles = 0;
    std::uint32_t cryptoAttempts = 0;
    std::uint32_t cryptoLockoutSeconds = 0;
    std::uint32_t userAttempts = 0;
    std::uint32_t userLockoutSeconds = 0;
    std::uint8_t keyManagerRetrieval = 0;
    std::uint8_t keyManagerConnection = 0;
    std::uint32_t bootComplete = 1;
    std::uint32_t bootStatus = 0;
    std::array<std::uint8_t, 3> initialKeys{};  // master key, its reset, controller key
    // The stored recovery question. Unlike the answer it stays text: page 3
    // gives it back to anyone, and that is how a one-button set-up is known.
    std::string recoveryText;
    // What the set commands change (EncryptionEngine.cpp). Secrets are kept
    // only as digests (SecretDigest.h).
    std::array<std::uint32_t, 3> roleWords = kDefaultRoleWords;  // crypto officer, user, no login
    std::string cryptoDigest;
    std::string userDigest;
    std::string recoveryAnswerDigest;
    std::string bootPasswordDigest;
    std::string serverName;
    std::uint32_t attemptLimit = 3;    // what a successful login restores
    std::uint32_t lockoutSeconds = 60; // verification refused once the attempts are spent
    std::array<std::uint64_t, 2> lockedUntil{};  // file time per role; 0 when not locked
    std::uint16_t minRetryAttempts = 0;
    std::uint16_t maxRetryAttempts = 0;
    std::uint16_t minRetryInterval = 0;
    std::uint16_t maxRetryInterval = 0;
    // Master keys, as digests of their names.
    std::string localKekDigest;
    std::string remoteKekDigest;
    // The key manager the controller reaches: its keys (digests of their
    // names) and how long fetching each takes on the machine's clock.
    struct ManagedKey {
        std::string digest;
        std::uint32_t fetchSeconds = 0;
    };
    bool keyManagerReachable = false;
    std::vector<ManagedKey> managedKeys;
    // The fetch under way: page 7 answers "in progress" until then, and the
    // outcome (master key, its reset, controller key) after.
    std::uint64_t keyFetchReadyAt = 0;
    std::array<std::uint8_t, 3> keyFetchOutcome{};
    // A key manager the description names (reachable or keys): page 10 then
    // follows it instead of the described fixed values.
    bool keyManagerDescribed = false;
    // Page 10's retrieval code after the last fetch or rescan; 0 none yet.
    std::uint8_t lastRetrieval = 0;
    // A successful unlock gives the attempts back up to the limit.
    std::uint8_t bootAttemptLimit = 0;
    // The unlock attempts left sit in the boot password status's top four
    // bits.
    static constexpr unsigned kBootAttemptsShift = 12;
    static constexpr unsigned kMostBootAttempts = 15;

    static constexpr std::array<std::uint32_t, 3> kDefaultRoleWords{0x00FFFFFF, 0x00124400, 0x00001408};
};

} // namespace Sim
