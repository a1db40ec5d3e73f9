#include "devicemodel/operations/read/ControllerCacheAttributes.h"

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/IdentifyControllerPresence.h"

#include <bit>
#include <cstdlib>

namespace Operations {

namespace {

constexpr const char* kCacheStructure = "CACHE_CONFIG_STATUS";

// dwCacheFlags
constexpr unsigned kConfiguredBit = 0;
constexpr unsigned kTemporarilyDisabledBit = 1;
constexpr unsigned kPermanentlyDisabledBit = 2;
constexpr unsigned kValidDataBit = 3;
constexpr unsigned kLowBatteryDataLossBit = 4;
constexpr unsigned kFlashBackedModuleBit = 16;
constexpr unsigned kFlashDetachedBit = 17;
constexpr unsigned kIncompatibleModuleBit = 19;
// Every bit that is not a state of its own (0-4, 16, 17, 19) or unused (12).
constexpr std::uint32_t kErrorBits =
    ~(0x1Fu | 1u << 12 | 1u << kFlashBackedModuleBit | 1u << kFlashDetachedBit | 1u << kIncompatibleModuleBit);

// dwEvenMoreControllerFlags
constexpr unsigned kSplitCacheBit = 13;
constexpr unsigned kFailsafeSpeedBit = 27;

constexpr std::uint32_t kTransformationCacheCap = 65535;

std::uint64_t CacheField(const Answers::CacheConfigStatus& cache, const char* field)
{
    return AnswerField(kCacheStructure, cache, field);
}

bool EvenMoreFlag(const Answers::Identify& identify, unsigned bit)
{
    return HasEvenMoreControllerFlags(identify) && BitSet(IdentifyField(identify, "dwEvenMoreControllerFlags"), bit);
}

// A size field shifted by the answer's shift factor, in 32 bits.
std::uint32_t Scaled(const Answers::CacheConfigStatus& cache, const char* field)
{
    const auto shift = static_cast<unsigned>(CacheField(cache, "bMemorySizeShiftFactor") & 0x1F);
    return static_cast<std::uint32_t>(CacheField(cache, field)) << shift;
}

std::string SizeText(std::uint32_t scaled)
{
    return std::to_string(static_cast<std::uint32_t>(scaled * 2u));
}

void SetText(Schema::ArrayController& controller, const char* name, const std::string& value)
{
    controller.SetAttribute(Core::NamedAttribute(name, value));
}

const CacheDisableState* FindDisableState(std::uint64_t code)
{
    for (const CacheDisableState& row : CacheDisableStates()) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

bool LogicalDrivesPublished(const Schema::ArrayController& controller)
{
    long long count = 0;
    Common::ParseInt64(controller.GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT"), count);
    return count > 0;
}

std::string RatioText(unsigned read, unsigned write)
{
    return "ATTR_VALUE_CACHE_RATIO_" + std::to_string(read) + "_" + std::to_string(write);
}

bool SurfaceAnalysisNeedsNewerFirmware(const std::string& codeName, float version)
{
    for (const auto& row : Common::ProductData::SurfaceAnalysisFirmwareRows()) {
        if (codeName == row.controllerName)
            return version < row.minimumVersion;
    }
    return false;
}

// The transformation cache may pass 65535 on a controller that says so,
// when it has a board or expansion memory; one model only from 1.22 on.
bool TransformationCacheUncapped(const Schema::ArrayController& controller, const Answers::Identify& identify,
                                 const std::string& codeName, float version)
{
    if (!BitSet(IdentifyField(identify, "bControllerFlags"), 2))
        return false;
    if (!controller.HasAttributeWithValue("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE") &&
        !controller.HasExpansionMemory())
        return false;
    return !(codeName == Common::ProductData::CacheCapExemptionControllerName() &&
             version < Common::ProductData::kCacheCapExemptionMinimumVersion);
}

void PublishBatteries(Schema::ArrayController& controller, const Answers::CacheConfigStatus& cache)
{
    const auto count = static_cast<std::uint16_t>(CacheField(cache, "wBatteryCount"));
    const auto failed = static_cast<std::uint16_t>(CacheField(cache, "wFailedBatteries"));
    SetUnlessEmpty(controller, "ATTR_NAME_BATTERY_PACK_COUNT", std::to_string(count));
    SetUnlessEmpty(controller, "ATTR_NAME_BATTERY_STATUS", GetBatteryStatusValue(cache));
    if (count != 0 && failed != 0) {
        Core::AttributeValueList list;
        for (unsigned battery = 0; battery < 16; ++battery) {
            if (BitSet(failed, battery))
                list.PushBack(Core::AttributeValue(static_cast<unsigned char>(battery)));
        }
        // Never empty here (a failed bit is set); a one-entry list has no
        // text of its own, so it is set outright.
        controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_BATTERY_FAILED_LIST", list));
    }
}

void PublishCacheModuleMemory(Schema::ArrayController& controller, const Answers::SubsystemParameters& subsystem)
{
    if (subsystem.IsNull())
        return;
    const std::uint64_t length = AnswerField("SUBSYSTEM_PARAMETERS", subsystem, "dwTotalStructureLength");
    if (length > 1256)
        SetUnlessEmpty(controller, "ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH",
                       static_cast<unsigned short>(AnswerField("SUBSYSTEM_PARAMETERS", subsystem,
                                                               "wCacheModuleDataWidth")));
    if (length > 1258)
        SetUnlessEmpty(controller, "ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE",
                       static_cast<unsigned short>(AnswerField("SUBSYSTEM_PARAMETERS", subsystem,
                                                               "wCacheModuleXferRate")));
}

} // namespace

float FirmwareVersionNumber(const std::string& text)
{
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0.0f;
    std::size_t end = start;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    bool digits = false;
    bool point = false;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0f;
    return std::strtof(text.substr(start, end - start).c_str(), nullptr);
}

std::string GetBatteryStatusValue(const Answers::CacheConfigStatus& cache)
{
    const auto count = CacheField(cache, "wBatteryCount");
    if (count == 0 || CacheField(cache, "bBoardPresent") == 0)
        return std::string();
    if (CacheField(cache, "wFailedBatteries") != 0)
        return "ATTR_VALUE_BATTERY_STATUS_FAILED";
    const auto charged = std::popcount(static_cast<std::uint16_t>(CacheField(cache, "wBatteryStatus")));
    return static_cast<std::uint64_t>(charged) == count ? "ATTR_VALUE_BATTERY_STATUS_OK"
                                                       : "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED";
}

void PublishCacheStatus(Core::DeviceOperation& operation, Schema::ArrayController& controller,
                        const Answers::CacheConfigStatus& cache, const Answers::Identify& identify,
                        const Answers::SubsystemParameters& subsystem)
{
    for (const char* name : {"ATTR_NAME_CACHE_STATUS", "ATTR_NAME_CACHE_STATE", "ATTR_NAME_WAIT_FOR_CACHE_ROOM"})
        controller.RemoveAttribute(name);
    std::string status = "ATTR_VALUE_CACHE_STATUS_OK";
    std::string state;

    bool dirtyCache = false;
    const std::uint64_t cacheFeatures = IdentifyField(identify, "pbFeaturesSupported[3]");
    if (BitSet(cacheFeatures, 1) && BitSet(cacheFeatures, 2)) {
        controller.SetAttribute(Core::NamedAttribute(
            "ATTR_NAME_CACHE_AUTO_REVISION", static_cast<unsigned char>(CacheField(cache, "bCacheAutoRev"))));
        dirtyCache = BitSet(CacheField(cache, "bDetailedVedadirevoHardwareStatus[2]"), 0) &&
                     LogicalDrivesPublished(controller);
    }

    const auto flags = static_cast<std::uint32_t>(CacheField(cache, "dwCacheFlags"));
    const bool boardPresent = CacheField(cache, "bBoardPresent") != 0;
    if (boardPresent) {
        const bool disabled = BitSet(flags, kTemporarilyDisabledBit) || BitSet(flags, kPermanentlyDisabledBit);
        controller.SetAttribute(YesNo("ATTR_NAME_CACHE_DISABLED", disabled));
        if (!BitSet(flags, kConfiguredBit)) {
            status = "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED";
            if (disabled) {
                status = BitSet(flags, kPermanentlyDisabledBit) ? "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"
                                                             : "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED";
                const std::uint64_t code = CacheField(cache, "wCacheDisableCode");
                const CacheDisableState* row = FindDisableState(code);
                // A dirty cache explains a "wrong board" code by itself.
                if (!(code == 0 && dirtyCache)) {
                    state = row != nullptr ? row->state : kUnlistedCacheDisableState;
                    if (row != nullptr && row->problem)
                        controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM");
                }
            }
        }
    }

    if (BitSet(flags, kValidDataBit))
        state = "ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE";
    if (BitSet(flags, kLowBatteryDataLossBit))
        state = "ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT";
    if ((flags & kErrorBits) != 0)
        state = "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KDX";
    if (BitSet(flags, kIncompatibleModuleBit)) {
        state = "ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE";
        controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED");
    }
    if (BitSet(flags, kFlashDetachedBit))
        SetUnlessEmpty(controller, "ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE");

    const std::uint64_t support = CacheField(cache, "bCacheSupportFlags");
    const std::uint64_t configuration = CacheField(cache, "bCacheConfigurationFlags");
    controller.SetAttribute(YesNo("ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM", BitSet(support, 2)));
    if (BitSet(support, 2))
        controller.SetAttributeUnlessEmpty(YesNo("ATTR_NAME_WAIT_FOR_CACHE_ROOM", BitSet(configuration, 2)));
    controller.SetAttribute(YesNo("ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE", BitSet(support, 5)));

    const bool flashModuleSupported = BitSet(IdentifyField(identify, "dwYetMoreControllerFlags"), 31);
    controller.SetAttribute(YesNo("ATTR_NAME_VEDADIREVO_SUPPORTED", flashModuleSupported));
    if (flashModuleSupported)
        controller.SetAttributeUnlessEmpty(YesNo("ATTR_NAME_VEDADIREVO_INSTALLED", BitSet(flags, kFlashBackedModuleBit)));

    if (dirtyCache)
        state = "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_FELDSPAR_CACHE";
    if (EvenMoreFlag(identify, kFailsafeSpeedBit))
        state = "ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED";
    SetUnlessEmpty(controller, "ATTR_NAME_CACHE_STATUS", status);
    SetUnlessEmpty(controller, "ATTR_NAME_CACHE_STATE", state);

    for (const char* name :
         {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "ATTR_NAME_CACHE_SIZE_TOTAL",
          "ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC", "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC", "ATTR_NAME_CACHE_RATIO",
          "ATTR_NAME_BATTERY_PACK_COUNT", "ATTR_NAME_BATTERY_STATUS", "ATTR_NAME_BATTERY_FAILED_LIST"})
        controller.RemoveAttribute(name);

    if (boardPresent) {
        SetUnlessEmpty(controller, "ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE");
        PublishBatteries(controller, cache);
        PublishCacheSizes(operation, controller, cache, identify);
        SetUnlessEmpty(controller, "ATTR_NAME_NO_BATTERY_WRITE_CACHE",
                       BitSet(configuration, 1) ? "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"
                                             : "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED");
        PublishCacheModuleMemory(controller, subsystem);
        return;
    }
    SetUnlessEmpty(controller, "ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE");
    controller.RemoveAttribute("ATTR_NAME_CACHE_STATUS");
    if (EvenMoreFlag(identify, kSplitCacheBit))
        PublishCacheSizes(operation, controller, cache, identify);
    SetText(controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE",
            std::to_string(static_cast<std::uint32_t>(controller.GetExpansionMemorySize() * 2u)));
    controller.SetAttribute(YesNo("ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT", controller.HasExpansionMemory()));
}

void PublishCacheSizes(Core::DeviceOperation&, Schema::ArrayController& controller,
                       const Answers::CacheConfigStatus& cache, const Answers::Identify& identify)
{
    if (!IsConfigurableControllerMode(identify) &&
        !(controller.HasExpansionMemorySize() && controller.HasExpansionMemory()))
        return;
    const bool boardPresent = CacheField(cache, "bBoardPresent") != 0;
    if (boardPresent) {
        SetText(controller, "ATTR_NAME_CACHE_PARITY_READ_ERRORS", std::to_string(CacheField(cache, "wParityReadErrors")));
        SetText(controller, "ATTR_NAME_CACHE_PARITY_WRITE_ERRORS",
                std::to_string(CacheField(cache, "wParityWriteErrors")));
    }

    const std::uint32_t total = Scaled(cache, "wTotalMemorySize");
    const std::uint32_t nonBatteryBacked = Scaled(cache, "wNonBatteryBackedMemorySize");
    const bool splitCache = EvenMoreFlag(identify, kSplitCacheBit);
    const auto percents = CacheField(cache, "bPercentReadCache") + CacheField(cache, "bPercentWriteCache");
    if (!splitCache)
        SetText(controller, "ATTR_NAME_CACHE_SIZE_TOTAL", SizeText(total));
    if (splitCache || percents < 99) {
        SetText(controller, "ATTR_NAME_CACHE_SIZE_READ", SizeText(Scaled(cache, "wReadCacheSize")));
        SetText(controller, "ATTR_NAME_CACHE_SIZE_WRITE", SizeText(Scaled(cache, "wWriteCacheSize")));
    }
    SetText(controller, "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC", SizeText(nonBatteryBacked));
    const std::uint32_t batteryBacked = total - nonBatteryBacked;
    SetText(controller, "ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC", SizeText(batteryBacked));

    // The memory a transformation may use: the expansion memory, else the
    // battery-backed cache, and only while the batteries are good.
    std::uint32_t base = 0;
    if (CacheField(cache, "wBatteryCount") != 0) {
        if (controller.HasAttributeWithValue("ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_OK"))
            base = controller.HasExpansionMemorySize() ? controller.GetExpansionMemorySize() : batteryBacked;
    } else if (controller.HasExpansionMemory()) {
        base = controller.GetExpansionMemorySize();
    }

    const std::string codeName = controller.GetValueFor("ATTR_NAME_CONTROLLER_NAME");
    const float version = FirmwareVersionNumber(controller.GetValueFor("ATTR_NAME_FIRMWARE_VERSION"));
    controller.SetAttribute(YesNo("ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE",
                                  SurfaceAnalysisNeedsNewerFirmware(codeName, version)));
    std::uint32_t transformation = base * 2u;
    if (transformation > kTransformationCacheCap &&
        !TransformationCacheUncapped(controller, identify, codeName, version))
        transformation = kTransformationCacheCap;
    SetText(controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", std::to_string(transformation));
    controller.SetAttribute(YesNo("ATTR_NAME_CACHE_HAS_BBWC", batteryBacked > 0));

    if (!Common::ProductData::HasFixedCacheRatio(codeName))
        PublishCacheRatio(controller, identify, cache);
}

void PublishCacheRatio(Schema::ArrayController& controller, const Answers::Identify& identify,
                       const Answers::CacheConfigStatus& cache)
{
    const std::uint32_t total = Scaled(cache, "wTotalMemorySize");
    std::string defaultRatio = "ATTR_VALUE_CACHE_RATIO_50_50";
    const auto defaultRead = static_cast<unsigned>(CacheField(cache, "bDefaultPercentReadCache"));
    const auto defaultWrite = static_cast<unsigned>(CacheField(cache, "bDefaultPercentWriteCache"));
    if (total == Scaled(cache, "wNonBatteryBackedMemorySize"))
        defaultRatio = "ATTR_VALUE_CACHE_RATIO_100_0";
    else if (defaultRead != 0 || defaultWrite != 0)
        defaultRatio = RatioText(defaultRead, defaultWrite);
    SetText(controller, "ATTR_NAME_DEFAULT_CACHE_RATIO", defaultRatio);

    std::string ratio = defaultRatio;
    const auto read = static_cast<unsigned>(CacheField(cache, "bPercentReadCache"));
    const auto write = static_cast<unsigned>(CacheField(cache, "bPercentWriteCache"));
    const std::uint32_t readSize = Scaled(cache, "wReadCacheSize");
    const std::uint32_t writeSize = Scaled(cache, "wWriteCacheSize");
    if (IdentifyLogicalDriveCount(identify) == 0) {
        ratio = defaultRatio;
    } else if (read + write == 100) {
        ratio = RatioText(read, write);
    } else if (readSize != 0 || writeSize != 0) {
        // Without a total there is no share to work out; keep the default.
        if (total != 0) {
            const auto share = [total](std::uint32_t size) {
                return ::RoundToMultipleOf5(
                    static_cast<unsigned char>(static_cast<std::uint64_t>(size) * 100u / total));
            };
            ratio = RatioText(share(readSize), share(writeSize));
        }
    } else {
        ratio = "ATTR_VALUE_CACHE_RATIO_100_0";
    }
    SetUnlessEmpty(controller, "ATTR_NAME_CACHE_RATIO", ratio);
}

} // namespace Operations
