#include "devicemodel/operations/flash/WriteFlashSEPFirmware.h"

#include "common/Clock.h"
#include "common/Log.h"
#include "common/Map.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/discovery/EnclosureNameTables.h"
#include "devicemodel/operations/flash/BoundedDecimalArgument.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/FirmwareImageFile.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/operations/flash/SEPControllerFirmwareMinimums.h"
#include "devicemodel/operations/flash/SEPFlashFilterSteps.h"
#include "devicemodel/operations/flash/SEPFlashThreadable.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ScsiMaintenanceCommands.h"

#include <cstdint>
#include <limits>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;
using Common::Synchronization::ThreadHolder;

constexpr const char* kSepUnknown = "UNKNOWN";
constexpr const char* kSepProductId = "ATTR_NAME_PRODUCT_ID";
constexpr const char* kSepUniqueId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kSepAddress = "ATTR_NAME_BUFFER_ADDRESS";
constexpr const char* kSepSize = "ATTR_NAME_BUFFER_SIZE";
constexpr const char* kSepFileName = "ATTR_NAME_FIRMWARE_FILE_NAME";
constexpr const char* kSepResetSep = "ATTR_NAME_RESET_SEP";
constexpr const char* kSepHotplug = "ATTR_NAME_DISABLE_HOTPLUG_EVENTS";
constexpr const char* kSepFlashType = "ATTR_NAME_FLASH_TYPE";
constexpr const char* kSepMaxParallel = "ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE";
constexpr const char* kSepRescanDelay = "ATTR_NAME_RESCAN_DELAY";
constexpr const char* kSepMissing = "ATTR_VALUE_STATUS_ARGUMENT_MISSING";
constexpr const char* kSepInvalid = "ATTR_VALUE_STATUS_ARGUMENT_INVALID";
constexpr const char* kSepFlashError = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";
constexpr const char* kSepClosed = "ATTR_VALUE_INSTANCE_RANGE_CLOSED";

bool IsDeviceOfType(const Core::DevicePtr& device, const char* type)
{
    return device && device->HasAttributeWithValue("ATTR_NAME_TYPE", type);
}

Common::list<Core::DevicePtr> FindSEPsBelow(const Core::DevicePtr& device)
{
    Common::list<Core::DevicePtr> seps;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"));
    finder.Find(seps, Core::DeviceFinder::Subtree);
    return seps;
}

bool QualifiesForFlash(const Core::DevicePtr& sep)
{
    return IsFlashableSEP(sep) && MeetsMinimumSEPRevision(sep);
}

void AddSEPProductCapabilities(const Common::shared_ptr<Core::Capability>& parent, const std::string& key,
                               bool behindArrayController)
{
    if (!IsLongResetSEPProduct(key)) {
        const auto reset = StringParameter(kSepResetSep, kSepClosed);
        AddValue(reset, "ATTR_VALUE_RESET_SEP_TRUE");
        AddValue(reset, "ATTR_VALUE_RESET_SEP_FALSE", true);
        parent->AddSubCapability(reset);
    }
    if (behindArrayController) {
        const auto hotplug = StringParameter(kSepHotplug, kSepClosed);
        AddValue(hotplug, "ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE", true);
        AddValue(hotplug, "ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE");
        parent->AddSubCapability(hotplug);
    }
}

Common::shared_ptr<Core::Capability> SepParameter(const char* name, const char* type, const char* cardinality,
                                               const char* range)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(name, type, cardinality, "ATTR_VALUE_ACTION_ABSOLUTE", range));
}

void PauseControllerForSEPs(const Core::DevicePtr& owner, bool disableHotplug)
{
    Common::LogWithLevel(Common::LogLevel::Flash, "Issuing pause background activity");
    SysMod::NoTransferControllerCommand<SysMod::PauseBackgroundActivityTrait> pause(disableHotplug ? 1 : 0);
    pause.SendWithRetry(dynamic_cast<SysMod::BMICDevice*>(owner.get()));
    Common::LogWithLevel(Common::LogLevel::Flash, "Pause background activity completed");
}

