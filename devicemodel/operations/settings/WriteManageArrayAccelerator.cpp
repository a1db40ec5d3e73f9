/*
 * Offers and applies the cache settings of an array controller: the read and write split, the
 * volumes that use the cache, and two flags. The filter decides whether the operation is
 * available, GetCapability publishes the choices with their present state, and visit carries out a
 * request. In visit one cache configuration structure is sensed, edited in memory by the helpers
 * and sent back at the end, next to a drive map that is stored into it when the request affects
 * it. The order matters: the arguments are applied before the forced drive roles, and the battery
 * rule comes last because it judges the final flags and sizes.
 */
#include "devicemodel/operations/settings/WriteManageArrayAccelerator.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/settings/ArrayAcceleratorSupport.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kCacheStatus = "CACHE_CONFIG_STATUS";
constexpr const char* kRatio = "ATTR_NAME_CACHE_RATIO";
constexpr const char* kReadPercent = "ATTR_NAME_CACHE_RATIO_READ_PERCENT";
constexpr const char* kNoBatteryWriteCache = "ATTR_NAME_NO_BATTERY_WRITE_CACHE";
constexpr const char* kWaitForCacheRoom = "ATTR_NAME_WAIT_FOR_CACHE_ROOM";
constexpr const char* kUniqueId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kBoardPresent = "ATTR_NAME_CACHE_BOARD_PRESENT";
constexpr const char* kBoardPresentTrue = "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE";
constexpr const char* kNbwcEnabled = "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED";
constexpr const char* kWaitTrue = "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE";

// bCacheConfigurationFlags
constexpr std::uint64_t kNoBatteryWriteCacheBit = 0x02;
constexpr std::uint64_t kWaitForCacheRoomBit = 0x04;
// wCacheDisableCode of a flash-backed module whose capacitor is missing:
// the cache is off, but its settings may still be prepared.
constexpr std::uint64_t kCapacitorNotAttached = 26;

// GetCapability, ApplyArguments and ApplyBatteryRule share this test, so a controller that is not
// offered the setting also has the argument ignored and gets no credit for the flag bit.
bool NoBatteryWriteCacheSupported(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE",
                                            "ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_TRUE");
}

// A controller that reports no pack count is taken to have no batteries. The comparison is with
// the text "0", so this says nothing about the health of the packs; ApplyBatteryRule tests that
// separately.
bool HasBatteries(const Core::Device& controller)
{
    return controller.HasAttribute("ATTR_NAME_BATTERY_PACK_COUNT") &&
           controller.GetValueFor("ATTR_NAME_BATTERY_PACK_COUNT") != "0";
}

// One cacheable volume is enough, so the search stops at the first. The filter calls this last, as
// a device without such a volume has nothing to choose.
bool HasCacheableVolume(const Core::DevicePtr& device)
{
    for (const Core::DevicePtr& volume : FindLogicalDrives(device)) {
        if (IsCacheableVolume(*volume))
            return true;
    }
    return false;
}

// The read share as a whole percentage, truncated; 0 for a text that is no
// ratio.
unsigned ReadShareOf(const std::string& ratioText)
{
    const std::optional<CacheRatio> ratio = ParseCacheRatio(ratioText);
    return ratio ? static_cast<unsigned>(ratio->read) : 0;
}

// Any fraction is dropped. GetCapability publishes this number as the upper limit and
// RequestedRatio checks against the same one, so the highest value offered is also accepted.
unsigned MaximumReadPercent(const Core::Device& controller)
{
    return static_cast<std::uint16_t>(static_cast<long long>(GetMaximumReadCachePercent(controller)));
}

