#include "devicemodel/operations/encryption/WriteSetEncryptionCryptoErase.h"

#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"
#include "devicemodel/operations/encryption/VolumeKeyFilters.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <cstdint>
#include <string>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// Bit 1 of bBIOSDisableFlag: the controller keeps the volume from the host.
constexpr std::uint64_t kCryptoEraseHiddenBit = 0x02;
constexpr const char* kCryptoEraseVolatileStatus = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS";
constexpr const char* kCryptoEraseVolatileIdle = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP";

// Sets or clears the hidden bit in the volume's configuration; every other
// byte goes back as the controller gave it. True once the write went out.
bool WriteCryptoEraseHiddenBit(Schema::LogicalDrive& volume, std::uint16_t number, bool hidden,
                               Core::OperationReturn& result)
{
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
    if (!SysMod::ExecuteBmicAndReportFailure(sense, volume, result))
        return false;
    auto config = sense.Data();
    const auto bytes = config.ByteSpan();
    const std::uint64_t flags = Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bBIOSDisableFlag", bytes).value_or(0);
    Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bBIOSDisableFlag", bytes,
                           hidden ? (flags | kCryptoEraseHiddenBit) : (flags & ~kCryptoEraseHiddenBit));
    SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*config, number);
    set.Data() = config;
    return SysMod::ExecuteBmicAndReportFailure(set, volume, result);
}

// The array states that keep a volume's key as it is.
Core::FilterReturn CryptoEraseArrayAnswer(const Core::DevicePtr& array)
{
    static const char* const kRefusedTypes[] = {
        "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY",
        "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN",
        "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP",
        "ATTR_VALUE_ARRAY_TYPE_CACHE",
    };
    for (const char* type : kRefusedTypes)
        if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", type))
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
    static const struct {
        const char* status;
        const char* reason;
    } kRefusedStates[] = {
        {"ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE"},
        {"ATTR_VALUE_STATUS_HAS_ERASING_DRIVE", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE"},
        {"ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE"},
    };
    for (const auto& refused : kRefusedStates)
        if (array->HasAttributeWithValue("ATTR_NAME_STATUS", refused.status))
            return Core::FilterReturn(refused.reason);
    return Core::FilterReturn();
}

} // namespace

Core::OperationReturn WriteSetEncryptionCryptoErase::visit(Schema::LogicalDrive& logicalDrive)
{
    // Callers that run operations by name skip the filter.
    const Core::FilterReturn answer = pFilterImpl()->Apply(logicalDrive.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    Encryption encryption(controller);
    if (!encryption.IsSessionActive())
        return EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");

    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    // Offline there is no host that could see the volume.
    const bool bracket = !Schema::IsOfflineCapabilityMaskEnabled();
    bool hidden = false;
    if (bracket) {
        hidden = WriteCryptoEraseHiddenBit(logicalDrive, number, true, result);
        Schema::RescanControllerBus(controller);
    }
    if (result.IsSuccess())
        encryption.EncodeLogicalDriveDiscardData(number, result);
    // A volume left hidden would look lost to the host, so it is shown again
    // whatever became of the erase; the first failure is the one reported.
    if (hidden) {
        Core::OperationReturn shown("ATTR_VALUE_STATUS_SUCCESS");
        WriteCryptoEraseHiddenBit(logicalDrive, number, false, shown);
        Schema::RescanControllerBus(controller);
        if (result.IsSuccess())
            result = shown;
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionCryptoErase::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionCryptoEraseFilter);
}

// Some tests run even after an earlier one failed: their reason replaces
// the earlier one, whose explanation stays unless they bring their own.
Core::FilterReturn WriteSetEncryptionCryptoEraseFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    const Core::DevicePtr controller = Core::FindOwningController(device);
    answer = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (answer.IsAvailable() &&
        !AttributeIs(controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    if (answer.IsAvailable())
        answer = FilterTransformationCapable().Apply(device);
    if (answer.IsAvailable())
        answer = FilterControllerStatus().Apply(device);
    if (answer.IsAvailable())
        answer = FilterCacheStatus().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    if (answer.IsAvailable())
        answer = FilterIsNotBackupSet().Apply(device);

    if (device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING");
    if (!device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
    if (device->HasAttribute(kCryptoEraseVolatileStatus) &&
        !device->HasAttributeWithValue(kCryptoEraseVolatileStatus, kCryptoEraseVolatileIdle)) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING");
        answer.SetUnavailableComment("Volatile key operations are in progress");
    }

    if (answer.IsAvailable()) {
        const Core::DeviceList arrays = FindArraysAbove(device);
        if (arrays.Size() != 0)
            answer = CryptoEraseArrayAnswer(*arrays.Begin());
    }
    if (answer.IsAvailable()) {
        Encryption encryption(controller);
        if (encryption.HasSessionCredentials() && !encryption.IsSessionActive())
            answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
    }
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(controller, Encryption::kRekeyPrivilege);
    if (answer.IsAvailable() &&
        !device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "Encryption is not enabled");

    if (device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                      "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        answer.SetUnavailableComment("Volume has volatile keys enabled");
    }
    // An absent status counts as busy: the keys' state is unknown.
    if (!device->HasAttributeWithValue(kCryptoEraseVolatileStatus, kCryptoEraseVolatileIdle)) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        answer.SetUnavailableComment("DEK backup/restore is in progress");
    }
    return answer;
}

} // namespace Operations