void ResumeControllerAfterSEPs(const Core::DevicePtr& owner)
{
    Common::LogWithLevel(Common::LogLevel::Flash, "Issuing resume background activity");
    SysMod::NoTransferControllerCommand<SysMod::ResumeBackgroundActivityTrait> resume(0);
    resume.SendWithRetry(dynamic_cast<SysMod::BMICDevice*>(owner.get()));
    Common::LogWithLevel(Common::LogLevel::Flash, "Resume background activity completed");
}

// The failed workers' results in worker order; the result becomes the list
// when there is any.
void GatherWorkerFailures(const std::vector<std::unique_ptr<SEPFlashThreadable>>& workers, Core::OperationReturn& result)
{
    Core::OperationReturnList failed;
    for (const auto& worker : workers) {
        const Core::OperationReturn outcome = worker->GetResult();
        if (!outcome.IsSuccess())
            failed.PushBack(outcome);
    }
    if (failed.IsEmpty())
        return;
    result = Core::OperationReturn("ATTR_VALUE_STATUS_OPERATION_RETURN_LIST");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_RETURN_LIST", Core::AttributeValue(failed)));
}

} // namespace

bool WriteFlashSEPFirmware::ResetWanted() const
{
    return !HasArgumentWithValue(kSepResetSep, "ATTR_VALUE_RESET_SEP_FALSE");
}

Common::shared_ptr<Core::Capability> WriteFlashSEPFirmware::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (!device)
        return root;
    const Core::DevicePtr owner = GetOwningControllerOrHba(device);
    const bool behindArrayController = owner && !IsHostBusAdapter(owner);
    if (IsDeviceOfType(device, "ATTR_VALUE_TYPE_SEP")) {
        root->AddSubCapability(FirmwareFileParameter());
        AddSEPProductCapabilities(root, GetSEPProductKey(device), behindArrayController);
        return root;
    }

    const Common::list<Core::DevicePtr> seps = FindSEPsBelow(device);
    Common::map<std::string, int> namesFound;
    for (const Core::DevicePtr& sep : seps) {
        const std::string name = EnclosureNameTable(sep);
        const auto found = namesFound.Find(name);
        if (found == namesFound.End())
            namesFound.Insert({name, 1});
        else
            ++found->second;
    }
    const auto products = SepParameter(kSepProductId, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE", kSepClosed);
    const auto uniqueIds = SepParameter(kSepUniqueId, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE", kSepClosed);
    unsigned productCount = 0;
    unsigned uniqueIdCount = 0;
    for (const auto& [name, count] : namesFound) {
        int qualified = 0;
        for (const Core::DevicePtr& sep : seps) {
            if (EnclosureNameTable(sep) != name || !QualifiesForFlash(sep))
                continue;
            AddValue(uniqueIds, sep->GetValueFor(kSepUniqueId));
            ++qualified;
            ++uniqueIdCount;
        }
        if (qualified == count) {
            Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(name, false, false));
            AddSEPProductCapabilities(instance, name, behindArrayController);
            products->AddSubCapability(instance);
            ++productCount;
        }
    }
    if (productCount > 0) {
        AddValue(products, kSepUnknown);
        root->AddSubCapability(products);
    }
    if (uniqueIdCount > 0)
        root->AddSubCapability(uniqueIds);
    if (productCount == 0 && uniqueIdCount == 0)
        return root;
    root->AddSubCapability(FirmwareFileParameter());
    const auto limit = SepParameter(kSepMaxParallel, "ATTR_VALUE_INSTANCE_TYPE_NUMERIC", "ATTR_VALUE_CARDINALITY_SINGLE",
                                 "ATTR_VALUE_INSTANCE_RANGE_OPEN");
    limit->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", "0"));
    limit->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", std::to_string(uniqueIdCount)));
    AddValue(limit, 0u, true);
    root->AddSubCapability(limit);
    const auto flashType = StringParameter(kSepFlashType, kSepClosed);
    AddValue(flashType, "ATTR_VALUE_FLASH_TYPE_SERIAL", true, true);
    AddValue(flashType, "ATTR_VALUE_FLASH_TYPE_PARALLEL");
    root->AddSubCapability(flashType);
    return root;
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    return FlashSEPs(controller.GetSharedThis());
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::HostBusAdapter& adapter)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(adapter.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    return FlashSEPs(adapter.GetSharedThis());
}