// A read percentage: blanks, then a decimal number with at least one digit
// and nothing after it but blanks, from 0 to the maximum the tree offers.
std::optional<double> ParseReadPercent(const std::string& text, unsigned maximum)
{
    const char* start = text.c_str();
    // The cast matters because isspace and isdigit are undefined for negative values, which a
    // plain char may hold for bytes above 127.
    while (std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    // strtod alone would also take a sign, "inf", "nan" or a text starting with a point. Asking
    // for a digit first refuses these, and with them NaN, which would slip through both range
    // comparisons below. An empty or blank text ends here too.
    if (!std::isdigit(static_cast<unsigned char>(*start)))
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    // Anything left after the trailing blanks refuses the whole text: "50 " gives 50, while "50%"
    // and "50 60" give nothing. Both 0 and the maximum itself are accepted.
    if (*end != '\0' || value < 0 || value > maximum)
        return std::nullopt;
    return value;
}

// The (read, write) shares the arguments ask for, or an argument status in
// `result` when the one that counts is not a ratio the controller may take.
std::optional<CacheRatio> RequestedRatio(const Core::DeviceOperation& operation, const Core::Device& controller,
                                         Core::OperationReturn& result)
{
    // The percentage wins when both arguments are given, and the ratio text is then not even
    // parsed. A bad percentage is therefore an error, not a reason to fall back on the ratio.
    if (operation.HasArgument(kReadPercent)) {
        const std::optional<double> read =
            ParseReadPercent(operation.GetArgument(kReadPercent), MaximumReadPercent(controller));
        if (!read) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kReadPercent, result);
            return std::nullopt;
        }
        // The write share is the rest of 100, so a read percentage of 25 becomes the pair 25 and
        // 75.
        return CacheRatio{*read, 100 - *read};
    }
    // visit calls this only when one of the two arguments is present, so without a percentage the
    // ratio is there to be read.
    const std::optional<CacheRatio> ratio = ParseCacheRatio(operation.GetArgument(kRatio));
    if (!ratio)
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kRatio, result);
    return ratio;
}

// The cache sizes of a (read, write) split of the total memory, in the
// memory units and scale of the structure.
void SplitCacheMemory(CacheConfigStatus& status, const CacheRatio& ratio)
{
    // The split is computed on the scaled size and shifted back afterwards. With a total of 1000,
    // a shift of 2 and a 25/75 ratio, the scaled size is 4000, the write share 3000, and the
    // fields receive 750 for writing and 250 for reading.
    const auto total = static_cast<std::uint32_t>(CacheConfigField(status, "wTotalMemorySize"));
    // The mask keeps the shift count between 0 and 31; shifting a 32-bit value by 32 or more is
    // undefined.
    const unsigned shift = static_cast<unsigned>(CacheConfigField(status, "bMemorySizeShiftFactor") & 0x1F);
    const auto scaled = static_cast<std::int32_t>(total << shift);
    const auto share = static_cast<std::uint32_t>(static_cast<long long>(scaled * ratio.write / 100));
    const auto write = static_cast<std::uint16_t>(share >> shift);
    // Reading gets what writing leaves, so rounding loses no memory: a total of 1001 with no shift
    // and 75 % for writing gives 750 and 251. A read share of 0 is written as exactly 0, without
    // leaving such a remainder.
    const std::uint16_t read = ratio.read > 0 ? static_cast<std::uint16_t>(total - write) : 0;
    Structures::WriteField(kCacheStatus, "wWriteCacheSize", status.ByteSpan(), write);
    Structures::WriteField(kCacheStatus, "wReadCacheSize", status.ByteSpan(), read);
}

// Changes one bit and writes the others back as they were: setting 0x02 in 0x04 gives 0x06, and
// clearing 0x04 in 0x06 gives 0x02.
void SetConfigurationFlag(CacheConfigStatus& status, std::uint64_t bit, bool on)
{
    std::uint64_t flags = CacheConfigField(status, "bCacheConfigurationFlags");
    flags = on ? flags | bit : flags & ~bit;
    Structures::WriteField(kCacheStatus, "bCacheConfigurationFlags", status.ByteSpan(), flags);
}

