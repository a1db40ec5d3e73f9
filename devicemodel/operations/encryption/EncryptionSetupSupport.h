#pragma once
// What the encryption set-up operations share: the switch arguments, the
// key-name limits, the controller's mode word and the volume scans.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Operations {

class Encryption;

inline constexpr const char* kKekName = "ATTR_NAME_KEK_NAME";
inline constexpr const char* kEncryptionEnabled = "ATTR_NAME_ENCRYPTION_ENABLED";
inline constexpr const char* kStandaloneMode = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";
inline constexpr const char* kMixedVolumes = "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED";
inline constexpr const char* kEncodeData = "ATTR_NAME_ENCRYPTION_ENCODE_DATA";
// A local key is cut to 32 bytes by the controller's field: a longer name
// would set a key other than the one the administrator wrote down.
inline constexpr std::size_t kLocalKeyNameLimit = 32;
inline constexpr std::size_t kKeyNameLimit = 64;

// A TRUE/FALSE argument: absent, one of the two texts, or anything else.
enum class SwitchArgument { Absent, On, Off, Invalid };
SwitchArgument ReadSwitch(const Core::DeviceOperation& operation, const char* name);
// Invalid switches give "argument invalid" naming the first; true when all
// of `names` (a null-terminated list) are absent or valid.
bool CheckSwitches(const Core::DeviceOperation& operation, std::initializer_list<const char*> names,
                   Core::OperationReturn& result);

// The name fits the field that will carry it; otherwise the result becomes
// the key-name size failure.
bool CheckKeyNameSize(const std::string& name, bool local, Core::OperationReturn& result);

// The controller's encryption switches, read afresh.
struct ModeWord {
    bool enabled = false;
    bool local = true;
    bool mixed = false;
};
bool ReadModeWord(Encryption& encryption, ModeWord& mode, Core::OperationReturn& result);

// The logical drives below the controller.
bool AnyLogicalDriveHas(const Core::DevicePtr& controller, const char* name, const char* value);
// A logical drive is being rekeyed or encoded (running or waiting).
bool AnyLogicalDriveChanging(const Core::DevicePtr& controller);

// Sets the crypto officer's first (or new) password and logs in with it;
// a password that breaks the rule is refused unsent. The text is wiped.
void SetCryptoOfficerPassword(Encryption& encryption, std::string password, Core::OperationReturn& result);

// The steps that open the filters of the settings on a set-up controller:
// no one-button set-up, a crypto-officer password and a live login, the
// role's capability `mask`.
Core::FilterReturn SettingFilterStart(const Core::DevicePtr& device, std::uint32_t mask);

// The key-name parameter of the controller's current key mode: what a
// local key keeps, or what the key manager takes.
Common::shared_ptr<Core::Capability> KeyNameTreeOfCurrentMode(const Core::DevicePtr& device);

// A TRUE/FALSE choice parameter: which value is the default, and which is
// current (none when not given).
Common::shared_ptr<Core::Capability> SwitchChoice(const char* name, bool trueDefault,
                                                  std::optional<bool> trueCurrent = std::nullopt);

// An open text parameter for a master key name.
Common::shared_ptr<Core::Capability> KeyNameParameter(std::size_t minimum, std::size_t maximum, bool isDefault = false);

} // namespace Operations