void WriteFlashSEPFirmware::SelectSEPs(Run& run, Core::OperationReturn& result)
{
    if (HasArgument(kSepProductId) && GetArgument(kSepProductId) != kSepUnknown) {
        const std::string wanted = GetArgument(kSepProductId);
        for (const Core::DevicePtr& sep : FindSEPsBelow(run.device))
            if (sep->GetValueFor(kSepProductId) == wanted || GetSEPProductKey(sep) == wanted)
                run.seps.PushBack(sep);
        // A product that names nothing here is a mistake, not a finished run.
        if (run.seps.IsEmpty())
            Core::SetArgumentStatus(kSepInvalid, kSepProductId, result);
        else
            run.productKey = GetSEPProductKey(*run.seps.begin());
        return;
    }
    for (auto it = ArgumentsBegin(); it != ArgumentsEnd() && result.IsSuccess(); ++it) {
        if (it->first != ActionSet || it->second.first != kSepUniqueId)
            continue;
        Core::DeviceFinder finder(run.device);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"));
        finder.AddCriterion(Core::NamedAttribute(kSepUniqueId, it->second.second));
        const Core::DevicePtr sep = finder.FindFirst(Core::DeviceFinder::Subtree);
        if (!sep) {
            Core::SetArgumentStatus(kSepInvalid, kSepUniqueId, result);
            break;
        }
        const std::string key = GetSEPProductKey(sep);
        // One run flashes one product with one method and one timing.
        if (!run.seps.IsEmpty() && key != run.productKey) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                     "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION"));
            run.productKey = kSepUnknown;
            run.seps.Clear();
            return;
        }
        run.seps.PushBack(sep);
        run.productKey = key;
    }
}

void WriteFlashSEPFirmware::ReadRunOptions(Run& run, Core::OperationReturn& result)
{
    run.parallelLimit = static_cast<std::uint16_t>(run.seps.Size());
    if (HasArgument(kSepMaxParallel)) {
        const auto limit = ParseBoundedDecimal(GetArgument(kSepMaxParallel), 0xFFFF);
        if (!limit)
            Core::SetArgumentStatus(kSepInvalid, kSepMaxParallel, result);
        else
            run.parallelLimit = static_cast<std::uint16_t>(*limit);
    } else if (IsLongResetSEPProduct(run.productKey)) {
        run.parallelLimit = kLongResetParallelLimit;
    }
    if (HasArgument(kSepRescanDelay)) {
        const auto seconds =
            ParseBoundedDecimal(GetArgument(kSepRescanDelay), std::numeric_limits<std::int32_t>::max() / 1000);
        if (!seconds)
            Core::SetArgumentStatus(kSepInvalid, kSepRescanDelay, result);
        else if (run.productKey != kSepUnknown)
            run.settings.SetWaitMilliseconds(static_cast<std::int32_t>(*seconds * 1000));
    }
}