// Caching volumes and volumes on the accelerated I/O path never use the
// controller cache, cached primary volumes always do.
void ForceDriveRoles(const Core::DevicePtr& controller, DriveMap& served)
{
    for (const Core::DevicePtr& volume : FindLogicalDrives(controller)) {
        // The map is indexed by drive number, so a volume without one has no entry to force.
        if (!volume->HasAttribute("ATTR_NAME_DRIVE_NUMBER"))
            continue;
        const auto number =
            static_cast<std::uint16_t>(Common::StringToInt16(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER")));
        // The first matching branch decides. A cached primary volume that is also on the
        // accelerated path stays served, because the association is tested before the path.
        // Volumes matching no branch keep what the arguments gave them.
        if (volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"))
            served.ClearDrive(number);
        else if (volume->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                               "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
            served.SetDrive(number);
        else if (volume->HasAttribute("ATTR_NAME_ARRAY_ACCELERATOR") &&
                 volume->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR",
                                               "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"))
            served.ClearDrive(number);
    }
}

// Walks the arguments in their order; true when one named a logical drive.
bool ApplyArguments(const Core::DeviceOperation& operation, const Core::DevicePtr& controller,
                    CacheConfigStatus& status, DriveMaps::CacheDisabledMap& served)
{
    // An argument for a setting the controller lacks, or with an action other than set for the two
    // flags, matches no branch and is passed over without an error.
    const bool nbwcSupported = NoBatteryWriteCacheSupported(*controller);
    const bool canWait = controller->HasAttribute(kWaitForCacheRoom);
    bool rebuilt = false;
    bool idSeen = false;
    for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd(); ++it) {
        const Core::DeviceOperation::EnAction action = it->first;
        const std::string& name = it->second.first;
        const std::string value = it->second.second.ToString();
        if (name == kWaitForCacheRoom && action == Core::DeviceOperation::ActionSet && canWait) {
            // A text that is neither of the two known values leaves the flag as sensed instead of
            // counting as false.
            if (value == kWaitTrue || value == "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE")
                SetConfigurationFlag(status, kWaitForCacheRoomBit, value == kWaitTrue);
        } else if (name == kNoBatteryWriteCache && action == Core::DeviceOperation::ActionSet && nbwcSupported) {
            if (value == kNbwcEnabled || value == "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED")
                SetConfigurationFlag(status, kNoBatteryWriteCacheBit, value == kNbwcEnabled);
        } else if (name == kUniqueId) {
            // Noted before the lookup, so an identifier that matches no drive still makes visit
            // force the roles and store the map.
            idSeen = true;
            const bool relative =
                action == Core::DeviceOperation::ActionAdd || action == Core::DeviceOperation::ActionRemove;
            // Adding and removing change an existing selection, so the map is first rebuilt with
            // the last argument true. This happens once, at the first such argument, and the later
            // ones build on the result. Setting works on the map visit prepared with false.
            if (relative && !rebuilt) {
                BuildAcceleratedDriveMap(controller, served, true);
                rebuilt = true;
            }
            const std::optional<std::uint16_t> number = FindLogicalDriveNumberById(controller, it->second);
            if (!number)
                continue;
            // Set and add both mark the drive as served, and any other action takes it out. Since
            // the arguments are applied in order, the last one naming a drive decides.
            if (action == Core::DeviceOperation::ActionSet || action == Core::DeviceOperation::ActionAdd)
                served.SetDrive(*number);
            else
                served.ClearDrive(*number);
        }
    }
    return idSeen;
}

// Without a working battery or the no-battery write cache, writes could be
// lost: the whole memory goes to reading, unless SSD caching needs the
// write share.
void ApplyBatteryRule(const Core::Device& controller, CacheConfigStatus& status, bool cachingPresent)
{
    // The flag is read from the edited structure, not from the device attributes, so switching the
    // no-battery write cache on or off in this same request already counts here.
    const bool nbwcOn = NoBatteryWriteCacheSupported(controller) &&
                        (CacheConfigField(status, "bCacheConfigurationFlags") & kNoBatteryWriteCacheBit) != 0;
    const bool batteryOk = HasBatteries(controller) &&
                           controller.HasAttributeWithValue("ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_OK");
    // A battery counts only when packs are present and their status is OK. When the write size is
    // already 0 the read size is left alone as well.
    if (batteryOk || nbwcOn || cachingPresent || CacheConfigField(status, "wWriteCacheSize") == 0)
        return;
    // Sizes of 750 for writing and 250 for reading out of 1000 become 0 and 1000, which overrides
    // a ratio asked for in the same request.
    Structures::WriteField(kCacheStatus, "wWriteCacheSize", status.ByteSpan(), 0);
    Structures::WriteField(kCacheStatus, "wReadCacheSize", status.ByteSpan(),
                           CacheConfigField(status, "wTotalMemorySize"));
}

// A disabled cache makes the settings unavailable unless it is off only for
// want of the capacitor; a failed sense does not.
bool CacheDisabledForGood(const Core::DevicePtr& controller)
{
    // A controller object without the command interface cannot be asked, and is treated like a
    // failed sense.
    auto* transport = dynamic_cast<BMICDevice*>(controller.get());
    if (transport == nullptr)
        return false;
    // The outcome of the sense goes into a scratch result, so a failure does not show up in the
    // filter's answer.
    Core::OperationReturn scratch("ATTR_VALUE_STATUS_SUCCESS");
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense(0);
    if (!ExecuteBmicAndReportFailure(sense, transport, scratch) || !scratch.IsSuccess())
        return false;
    // The caller has already seen the cache reported as disabled, so every code but the missing
    // capacitor counts as a lasting reason.
    return CacheConfigField(sense.Data(), "wCacheDisableCode") != kCapacitorNotAttached;
}

} // namespace

// The checks run from the cache hardware to the volumes, and the first that fails supplies the
// reason shown. The hardware is judged on the owning controller, while the status, configuration
// and volume checks are made on the device that was passed in.
Core::FilterReturn WriteManageArrayAcceleratorFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device || !controller)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    const std::string family = controller->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    // For these two families a cache board is not required. A missing size attribute counts as
    // having the memory; only a reported size of "0" rules it out.
    const bool nonBackedMemory = (family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR" ||
                                  family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL") &&
                                 (!controller->HasAttribute("ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC") ||
                                  controller->GetValueFor("ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC") != "0");
    const bool boardPresent = controller->HasAttributeWithValue(kBoardPresent, kBoardPresentTrue);

    if (boardPresent) {
        if (controller->HasAttributeWithValue("ATTR_NAME_CACHE_STATE",
                                              "ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED"))
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_BATTERY_WAS_HOT_REMOVED");
        // The attribute is tested first because CacheDisabledForGood sends a command to the
        // controller, which is thus spared when the cache is not reported as disabled.
        if (controller->HasAttributeWithValue("ATTR_NAME_CACHE_DISABLED", "ATTR_VALUE_CACHE_DISABLED_TRUE") &&
            CacheDisabledForGood(controller))
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_DISABLED");
    } else if (!nonBackedMemory) {
        return Core::FilterReturn(
            "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT",
            "No cache board found - ATTR_NAME_CACHE_BOARD_PRESENT != ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE");
    }
    if (controller->GetValueFor("ATTR_NAME_BATTERY_PACK_COUNT") == "0" &&
        controller->HasAttributeWithValue(kNoBatteryWriteCache, kNbwcEnabled) && HasCachingPresent(controller))
        return Core::FilterReturn(
            "ATTR_VALUE_UNAVAILABLE_REASON_ACOUSTIC_PRESENT_WITHOUT_BATTERY",
            "Cannot change the array accel settings when Acoustics is ON with no battery and NBWC "
            "enabled",
            "Replace or reconnect the battery");
    if (device->HasAttributeWithValue("ATTR_NAME_CACHE_OPERATIONS_SUPPORTED",
                                      "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
                                  "Cache Operations not supported - ATTR_NAME_CACHE_OPERATIONS_SUPPORTED = "
                                  "ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE");
    Core::FilterReturn answer = FilterControllerStatus().Apply(device);
    // Each later check runs only while the answer is still available, so an earlier refusal is
    // returned with its own reason.
    if (answer.IsAvailable())
        answer = FilterConfiguredController().Apply(device);
    if (answer.IsAvailable() && !HasCacheableVolume(device))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
                                  "No cacheable volumes - ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA && "
                                  "!ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN && "
                                  "!ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS");
    return answer;
}

