#include "devicemodel/operations/settings/WriteEraseDrive.h"

#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/settings/EndDriveErase.h"
#include "devicemodel/operations/settings/EraseStateRequest.h"
#include "devicemodel/operations/settings/Sanitize.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

#include <cstdint>
#include <string>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kPattern = "ATTR_NAME_ERASE_PATTERN";
constexpr const char* kCompletion = "ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE";
constexpr const char* kUnrestricted = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED";

constexpr std::uint16_t kEraseThisDrive = 0x0001;
constexpr std::uint16_t kSanitize = 0x0080;
constexpr std::uint16_t kUnrestrictedCompletion = 0x0020;
constexpr std::uint16_t kLogicalDriveEntry = 0x8000;

struct PatternWord {
    const char* pattern;
    std::uint16_t word;  // ORed into the sanitize word when `sanitize`
    bool sanitize;
};

constexpr PatternWord kPatternWords[] = {
    {"ATTR_VALUE_ERASE_PATTERN_1", 0x0000, false},
    {"ATTR_VALUE_ERASE_PATTERN_2", 0x0020, false},
    {"ATTR_VALUE_ERASE_PATTERN_3", 0x0040, false},
    {"ATTR_VALUE_ERASE_PATTERN_4", 0x0060, false},
    {"ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE", 0x0000, true},
    {"ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE", 0x0008, true},
    {"ATTR_VALUE_ERASE_PATTERN_OVERWRITE", 0x0010, true},
};

// The request word of the arguments, without bit 0. False for a pattern
// text that names none: a mistyped value must not start a destructive erase.
bool RequestWord(const Core::DeviceOperation& operation, std::uint16_t& word, bool& sanitize)
{
    const std::uint16_t sanitizeWord =
        operation.GetArgument(kCompletion) == kUnrestricted ? kSanitize | kUnrestrictedCompletion : kSanitize;
    const std::string pattern = operation.GetArgument(kPattern);
    for (const PatternWord& row : kPatternWords) {
        if (pattern != row.pattern)
            continue;
        sanitize = row.sanitize;
        word = row.sanitize ? sanitizeWord | row.word : row.word;
        return true;
    }
    return false;
}

void RescanBus(Core::Device& device)
{
    Schema::RescanControllerBus(Core::FindOwningController(device.GetSharedThis()));
}

// Hands the volume to the erase: bit 1 of bBIOSDisableFlag set, spares
// released. Keeps the configuration as it was in `original`.
bool GiveVolumeToErase(Schema::LogicalDrive& volume, SysMod::BMICDevice& transport,
                       Schema::LogicalDriveConfigBuffer& original, Core::OperationReturn& result)
{
    const std::uint16_t number = Schema::GetLogicalDriveNumber(volume);
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
    if (!SysMod::ExecuteBmicAndReportFailure(sense, &transport, result) || !result.IsSuccess())
        return false;
    original = sense.Data();
    Schema::LogicalDriveConfigBuffer config = sense.Data();
    const auto bytes = config.ByteSpan();
    const std::uint64_t flags = Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bBIOSDisableFlag", bytes).value_or(0);
    Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bBIOSDisableFlag", bytes, flags | kVolumeGivenToErase);
    Schema::PrepareLogicalDriveConfig(Core::FindOwningController(volume.GetSharedThis()), transport, config);
    DriveMaps::SpareAssignmentMap(transport).StoreInto(config);
    SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*config, number);
    set.Data() = config;
    const bool written = SysMod::ExecuteBmicAndReportFailure(set, &transport, result);
    RescanBus(volume);
    return written;
}

// A volume whose erase did not start gets its configuration back.
void RestoreVolume(Schema::LogicalDrive& volume, SysMod::BMICDevice& transport,
                   const Schema::LogicalDriveConfigBuffer& original)
{
    Core::OperationReturn scratch("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*original,
                                                                                  Schema::GetLogicalDriveNumber(volume));
    set.Data() = original;
    SysMod::ExecuteBmicAndReportFailure(set, &transport, scratch);
    RescanBus(volume);
}

Common::shared_ptr<Core::Capability> Choices(const char* name)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

Common::shared_ptr<Core::Capability> Value(const char* value, bool isDefault)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, false));
}

} // namespace