Core::OperationReturn WriteFlashSEPFirmware::FlashSEPs(const Core::DevicePtr& device)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Run run;
    run.device = device;
    const Core::DevicePtr owner = GetOwningControllerOrHba(device);
    run.adapterRun = IsHostBusAdapter(owner);

    if (!HasArgument(kSepAddress))
        Core::SetArgumentStatus(kSepMissing, kSepAddress, result);
    if (!HasArgument(kSepSize))
        Core::SetArgumentStatus(kSepMissing, kSepSize, result);
    const bool hasProduct = HasArgument(kSepProductId);
    const bool hasUniqueId = HasArgument(kSepUniqueId);
    if (!hasProduct && !hasUniqueId)
        Core::SetArgumentStatus(kSepMissing, kSepProductId, result);
    if ((!hasProduct || GetArgument(kSepProductId) == kSepUnknown) && !hasUniqueId)
        Core::SetArgumentStatus(kSepMissing, kSepUniqueId, result);
    if (hasProduct && hasUniqueId && GetArgument(kSepProductId) != kSepUnknown) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION"));
    }
    run.reset = ResetWanted();
    const bool disableHotplug = !HasArgumentWithValue(kSepHotplug, "ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE");
    run.parallel = HasArgumentWithValue(kSepFlashType, "ATTR_VALUE_FLASH_TYPE_PARALLEL");

    if (result.IsSuccess())
        SelectSEPs(run, result);
    if (!run.seps.IsEmpty())
        LookupFlashProductInfo(*run.seps.begin(), run.settings);
    ReadRunOptions(run, result);
    // The image is checked before anything is paused or sent.
    std::span<const std::uint8_t> image;
    if (result.IsSuccess()) {
        if (const auto held = HeldImage(*this, kMaxImageLength, result))
            image = *held;
    }

    const bool controllerRun = run.productKey != kSepUnknown && !run.adapterRun;
    if (result.IsSuccess() && controllerRun)
        PauseControllerForSEPs(owner, disableHotplug);
    if (result.IsSuccess()) {
        if (run.productKey != kSepUnknown && run.settings.GetSortFlag() >= 2)
            SortDevicesByAttribute(run.seps, IsDeviceNumberOrderedSEPProduct(run.productKey)
                                                 ? MakeAttributeSortKey("ATTR_NAME_DEVICE_NUMBER", 0)
                                                 : MakeAttributeSortKey("ATTR_NAME_BOX", 1));
        if (!run.adapterRun) {
            run.controller = FindArrayControllerBelow(owner);
            const Core::DevicePtr& c = run.controller;
            run.noScan = c && (c->HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                                         "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK") ||
                               c->HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                                         "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW") ||
                               c->HasAttributeWithValue("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                                         "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW"));
        } else {
            run.noScan = true;
        }
        Workers workers = MakeWorkers(run, image);
        if (run.parallel)
            FlashSEPsInParallel(run, workers, result);
        else
            FlashSEPsSerially(run, workers, result);
    }
    if (controllerRun)
        ResumeControllerAfterSEPs(owner);
    return result;
}

WriteFlashSEPFirmware::Workers WriteFlashSEPFirmware::MakeWorkers(const Run& run, std::span<const std::uint8_t> image)
{
    Workers workers;
    const auto size = static_cast<std::int32_t>(image.size());
    for (const Core::DevicePtr& sep : run.seps) {
        if (!QualifiesForFlash(sep))
            continue;
        switch (run.settings.GetMode()) {
        case kSEPFlashModeDeferredThenReset:
            workers.emplace_back(new ModeEFSEPFlashThreadable(sep, run.productKey, image.data(), size, !run.adapterRun));
            break;
        case kSEPFlashModeOffsets:
            workers.emplace_back(new Mode7SEPFlashThreadable(sep, run.productKey, image.data(), size, !run.adapterRun));
            break;
        case kSEPFlashModeDeferred:
            workers.emplace_back(new ModeESEPFlashThreadable(sep, run.productKey, image.data(), size,
                                                             run.settings.GetChunkSize(), !run.adapterRun));
            break;
        default:
            break;
        }
    }
    return workers;
}

void WriteFlashSEPFirmware::WaitAndScan(const Run& run)
{
    Common::LogWithLevel(Common::LogLevel::Flash, "Waiting for the SEP to come back online after reset");
    Common::GetClock().Sleep(static_cast<std::uint32_t>(run.settings.GetWaitMilliseconds()));
    if (run.adapterRun || run.noScan)
        return;
    Common::LogWithLevel(Common::LogLevel::Flash, "Scanning for the devices");
    SysMod::CISSScan scan;
    scan.Send(dynamic_cast<SysMod::SCSIDevice*>(run.controller ? run.controller.get() : run.device.get()));
    Common::LogWithLevel(Common::LogLevel::Flash, "Scan completed");
}