Common::shared_ptr<Core::Capability> WriteManageArrayAccelerator::GetCapability(Core::DevicePtr device)
{
    CapabilityPtr root(new Core::Capability);
    CapabilityPtr drives(new Core::CapabilityClass(kUniqueId, "ATTR_VALUE_INSTANCE_TYPE_DEVICE",
                                                   "ATTR_VALUE_CARDINALITY_MULTIPLE", "ATTR_VALUE_ACTION_BOTH",
                                                   "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    const Core::DevicePtr controller = Core::FindOwningController(device);
    // Without a device or controller the caller gets an empty capability, not a null pointer.
    if (!device || !controller)
        return root;

    // A controller that reports no default split (one whose split is fixed)
    // is offered none: a value read from nothing would be 0 % read, and
    // whoever applies the defaults would turn its read cache off.
    const bool offerRatio =
        ParseCacheRatio(device->GetValueFor("ATTR_NAME_DEFAULT_CACHE_RATIO")).has_value() &&
        controller->HasAttributeWithValue("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_FALSE") &&
        !HasCachingVolumes(controller) && controller->HasAttributeWithValue(kBoardPresent, kBoardPresentTrue) &&
        (HasBatteries(*controller) || controller->HasAttributeWithValue(kNoBatteryWriteCache, kNbwcEnabled));
    // The split also needs a cache board and either batteries, whatever their status, or the
    // no-battery write cache switched on. visit repeats the tests for caching volumes and a split
    // cache, since arguments may arrive without this offer having been consulted.
    if (offerRatio) {
        CapabilityPtr percent = OpenSetting(
            kReadPercent, "ATTR_VALUE_INSTANCE_TYPE_NUMERIC", std::to_string(ReadShareOf(device->GetValueFor(kRatio))),
            std::to_string(ReadShareOf(device->GetValueFor("ATTR_NAME_DEFAULT_CACHE_RATIO"))),
            std::to_string(MaximumReadPercent(*controller)), "0");
        // The increment is published for the caller's benefit; ParseReadPercent checks the range
        // but not the step, so 33 is accepted where 5 is published.
        const bool coarse = controller->HasAttributeWithValue("ATTR_NAME_ALTERNATE_TVX_CACHE_ALGORITHM",
                                                              "ATTR_VALUE_ALTERNATE_TVX_CACHE_ALGORITHM_TRUE");
        percent->SetAttribute(
            Core::NamedAttribute("ATTR_NAME_CACHE_RATIO_INCREMENT", static_cast<unsigned short>(coarse ? 50 : 5)));
        Core::AddToSubscriber(*root, percent);
    }

    for (const Core::DevicePtr& volume : FindLogicalDrives(device)) {
        // Volumes that do not report an accelerator state are left out, as there would be no
        // present state to publish.
        if (!IsCacheableVolume(*volume) || !volume->HasAttribute("ATTR_NAME_ARRAY_ACCELERATOR"))
            continue;
        const bool on =
            volume->HasAttributeWithValue("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
        Core::AddToSubscriber(*drives,
                              CapabilityPtr(new Core::CapabilityInstance(volume->GetValueFor(kUniqueId), on, on)));
    }
    // Added even when no volume qualified, so the list may be empty.
    Core::AddToSubscriber(*root, drives);

    if (device->HasAttribute("ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE") &&
        device->HasAttributeWithValue(kBoardPresent, kBoardPresentTrue) && NoBatteryWriteCacheSupported(*device)) {
        // The disabled choice carries the fixed true whatever the present state is, while the last
        // flag of each choice follows the present state. The setting below is built the same way.
        const bool on = device->HasAttributeWithValue(kNoBatteryWriteCache, kNbwcEnabled);
        Core::AddToSubscriber(
            *root, SettingChoices(kNoBatteryWriteCache, {{"ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED", true, !on},
                                                         {kNbwcEnabled, false, on}}));
    }
    if (!Schema::IsTkvCapabilityMaskEnabled() && device->HasAttribute(kWaitForCacheRoom)) {
        const bool on = device->HasAttributeWithValue(kWaitForCacheRoom, kWaitTrue);
        Core::AddToSubscriber(
            *root, SettingChoices(kWaitForCacheRoom,
                                  {{kWaitTrue, false, on}, {"ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE", true, !on}}));
    }
    return root;
}

// Refusals that depend on the ratio come before any command is sent. After that a failed sense or
// a map that cannot be stored ends the run before the configuration is sent, so the controller
// does not receive a half-edited structure.
Core::OperationReturn WriteManageArrayAccelerator::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = controller.GetSharedThis();
    BMICDevice& transport = controller;

    const bool ratioAsked = HasArgument(kRatio) || HasArgument(kReadPercent);
    std::optional<CacheRatio> ratio;
    if (ratioAsked) {
        const char* refusal = nullptr;
        if (HasCachingVolumes(self))
            refusal = "ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_AVAILABLE_WITH_QSORRINCACHE";
        else if (controller.HasAttributeWithValue("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE"))
            refusal = "ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_SPLIT_CACHE";
        if (refusal != nullptr) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILED");
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", refusal));
            return result;
        }
        ratio = RequestedRatio(*this, controller, result);
        if (!ratio)
            return result;
    }

    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense(0);
    // Both tests are needed: the command may fail to execute, or execute and leave a failure in
    // the result. In either case there is no valid structure to edit.
    if (!ExecuteBmicAndReportFailure(sense, &transport, result) || !result.IsSuccess())
        return result;
    // The edits start from the sensed contents, so fields that no step touches keep the values the
    // controller reported.
    CacheConfigStatus status = sense.Data();
    if (ratio)
        SplitCacheMemory(status, *ratio);

    // Drives the user cannot choose keep the state they have.
    DriveMaps::CacheDisabledMap served(transport);
    BuildAcceleratedDriveMap(self, served, false);
    const bool idSeen = ApplyArguments(*this, self, status, served);
    const bool cachingPresent = HasCachingPresent(self);
    // There are three cases. Named drives give a new map, a ratio alone rebuilds the map with true
    // and stores it, and a request with neither, such as one that changes just a flag, leaves the
    // map in the structure untouched.
    bool storeMap = idSeen;
    if (idSeen) {
        // This follows the arguments so that a forced role overrides a request naming the same
        // drive.
        ForceDriveRoles(self, served);
    } else if (ratio) {
        BuildAcceleratedDriveMap(self, served, true);
        storeMap = true;
    }
    // This has to come before the store below, which puts the finished map into the structure.
    if (storeMap)
        KeepUnshownDrivesServed(self, transport, status, served);
    if (storeMap && !StoreAcceleratedDriveMap(status, served))
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    // The caching test was made earlier and is handed in; when it holds, the write share stays
    // even without a working battery.
    ApplyBatteryRule(controller, status, cachingPresent);
    SendCacheConfiguration(transport, status, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteManageArrayAccelerator::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteManageArrayAcceleratorFilter);
}

} // namespace Operations
