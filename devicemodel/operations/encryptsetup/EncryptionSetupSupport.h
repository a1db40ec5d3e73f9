#pragma once
// What the encryption set-up operations share: the switch arguments, the
// key-name limits, the controller's mode word and the volume scans.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdint>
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

// An open text parameter for a master key name.
Common::shared_ptr<Core::Capability> KeyNameParameter(std::size_t minimum, std::size_t maximum, bool isDefault = false);

} // namespace Operations