Core::OperationReturn WriteEraseDrive::visit(Schema::LogicalDrive& drive)
{
    return Erase(drive, drive);
}

Core::OperationReturn WriteEraseDrive::visit(Schema::PhysicalDrive& drive)
{
    return Erase(drive, drive);
}

Core::OperationReturn WriteEraseDrive::Erase(Core::Device& drive, SysMod::BMICDevice& transport)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(drive.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kPattern)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kPattern, result);
        return result;
    }
    bool sanitize = false;
    std::uint16_t word = 0;
    if (!RequestWord(*this, word, sanitize)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kPattern, result);
        return result;
    }
    const Core::DevicePtr controller = Core::FindOwningController(drive.GetSharedThis());
    auto* physical = dynamic_cast<Schema::PhysicalDrive*>(&drive);
    if (sanitize && physical != nullptr &&
        !(controller && controller->IsAttributeTrue("ATTR_NAME_CONTROLLER_LUSTREL_SUPPORTED"))) {
        // A drive that cannot be asked would be reported erased while
        // nothing was sent.
        Sanitize sanitize(*physical);
        if (!sanitize.IsSanitizeSupported())
            return EraseUnsupportedResult();
        Core::OperationReturn sanitized("ATTR_VALUE_STATUS_SUCCESS");
        sanitize.Erase(sanitized, word);
        return sanitized;
    }

    auto* volume = dynamic_cast<Schema::LogicalDrive*>(&drive);
    const std::uint16_t number = volume != nullptr ? Schema::GetLogicalDriveNumber(drive) : physical->GetDriveNumber();
    // Decided before anything is sent: a controller without erase words
    // cannot be asked, and a volume must not be left given to an erase.
    if (!HasEraseWord(transport, volume != nullptr, number))
        return Core::RefusedByFilter(NoEraseWordAnswer());
    Schema::LogicalDriveConfigBuffer original;
    if (volume != nullptr && !GiveVolumeToErase(*volume, transport, original, result))
        return result;
    SendEraseWord(result, transport, volume != nullptr, number,
                  static_cast<std::uint16_t>(word | (volume != nullptr ? kLogicalDriveEntry : 0) | kEraseThisDrive));
    if (!result.IsSuccess() && volume != nullptr)
        RestoreVolume(*volume, transport, original);
    return result;
}

Common::shared_ptr<Core::Capability> WriteEraseDrive::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    Common::shared_ptr<Core::Capability> patterns = Choices(kPattern);
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") &&
        device->HasAttributeWithValue("ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE")) {
        Common::shared_ptr<Core::Capability> completion = Choices(kCompletion);
        completion->AddSubCapability(Value("ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED", true));
        if (device->IsAttributeTrue("ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED"))
            completion->AddSubCapability(Value(kUnrestricted, false));
        const struct {
            const char* supported;
            const char* pattern;
        } methods[] = {
            {"ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED", "ATTR_VALUE_ERASE_PATTERN_OVERWRITE"},
            {"ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE"},
            {"ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED", "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
        };
        for (const auto& method : methods) {
            if (!device->IsAttributeTrue(method.supported))
                continue;
            Common::shared_ptr<Core::Capability> value = Value(method.pattern, false);
            value->AddSubCapability(completion);
            patterns->AddSubCapability(value);
        }
    }
    // The overwrite patterns are the controller's work: offered only where
    // it keeps an erase word for the drive.
    if (device && ControllerKeepsEraseWord(*device)) {
        patterns->AddSubCapability(Value("ATTR_VALUE_ERASE_PATTERN_4", true));
        patterns->AddSubCapability(Value("ATTR_VALUE_ERASE_PATTERN_3", false));
        patterns->AddSubCapability(Value("ATTR_VALUE_ERASE_PATTERN_2", false));
    }
    root->AddSubCapability(patterns);
    return root;
}

Common::shared_ptr<Core::Filter> WriteEraseDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteEraseDriveFilter);
}

Core::OperationReturn WriteEnableErasedDrive::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result;
    return EndDriveErase(result, drive, drive);
}

Core::OperationReturn WriteEnableErasedDrive::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result;
    return EndDriveErase(result, drive, drive);
}

Common::shared_ptr<Core::Filter> WriteEnableErasedDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteEnableErasedDriveFilter);
}

} // namespace Operations