void WriteFlashSEPFirmware::FlashSEPsSerially(const Run& run, Workers& workers, Core::OperationReturn& result)
{
    Common::LogWithLevel(Common::LogLevel::Flash, "Serial flash started");
    Core::OperationReturn running("ATTR_VALUE_STATUS_SUCCESS");
    bool allGood = true;
    for (const auto& worker : workers) {
        worker->PauseBackgroundActivity();
        worker->Flash();
        if (!worker->GetResult().IsSuccess()) {
            running = worker->GetResult();
            allGood = false;
        }
        if (run.productKey == kSepUnknown || !run.reset || !CanResetAfterFlash(run.settings, running)) {
            worker->ResumeBackgroundActivity();
            continue;
        }
        if (IsLongResetSEPProduct(run.productKey))
            Common::GetClock().Sleep(kLongResetPauseMilliseconds);
        worker->Reset();
        worker->ResumeBackgroundActivity();
        // Only a worker behind an array controller looks for its SEP again.
        Run one = run;
        one.noScan = run.noScan || !worker->IsBehindArrayController();
        WaitAndScan(one);
        worker->Rediscover();
        if (!worker->GetResult().IsSuccess())
            allGood = false;
    }
    if (!allGood)
        GatherWorkerFailures(workers, result);
}

