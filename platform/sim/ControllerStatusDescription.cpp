// The description keys of the cache health, the encryption engine, the power
// warnings and the host identity, read and written back alike.
#include "platform/sim/ControllerStatusAnswers.h"

#include "platform/sim/CacheModuleCommands.h"
#include "platform/sim/EncryptionEngine.h"

namespace Sim {

using Json::Join;
using nlohmann::json;

namespace {

// Reads a number from 0 to max and narrows it to T. The cast loses nothing as long as max fits T,
// so a field that changes its type needs its limit changed too.
template <class T>
T Number(const json& object, const std::string& path, const char* key, std::uint64_t max, std::uint64_t fallback = 0)
{
    return static_cast<T>(Json::GetUInt(object, path, key, 0, max, fallback));
}

// Stands in an empty object for an absent block, so that its fields take their defaults without a
// separate branch for each block. The empty object is static because a reference to it is
// returned; otherwise the reference is into the caller's object, which must outlive it.
const json& Block(const json& object, const char* key)
{
    static const json kEmpty = json::object();
    return Json::Has(object, key) ? object.at(key) : kEmpty;
}

// Reads the plain status fields block by block, then hands the same object to
// ReadEncryptionEngine. The key lists therefore also name keys that are not read here, such as
// "roleWords" and "attemptLimit". A new key has to be added to its list as well as to the code
// that reads it.
EncryptionState ReadEncryption(const json& e, const std::string& p)
{
    Json::ExpectObject(e, p,
                       {"status", "features", "mode", "localKeyCache", "bootPasswordStatus", "passwords", "keyManager",
                        "boot", "initialKeys", "recoveryText", "roleWords", "recoveryAnswer", "recoveryAnswerDigest",
                        "serverName", "bootPassword", "bootPasswordDigest", "bootLocked", "localKek", "localKekDigest",
                        "remoteKek", "remoteKekDigest", "bootAttemptLimit"});
    EncryptionState s;
    // An absent value counts as 0, and 8 hex digits just fill the 32-bit field.
    s.status = static_cast<std::uint32_t>(Json::FindHex(e, p, "status", 8).value_or(0));
    // The limit is on the number, not on single bits: 0x03 is accepted here, but
    // FillStatusIdentity masks bits 0 and 1 out of the answer.
    s.features = Number<std::uint8_t>(e, p, "features", 0x7C);
    // The position in the list is the stored mode: 0 for bypass, 1 for alternatingBypass, 2 for
    // noBypass. It goes into the answer as a two-bit value and must keep the order of kModes in
    // WriteEncryption.
    s.mode = static_cast<std::uint8_t>(
        Json::GetChoice(e, p, "mode", {"bypass", "alternatingBypass", "noBypass"}, "bypass"));
    const json& cache = Block(e, "localKeyCache");
    // Sub-blocks get their own path, so that an error names the key inside the block and not just
    // the encryption entry.
    const std::string cachePath = Join(p, "localKeyCache");
    Json::ExpectObject(cache, cachePath,
                       {"supportedBits", "retryAttempts", "retryInterval", "flags", "minRetryAttempts",
                        "maxRetryAttempts", "minRetryInterval", "maxRetryInterval"});
    s.keyCacheSupportedBits = Number<std::uint32_t>(cache, cachePath, "supportedBits", 0xFFFFFFFF);
    s.keyCacheRetryAttempts = Number<std::uint16_t>(cache, cachePath, "retryAttempts", 0xFFFF);
    s.keyCacheRetryInterval = Number<std::uint16_t>(cache, cachePath, "retryInterval", 0xFFFF);
    s.keyCacheFlags = Number<std::uint32_t>(cache, cachePath, "flags", 0xFFFFFFFF);
    s.bootPasswordStatus = static_cast<std::uint16_t>(Json::FindHex(e, p, "bootPasswordStatus", 4).value_or(0));
    const json& passwords = Block(e, "passwords");
    const std::string passwordPath = Join(p, "passwords");
    Json::ExpectObject(passwords, passwordPath,
                       {"roles", "cryptoAttempts", "cryptoLockoutSeconds", "userAttempts", "userLockoutSeconds", "crypto",
                        "user", "cryptoDigest", "userDigest", "attemptLimit", "lockoutSeconds", "cryptoLockedUntil",
                        "userLockedUntil"});
    // The attempts and lockout seconds are the figures that FillEncryptionStatus reports for code
    // 9. Absent ones are 0, so a description that should show attempts remaining has to state
    // them.
    s.roles = Number<std::uint32_t>(passwords, passwordPath, "roles", 0xFFFFFFFF);
    s.cryptoAttempts = Number<std::uint32_t>(passwords, passwordPath, "cryptoAttempts", 0xFFFFFFFF);
    s.cryptoLockoutSeconds = Number<std::uint32_t>(passwords, passwordPath, "cryptoLockoutSeconds", 0xFFFFFFFF);
    s.userAttempts = Number<std::uint32_t>(passwords, passwordPath, "userAttempts", 0xFFFFFFFF);
    s.userLockoutSeconds = Number<std::uint32_t>(passwords, passwordPath, "userLockoutSeconds", 0xFFFFFFFF);
    const json& keyManager = Block(e, "keyManager");
    const std::string keyManagerPath = Join(p, "keyManager");
    Json::ExpectObject(keyManager, keyManagerPath, {"retrieval", "connection", "reachable", "keys", "lastRetrieval"});
    s.keyManagerRetrieval = Number<std::uint8_t>(keyManager, keyManagerPath, "retrieval", 255);
    s.keyManagerConnection = Number<std::uint8_t>(keyManager, keyManagerPath, "connection", 255);
    const json& boot = Block(e, "boot");
    const std::string bootPath = Join(p, "boot");
    Json::ExpectObject(boot, bootPath, {"complete", "status"});
    // The one number here with a default other than 0: a description without a boot block reports
    // a complete status of 1.
    s.bootComplete = Number<std::uint32_t>(boot, bootPath, "complete", 0xFFFFFFFF, 1);
    s.bootStatus = Number<std::uint32_t>(boot, bootPath, "status", 0xFFFFFFFF);
    const json& keys = Block(e, "initialKeys");
    const std::string keysPath = Join(p, "initialKeys");
    Json::ExpectObject(keys, keysPath, {"masterKey", "masterKeyReset", "controllerKey"});
    // FillEncryptionStatus and WriteEncryption pick these by position, so the order must stay the
    // same in all three.
    s.initialKeys = {Number<std::uint8_t>(keys, keysPath, "masterKey", 255),
                     Number<std::uint8_t>(keys, keysPath, "masterKeyReset", 255),
                     Number<std::uint8_t>(keys, keysPath, "controllerKey", 255)};
    s.recoveryText = Json::GetString(e, p, "recoveryText", "");
    // The limit counts bytes, so a character outside ASCII uses up more than one of the 511.
    if (s.recoveryText.size() > 511)
        Json::Fail(Join(p, "recoveryText"), "at most 511 characters");
    // The engine gets the state after the plain fields above have been set, and adds to the same
    // object.
    ReadEncryptionEngine(e, p, s);
    return s;
}

// Writes the fields that ReadEncryption itself reads, under the same keys. The JSON library turns
// a braced list into an object when all its elements are pairs that start with a string, so an
// element of another shape would turn the block into an array.
json WriteEncryption(const EncryptionState& s)
{
    // Same order as the choices in ReadEncryption. The remainder taken below keeps the index
    // inside the table, so a stored mode of 3 would be written as "bypass".
    static constexpr const char* kModes[] = {"bypass", "alternatingBypass", "noBypass"};
    return {{"status", Json::HexDigits(s.status, 8)},
            {"features", s.features},
            {"mode", kModes[s.mode % 3]},
            {"localKeyCache",
             {{"supportedBits", s.keyCacheSupportedBits},
              {"retryAttempts", s.keyCacheRetryAttempts},
              {"retryInterval", s.keyCacheRetryInterval},
              {"flags", s.keyCacheFlags}}},
            {"bootPasswordStatus", Json::HexDigits(s.bootPasswordStatus, 4)},
            {"passwords",
             {{"roles", s.roles},
              {"cryptoAttempts", s.cryptoAttempts},
              {"cryptoLockoutSeconds", s.cryptoLockoutSeconds},
              {"userAttempts", s.userAttempts},
              {"userLockoutSeconds", s.userLockoutSeconds}}},
            {"keyManager", {{"retrieval", s.keyManagerRetrieval}, {"connection", s.keyManagerConnection}}},
            {"boot", {{"complete", s.bootComplete}, {"status", s.bootStatus}}},
            {"initialKeys",
             {{"masterKey", s.initialKeys[0]},
              {"masterKeyReset", s.initialKeys[1]},
              {"controllerKey", s.initialKeys[2]}}},
            {"recoveryText", s.recoveryText}};
}

// The engine's part must come second: it adds to the object that WriteEncryption creates whole,
// including nested blocks such as "passwords".
json WriteEncryptionWithEngine(const EncryptionState& s)
{
    json e = WriteEncryption(s);
    WriteEncryptionEngine(s, e);
    return e;
}

} // namespace

// The cache's total memory size must be read before this is called, because it is the upper limit
// for the part not backed by a battery.
void ReadCacheHealth(const json& k, const std::string& p, Cache& cache)
{
    CacheHealth& h = cache.health;
    // Defaults to true, so a cache described without any health keys is configured and enabled.
    h.configured = Json::GetBool(k, p, "configured", true);
    // The choices stand in the order of the CacheDisable values, which WriteCacheHealth uses as an
    // index into its own list of the same words.
    h.disabled = static_cast<CacheDisable>(
        Json::GetChoice(k, p, "disabled", {"no", "temporarily", "permanently"}, "no"));
    h.disableCode = Number<std::uint16_t>(k, p, "disableCode", 0xFFFF);
    h.validData = Json::GetBool(k, p, "validData", false);
    // Bounded because FillCacheHealth shifts the cache sizes right by this amount; with a shift of
    // 3, a cache of 4 MiB would be reported as 0.
    h.sizeShift = Number<std::uint8_t>(k, p, "sizeShift", kMaxDescribedSizeShift);
    h.nonBatteryBackedMiB = Number<std::uint16_t>(k, p, "nonBatteryBackedMiB", cache.totalMemoryMiB);
    h.waitForCacheRoom = Json::GetBool(k, p, "waitForCacheRoom", false);
    h.noBatteryWriteCache = Json::GetBool(k, p, "noBatteryWriteCache", false);
    h.autoRevision = Number<std::uint8_t>(k, p, "autoRevision", 255);
    h.incompatibleModule = Json::GetBool(k, p, "incompatibleModule", false);
    ReadCacheModuleState(k, p, h.module);
}

// Without an "encryption" key the controller's encryption is not touched. An empty block does
// create an engine, with mode bypass and the other defaults, and the controller then reports
// encryption as supported.
void ReadControllerStatus(const json& c, const std::string& path, ArrayController& controller)
{
    controller.alternateSurfaceDelay = Json::GetBool(c, path, "alternateSurfaceDelay", false);
    // Given in hex digits, unlike the plain numbers of the cache block, and written back with 8
    // digits.
    controller.powerWarnings = static_cast<std::uint32_t>(Json::FindHex(c, path, "powerWarnings", 8).value_or(0));
    controller.hostSerialNumber = Json::GetString(c, path, "hostSerialNumber", "");
    if (Json::Has(c, "encryption"))
        controller.encryption = ReadEncryption(c.at("encryption"), Join(path, "encryption"));
}

void WriteCacheHealth(const Cache& cache, json& k)
{
    static constexpr const char* kDisabled[] = {"no", "temporarily", "permanently"};
    const CacheHealth& h = cache.health;
    k["configured"] = h.configured;
    // The enum value is the index, so a new CacheDisable value needs a word here and in
    // ReadCacheHealth at the same position.
    k["disabled"] = kDisabled[static_cast<int>(h.disabled)];
    k["disableCode"] = h.disableCode;
    k["validData"] = h.validData;
    k["sizeShift"] = h.sizeShift;
    k["nonBatteryBackedMiB"] = h.nonBatteryBackedMiB;
    k["waitForCacheRoom"] = h.waitForCacheRoom;
    k["noBatteryWriteCache"] = h.noBatteryWriteCache;
    k["autoRevision"] = h.autoRevision;
    // Written only when set, as reading takes an absent key for false.
    if (h.incompatibleModule)
        k["incompatibleModule"] = true;
    // The module's state shares the cache block's object, so its keys must not repeat those
    // written above.
    WriteCacheModuleState(h.module, k);
}

void WriteControllerStatus(const ArrayController& controller, json& c)
{
    c["alternateSurfaceDelay"] = controller.alternateSurfaceDelay;
    c["powerWarnings"] = Json::HexDigits(controller.powerWarnings, 8);
    c["hostSerialNumber"] = controller.hostSerialNumber;
    // The key is left out for a controller without encryption, since its mere presence would give
    // the controller an engine when the description is read again.
    if (controller.encryption)
        c["encryption"] = WriteEncryptionWithEngine(*controller.encryption);
}

} // namespace Sim
