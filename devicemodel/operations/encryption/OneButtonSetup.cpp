#include "devicemodel/operations/encryption/OneButtonSetup.h"

#include "common/SecureZero.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/OneButtonKey.h"
#include "platform/Random.h"

#include <array>
#include <atomic>

namespace Operations {

namespace {

constexpr std::size_t kPasswordLength = 12;
constexpr std::size_t kKeyNameLength = 14;
constexpr std::size_t kAnswerLength = 32;

bool SystemRandomBytes(std::uint8_t* buffer, std::size_t count)
{
    return win::BCryptGenRandom(nullptr, buffer, static_cast<win::ULONG>(count), win::BCRYPT_USE_SYSTEM_PREFERRED_RNG) ==
           win::STATUS_SUCCESS;
}

std::atomic<RandomByteSource> gRandomSource{&SystemRandomBytes};

// Keeps the bytes that are printable ASCII; a source that fails gives an
// empty text, which no controller field accepts as a secret.
std::string RandomPrintable(std::size_t length)
{
    std::string text;
    std::array<std::uint8_t, 64> chunk{};
    while (text.size() < length) {
        if (!gRandomSource.load()(chunk.data(), chunk.size())) {
            Common::SecureZero(text.data(), text.size());
            text.clear();
            break;
        }
        for (const std::uint8_t byte : chunk)
            if (byte >= 32 && byte <= 126 && text.size() < length)
                text.push_back(static_cast<char>(byte));
    }
    Common::SecureZero(chunk.data(), chunk.size());
    return text;
}

void Wipe(std::string& secret)
{
    Common::SecureZero(secret.data(), secret.size());
    secret.clear();
}

bool ArrayTakesEncoding(const Core::DevicePtr& array)
{
    static const char* const kExcludedTypes[] = {
        "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP",
        "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", "ATTR_VALUE_ARRAY_TYPE_CACHE"};
    for (const char* type : kExcludedTypes)
        if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", type))
            return false;
    if (array->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE") ||
        array->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"))
        return false;
    return FilterTransformationCapable().Apply(array).IsAvailable() &&
           FilterArrayTransformationCapable().Apply(array).IsAvailable();
}

} // namespace

void SetRandomByteSourceForTests(RandomByteSource source)
{
    gRandomSource.store(source != nullptr ? source : &SystemRandomBytes);
}

std::string MakeRandomKeyName()
{
    return RandomPrintable(kKeyNameLength);
}

std::string MakeRandomRecoveryAnswer()
{
    return RandomPrintable(kAnswerLength);
}

std::string MakeRandomPassword()
{
    std::string password;
    // A failing source gives empty texts; stop rather than spin.
    for (int draw = 0; draw < 10000 && !Encryption::IsPasswordComplex(password); ++draw) {
        Wipe(password);
        password = RandomPrintable(kPasswordLength);
        if (password.empty())
            break;
    }
    if (!Encryption::IsPasswordComplex(password))
        Wipe(password);
    return password;
}

Core::DeviceList FindDevicesAbove(const Core::DevicePtr& start, const Core::NamedAttribute& criterion)
{
    Core::DeviceList found;
    if (!start)
        return found;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(criterion);
    finder.Find(found, Core::DeviceFinder::Upward);
    return found;
}

Core::DeviceList FindArraysAbove(const Core::DevicePtr& start)
{
    return FindDevicesAbove(start, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
}

Core::DeviceList FindEncodableLogicalDrives(const Core::DevicePtr& controller)
{
    Core::DeviceList candidates;
    if (!controller || !FilterControllerStatus().Apply(controller).IsAvailable())
        return candidates;
    for (const Core::DevicePtr& drive : FindLogicalDrives(controller)) {
        if (!drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") ||
            drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"))
            continue;
        const Core::DeviceList arrays = FindArraysAbove(drive);
        // A volume outside any array cannot be converted in place.
        if (arrays.Size() == 0 || !ArrayTakesEncoding(*arrays.Begin()))
            continue;
        candidates.PushBack(drive);
    }
    return candidates;
}

void RunOneButtonSetup(Encryption& encryption, Schema::ArrayController&, Core::OperationReturn& result)
{
    std::string keyName = MakeRandomKeyName();
    std::string password = MakeRandomPassword();
    if (keyName.empty() || password.empty()) {
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR");
        Wipe(keyName);
        Wipe(password);
        return;
    }
    encryption.SetPassword(Encryption::kCryptoOfficer, Encryption::kCryptoOfficer, password, true, result);
    Wipe(password);
    std::string question = ::Encryption::OneButtonKeyText();
    std::string answer = MakeRandomRecoveryAnswer();
    if (result.IsSuccess() && answer.empty())
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR");
    encryption.SetRecoveryParams(question, answer, result);
    Wipe(question);
    Wipe(answer);
    encryption.SenseIKEKStatus(keyName, true, result);
    Wipe(keyName);
    encryption.SetMode(false, false, true, true, result);
    encryption.LockFirmware(false, result);
}

void EncodeExistingVolumes(Schema::ArrayController& controller, const std::string& value, Core::OperationReturn& result,
                           unsigned* accepted)
{
    if (value == "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE")
        return;
    if (value != "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE") {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kEncodeData, result);
        return;
    }
    const Core::DevicePtr self = controller.GetSharedThis();
    Encryption encryption(&controller);
    for (const Core::DevicePtr& drive : FindEncodableLogicalDrives(self)) {
        if (!result.IsSuccess())
            break;
        // Built by an append: GCC 12 reports a false -Wrestrict on "text" + std::string.
        const std::string text = std::string(1, '0').append(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
        const auto number = static_cast<std::uint16_t>(std::stoul(text));
        Interface::SysMod::SenseLogicalDriveCommand<Interface::SysMod::SenseLogicalDriveStatusTrait> status(number);
        if (!Interface::SysMod::ExecuteBmicAndReportFailure(status, controller, result) || !result.IsSuccess())
            break;
        const auto flags = Structures::ReadField(
            "LOGICAL_DRIVE_STATUS", "bEncryptionFlags",
            std::span<const std::uint8_t>(status.Data().Bytes(), status.Data().Size()));
        if (flags && (*flags & 1) != 0)
            continue;
        encryption.EncodeUnit(0, number, true, result);
        if (result.IsSuccess() && accepted != nullptr)
            ++*accepted;
    }
}

Core::OperationReturn RunOneButtonVisit(Schema::ArrayController& controller, bool encodeGiven,
                                        const std::string& encodeValue)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(&controller);
    RunOneButtonSetup(encryption, controller, result);
    unsigned accepted = 0;
    if (result.IsSuccess() && encodeGiven)
        EncodeExistingVolumes(controller, encodeValue, result, &accepted);
    // Once a volume is being converted under the new key, a reset would
    // discard that key; the set-up stays and the failure is reported.
    if (!result.IsSuccess() && accepted == 0) {
        Core::OperationReturn rollback("ATTR_VALUE_STATUS_SUCCESS");
        encryption.ReturnToFactory("", rollback);
    }
    encryption.EndSession();
    return result;
}

Core::OperationReturn WriteSetEncryptionOneButtonSetup::visit(Schema::ArrayController& controller)
{
    return RunOneButtonVisit(controller, HasArgument(kEncodeData), GetArgument(kEncodeData));
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionOneButtonSetup::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (FindEncodableLogicalDrives(device).Size() == 0 ||
        device->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"))
        return root;
    Common::shared_ptr<Core::Capability> encode = EncryptionTextParameter(kEncodeData, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    encode->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE", true, false));
    encode->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE", false, false));
    root->AddSubCapability(encode);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionOneButtonSetup::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionOneButtonSetupFilter);
}

Core::FilterReturn WriteSetEncryptionOneButtonSetupFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    if (AttributeIs(device, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                    "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED");
    return FilterEncryptionCheckControllerLockout().Apply(device);
}

} // namespace Operations