void WriteFlashSEPFirmware::FlashSEPsInParallel(const Run& run, Workers& workers, Core::OperationReturn& result)
{
    Common::LogWithLevel(Common::LogLevel::Flash, "Parallel flash started");
    std::vector<ThreadHolder> threads(workers.size());
    std::size_t firstUnjoined = 0;
    std::uint16_t started = 0;
    for (std::size_t i = 0; i < workers.size(); ++i) {
        Common::Synchronization::StartThread(threads[i], workers[i].get());
        ++started;
        if (run.parallelLimit != 0 && started % run.parallelLimit == 0) {
            for (; firstUnjoined <= i; ++firstUnjoined)
                Common::Synchronization::JoinThread(threads[firstUnjoined]);
        }
    }
    for (; firstUnjoined < threads.size(); ++firstUnjoined)
        Common::Synchronization::JoinThread(threads[firstUnjoined]);

    GatherWorkerFailures(workers, result);
    if (run.productKey == kSepUnknown || !run.reset || !CanResetAfterFlash(run.settings, result)) {
        for (const auto& worker : workers)
            worker->ResumeBackgroundActivity();
        return;
    }
    if (IsLongResetSEPProduct(run.productKey))
        Common::GetClock().Sleep(kLongResetPauseMilliseconds);
    for (const auto& worker : workers) {
        worker->Reset();
        worker->ResumeBackgroundActivity();
    }
    WaitAndScan(run);
    if (!run.adapterRun)
        for (const auto& worker : workers)
            worker->Rediscover();
    GatherWorkerFailures(workers, result);
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::SEP& sep)
{
    // A processor that may not be flashed says why rather than being skipped.
    const Core::FilterReturn answer = pFilterImpl()->Apply(sep.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const bool fromMemory = HasArgument(kSepAddress) && HasArgument(kSepSize);
    if (!fromMemory && !HasArgument(kSepFileName))
        Core::SetArgumentStatus(kSepMissing, kSepFileName, result);
    const Core::DevicePtr device = sep.GetSharedThis();
    const Core::DevicePtr owner = GetOwningControllerOrHba(device);
    const bool behindAdapter = IsHostBusAdapter(owner);
    const bool disableHotplug = !HasArgumentWithValue(kSepHotplug, "ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE");

    // The image is read before the controller is paused, so that a bad file
    // or buffer sends nothing.
    std::vector<std::uint8_t> fileImage;
    std::span<const std::uint8_t> image;
    if (result.IsSuccess()) {
        if (fromMemory) {
            if (const auto held = HeldImage(*this, kMaxImageLength, result))
                image = *held;
        } else if (ReadFirmwareImageFile(GetArgument(kSepFileName), kMaxImageLength, fileImage, result)) {
            image = fileImage;
        }
    }
    const bool paused = result.IsSuccess() && !behindAdapter && owner;
    if (paused)
        PauseControllerForSEPs(owner, disableHotplug);
    if (result.IsSuccess() && QualifiesForFlash(device))
        FlashOneSEP(sep, image, behindAdapter, result);
    if (paused)
        ResumeControllerAfterSEPs(owner);
    return result;
}

void WriteFlashSEPFirmware::FlashOneSEP(Schema::SEP& sep, std::span<const std::uint8_t> image, bool behindAdapter,
                                        Core::OperationReturn& result)
{
    const Core::DevicePtr device = sep.GetSharedThis();
    const std::string key = GetSEPProductKey(device);
    FlashProductInfo settings;
    LookupFlashProductInfo(device, settings);
    const auto size = static_cast<std::int32_t>(image.size());
    Common::LogWithLevel(Common::LogLevel::Flash, "Flash started");
    std::unique_ptr<SEPFlashThreadable> worker;
    switch (settings.GetMode()) {
    case kSEPFlashModeOffsets:
        worker.reset(new Mode7SEPFlashThreadable(device, key, image.data(), size, !behindAdapter));
        break;
    case kSEPFlashModeDeferred:
        worker.reset(new ModeESEPFlashThreadable(device, key, image.data(), size, settings.GetChunkSize(),
                                                 !behindAdapter));
        break;
    default:
        worker.reset(new ModeEFSEPFlashThreadable(device, key, image.data(), size, !behindAdapter));
        break;
    }
    worker->PauseBackgroundActivity();
    worker->Flash();
    result = worker->GetResult();
    const auto goOn = [&] { return result.IsSuccess() || result.HasAttributeWithValue("ATTR_NAME_STATUS", kSepFlashError); };
    if (settings.GetMode() == kSEPFlashModeDeferredThenReset && ResetWanted()) {
        if (goOn()) {
            worker->Reset();
            result = worker->GetResult();
        }
        // Behind an adapter there is no controller to look through.
        if (!behindAdapter && goOn()) {
            Common::LogWithLevel(Common::LogLevel::Flash, "Waiting for the SEP to come back online after reset");
            Common::GetClock().Sleep(kSingleSEPWaitMilliseconds);
            worker->Rediscover();
            result = worker->GetResult();
        }
    }
    worker->ResumeBackgroundActivity();
}

Common::shared_ptr<Core::Filter> WriteFlashSEPFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashSEPFirmwareFilter);
}

Core::FilterReturn WriteFlashSEPFirmwareFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    const Core::DevicePtr owner = GetOwningControllerOrHba(device);
    const bool behindAdapter = IsHostBusAdapter(owner);
    if (behindAdapter) {
        if (!IsCsmiHostBusAdapter(owner)) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
            return answer;
        }
    } else {
        answer = FilterControllerStatus().Apply(device);
        if (!answer.IsAvailable())
            return answer;
    }
    const bool isSep = IsDeviceOfType(device, "ATTR_VALUE_TYPE_SEP");
    if (!isSep && !IsDeviceOfType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") && !IsDeviceOfType(device, "ATTR_VALUE_TYPE_HBA")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        return answer;
    }
    if (isSep) {
        if (!IsFlashableSEP(device)) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE");
            return answer;
        }
        if (!MeetsMinimumSEPRevision(device)) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION");
            return answer;
        }
    } else {
        bool any = false;
        for (const Core::DevicePtr& sep : FindSEPsBelow(device))
            any = any || QualifiesForFlash(sep);
        if (!any) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION");
            return answer;
        }
    }
    if (!behindAdapter && !ArrayControllerMeetsFirmwareMinimum(owner, SEPFlashControllerMinimums()))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE");
    return answer;
}

} // namespace Operations
