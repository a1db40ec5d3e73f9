// Rebuilding a device and its subtree in place: associations are dropped,
// discovery and reads run top-down (children not found again are removed),
// associations are made, chosen reads run again bottom-up, and the write
// operations are filtered.
#include "common/DeviceModelOptions.h"
#include "common/Log.h"
#include "common/OutputStreamToFile.h"
#include "common/Stopwatch.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceEventPublisher.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/DeviceLock.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/core/OperationStatusEntries.h"
#include "devicemodel/core/ReenumerateContext.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/core/VisitorDebugXML.h"

namespace Core {

namespace {

constexpr const char* kSourceDeviceKey = "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID";

// One reenumeration at a time in the process. Taken after the tree lock.
Common::Synchronization::RecursiveProcessMutex& ReenumerationMutex()
{
    static Common::Synchronization::RecursiveProcessMutex mutex;
    return mutex;
}

// What an operation holds between runs: phase 1, no entries, so a run that
// a front end starts later sees no reenumeration.
const Common::shared_ptr<ReenumerateContext>& DefaultContext()
{
    static Common::shared_ptr<ReenumerateContext> context(new ReenumerateContext(1));
    return context;
}

bool RunsInTopDownPass(const DeviceOperation& operation)
{
    return (operation.GetFlags() & (DeviceOperation::FlagTopDown | DeviceOperation::FlagTopDownToo)) != 0;
}

OperationList ClassOperations(OperationRegistry* registry)
{
    OperationList operations;
    if (registry != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(OperationRegistryMutex());
        for (auto it = registry->OperationsBegin(); it != registry->OperationsEnd(); ++it)
            operations.PushBack(*it);
    }
    return operations;
}

class RefreshPredicate : public Device::ReenumeratePredicate {
public:
    bool RunDiscoverOperation(DevicePtr, const std::string&) override { return false; }
    bool DescendIntoChildren(DevicePtr, bool) override { return false; }
    bool MarkChildrenStale(DevicePtr) override { return false; }
};

class ResetPredicate : public Device::ReenumeratePredicate {
public:
    bool RunAssociationOperation(DevicePtr, const std::string&) override { return false; }
    bool RunDiscoverOperation(DevicePtr, const std::string&) override { return false; }
    bool RunReadOperation(DevicePtr, const std::string&) override { return false; }
    bool RegisterWriteOperation(DevicePtr, const std::string&) override { return false; }
};

} // namespace

bool Device::ReenumeratePredicate::RunAssociationOperation(DevicePtr, const std::string&)
{
    return true;
}

bool Device::ReenumeratePredicate::RunDiscoverOperation(DevicePtr, const std::string&)
{
    return true;
}

bool Device::ReenumeratePredicate::RunReadOperation(DevicePtr, const std::string&)
{
    return true;
}

bool Device::ReenumeratePredicate::DescendIntoChildren(DevicePtr, bool)
{
    return true;
}

bool Device::ReenumeratePredicate::DeferWriteRegistration()
{
    return false;
}

bool Device::ReenumeratePredicate::RegisterWriteOperation(DevicePtr, const std::string&)
{
    return true;
}

bool Device::ReenumeratePredicate::MarkChildrenStale(DevicePtr)
{
    return true;
}

Device::ReenumerateResults Device::Refresh()
{
    DeviceLock lock(*this);
    RefreshPredicate predicate;
    return Reenumerate(predicate);
}

Device::ReenumerateResults Device::Reset()
{
    DeviceLock lock(*this);
    ResetPredicate predicate;
    return Reenumerate(predicate);
}

Device::ReenumerateResults Device::Reenumerate(ReenumeratePredicate& predicate)
{
    std::uint32_t tick = 0;
    Common::StopwatchStart(tick);
    // Lock order: the tree lock first, then the reenumeration lock. Refresh,
    // Reset and operations that reenumerate from inside their run already
    // hold the tree lock when they get here; taking it first everywhere means
    // no thread can hold the reenumeration lock while it waits for a tree.
    DeviceLock lock(*this);
    // Out of the tree, its filters and operations would be handed no device.
    if (IsOutOfTree())
        return GoneDeviceResults();
    ReenumerateResults results;
    {
        Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex> reenumerating(
            ReenumerationMutex());
        GetDeviceEventPublisher()->NotifyReenumerate(GetSharedThis());
        results = RunPasses(predicate);
    }
    // The dump reads the live tree: written after the reenumeration lock is
    // released, so a reenumeration of a private copy never holds it while
    // waiting for the live tree's lock.
    FinishReenumeration(results, tick);
    return results;
}

Device::ReenumerateResults Device::RunReenumeration(ReenumeratePredicate& predicate)
{
    std::uint32_t tick = 0;
    Common::StopwatchStart(tick);
    DeviceLock lock(*this);
    if (IsOutOfTree())
        return GoneDeviceResults();
    ReenumerateResults results = RunPasses(predicate);
    FinishReenumeration(results, tick);
    return results;
}

// What a reenumeration of a device out of the tree answers: nothing was
// read, and the device is gone, as an operation on a stale device answers.
// It is named by the id it had in the tree: without its parent it would
// build only the last part of it.
Device::ReenumerateResults Device::GoneDeviceResults()
{
    const std::string id = GetValueFor("ATTR_NAME_UNIQUE_ID");
    Common::LogWithLevel(Common::LogLevel::Reenumeration, "Not reenumerated, no longer in the tree: %s", id.c_str());
    OperationReturn gone("ATTR_VALUE_STATUS_DEVICE_DELETED");
    gone.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_UNIQUE_ID", id));
    ReenumerateResults results;
    results.PushBack(gone);
    return results;
}

Device::ReenumerateResults Device::RunPasses(ReenumeratePredicate& predicate)
{
    Common::LogWithLevel(Common::LogLevel::Reenumeration, "%s", "Reenumerate Start");
    ReenumerateResults results;
    Common::shared_ptr<ReenumerateContext> context(new ReenumerateContext(1, true));
    context->SetAttribute(kSourceDeviceKey, GetValueFor("ATTR_NAME_UNIQUE_ID"));

    ClearAssociationsPass(predicate);
    Common::LogWithLevel(Common::LogLevel::Reenumeration, "%s", "Top-Down Reenumerate");
    TopDownPass(predicate, context, results);
    Common::LogWithLevel(Common::LogLevel::Reenumeration, "%s", "CreateAssociations");
    AssociationPass(predicate, results);
    Common::LogWithLevel(Common::LogLevel::Reenumeration, "%s", "Bottom-Up Reenumerate");
    context->SetPhase(2);
    BottomUpPass(predicate, context, results);
    Common::LogWithLevel(Common::LogLevel::Reenumeration, "%s", "RegisterWriteOperations");
    WritePass(predicate);
    return results;
}

void Device::FinishReenumeration(ReenumerateResults& results, std::uint32_t startTick)
{
    if (IsTreeXmlDumpEnabled()) {
        Common::shared_ptr<Common::OutputStream> file(new Common::OutputStreamToFile(Common::GetModulePath() + ".xml", false));
        DevicePtr root = DeviceFactory().GetRootDevice();
        if (root) {
            VisitorDebugXML dump(file);
            dump.visit(*root);
        }
    }

    OperationReturn summary;
    summary.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_UNIQUE_ID", GetUniqueId()));
    summary.SetAttribute(NamedAttribute("ATTR_NAME_OPERATION_NAME", "OPERATION_DEVICE_INTERFACE"));
    if (IsPerformTimeEnabled()) {
        summary.SetAttributeUnlessEmpty(
            NamedAttribute("ATTR_NAME_PERFORM_TIME", Common::FloatToString(Common::StopwatchElapsedSeconds(startTick))));
    }
    results.PushBack(summary);
    Common::LogWithLevel(Common::LogLevel::Reenumeration, "%s", "Reenumerate Complete");
}

void Device::ClearAssociationsPass(ReenumeratePredicate& predicate)
{
    DeviceLock lock(*this);
    associations_.Clear();
    if (!predicate.DescendIntoChildren(GetSharedThis(), false))
        return;
    for (const DevicePtr& child : ChildrenSnapshot())
        child->ClearAssociationsPass(predicate);
}

void Device::AddOperationStatus(const DeviceOperation& operation, FilterReturn& answer)
{
    answer.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_OPERATION_NAME", operation.GetName()));
    statusEntries_.PushBack(SharedOperationStatus(answer));
}

void Device::TopDownPass(ReenumeratePredicate& predicate, const Common::shared_ptr<ReenumerateContext>& context,
                         ReenumerateResults& results)
{
    DeviceLock lock(*this);
    DevicePtr self = GetSharedThis();
    Common::LogWithLevel(Common::LogLevel::Reenumeration, "Processing device: %s", GetUniqueId().c_str());
    operations_.Clear();
    statusEntries_.Clear();

    if (predicate.MarkChildrenStale(self)) {
        for (const DevicePtr& child : ChildrenSnapshot()) {
            if (child->CanMarkStale())
                child->stale_ = true;
        }
    }

    for (const DeviceOperationPtr& operation : ClassOperations(GetClassOperations())) {
        int kind = operation->GetOperationKind();
        if (kind != DeviceOperation::KindRead && kind != DeviceOperation::KindDiscover)
            continue;
        FilterReturn answer = operation->pFilterImpl()->Apply(self);
        if (!answer.IsAvailable()) {
            AddOperationStatus(*operation, answer);
            continue;
        }
        if (RunsInTopDownPass(*operation)) {
            bool run = kind == DeviceOperation::KindRead ? predicate.RunReadOperation(self, operation->GetName())
                                                         : predicate.RunDiscoverOperation(self, operation->GetName());
            if (run) {
                operation->SetReenumerateContext(context);
                results.PushBack(PerformOperation(operation));
            }
        }
        operation->SetReenumerateContext(DefaultContext());
        operations_.PushBack(operation);
    }

    // Its reads are done: the room its attributes grew into is given back
    // before the devices under it take more.
    CompactAttributes();

    // Discovery has cleared the mark of every child it found again.
    for (const DevicePtr& child : ChildrenSnapshot()) {
        if (child->stale_)
            RemoveChild(child);
    }

    if (predicate.DescendIntoChildren(self, true)) {
        for (const DevicePtr& child : ChildrenSnapshot())
            child->TopDownPass(predicate, context, results);
    }
}

void Device::AssociationPass(ReenumeratePredicate& predicate, ReenumerateResults& results)
{
    DeviceLock lock(*this);
    DevicePtr self = GetSharedThis();
    for (const DeviceOperationPtr& operation : ClassOperations(GetClassOperations())) {
        if (operation->GetOperationKind() != DeviceOperation::KindAssociation ||
            (operation->GetFlags() & DeviceOperation::FlagAssociation) == 0 ||
            !predicate.RunAssociationOperation(self, operation->GetName()))
            continue;
        FilterReturn answer = operation->pFilterImpl()->Apply(self);
        if (answer.IsAvailable())
            results.PushBack(PerformOperation(operation));
        else
            AddOperationStatus(*operation, answer);
    }
    if (predicate.DescendIntoChildren(self, true)) {
        for (const DevicePtr& child : ChildrenSnapshot())
            child->AssociationPass(predicate, results);
    }
}

void Device::BottomUpPass(ReenumeratePredicate& predicate, const Common::shared_ptr<ReenumerateContext>& context,
                          ReenumerateResults& results)
{
    DeviceLock lock(*this);
    DevicePtr self = GetSharedThis();
    if (predicate.DescendIntoChildren(self, true)) {
        for (const DevicePtr& child : ChildrenSnapshot())
            child->BottomUpPass(predicate, context, results);
    }
    for (const DeviceOperationPtr& operation : ClassOperations(GetClassOperations())) {
        if (operation->GetOperationKind() != DeviceOperation::KindRead)
            continue;
        if (!operation->pFilterImpl()->Apply(self).IsAvailable())
            continue;
        if ((operation->GetFlags() & DeviceOperation::FlagBottomUp) != 0 &&
            predicate.RunReadOperation(self, operation->GetName())) {
            operation->SetReenumerateContext(context);
            results.PushBack(PerformOperation(operation));
        }
        operation->SetReenumerateContext(DefaultContext());
    }
}

void Device::WritePass(ReenumeratePredicate& predicate)
{
    DeviceLock lock(*this);
    writeRegistrationPending_ = true;
    if (!predicate.DeferWriteRegistration())
        FilterWriteOperations(predicate);
    if (predicate.DescendIntoChildren(GetSharedThis(), true)) {
        for (const DevicePtr& child : ChildrenSnapshot())
            child->WritePass(predicate);
    }
}

void Device::FilterWriteOperations(ReenumeratePredicate& predicate)
{
    DeviceLock lock(*this);
    if (!writeRegistrationPending_)
        return;
    // Cleared first: a filter that asks this device for its operations must
    // not start the filtering over again.
    writeRegistrationPending_ = false;
    DevicePtr self = GetSharedThis();
    OperationList classOperations = ClassOperations(GetClassOperations());

    // The answers of an earlier filtering go first: an operation run in the
    // top-down pass may have asked for this device's operations, and so
    // filtered its writes, after the lists were emptied.
    for (auto it = operations_.Begin(); it != operations_.End();) {
        if ((*it)->GetOperationKind() == DeviceOperation::KindWrite)
            it = operations_.Erase(it);
        else
            ++it;
    }
    for (const DeviceOperationPtr& operation : classOperations) {
        if (operation->GetOperationKind() != DeviceOperation::KindWrite)
            continue;
        std::string name = operation->GetName();
        for (auto it = statusEntries_.Begin(); it != statusEntries_.End();) {
            if ((*it)->GetValueFor("ATTR_NAME_OPERATION_NAME") == name)
                it = statusEntries_.Erase(it);
            else
                ++it;
        }
    }

    // Filtered after the device left the tree: no write is offered.
    if (!self)
        return;
    for (const DeviceOperationPtr& operation : classOperations) {
        if (operation->GetOperationKind() != DeviceOperation::KindWrite ||
            !predicate.RegisterWriteOperation(self, operation->GetName()))
            continue;
        Common::LogWithLevel(Common::LogLevel::Filter | Common::LogLevel::Reenumeration, "Apply filter for operation: %s",
                             operation->GetName().c_str());
        FilterReturn answer = operation->pFilterImpl()->Apply(self);
        if (answer.IsAvailable()) {
            operation->ClearArguments();
            operation->SetReenumerateContext(DefaultContext());
            operations_.PushBack(operation);
        } else {
            AddOperationStatus(*operation, answer);
        }
    }
}

void Device::ResolveDeferredRegistration()
{
    DeviceLock lock(*this);
    if (!writeRegistrationPending_)
        return;
    ReenumeratePredicate everyWrite;
    FilterWriteOperations(everyWrite);
}

void Device::ResolveDeferredRegistrationFor(const std::string& operationName)
{
    DeviceLock lock(*this);
    if (!writeRegistrationPending_)
        return;
    // Reads and discoveries were offered or refused by the reenumeration
    // itself: only a write's answer waits for the deferred filtering, which
    // costs as much as the device's reads.
    bool isWrite = false;
    if (OperationRegistry* registry = GetClassOperations()) {
        std::lock_guard<std::recursive_mutex> registryLock(OperationRegistryMutex());
        for (auto it = registry->OperationsBegin(); it != registry->OperationsEnd() && !isWrite; ++it)
            isWrite = (*it)->GetOperationKind() == DeviceOperation::KindWrite && (*it)->GetName() == operationName;
    }
    if (isWrite)
        ResolveDeferredRegistration();
}

void Device::RebuildOperationLists()
{
    DeviceLock lock(*this);
    if (!writeRegistrationPending_) {
        OperationList offered;
        OperationStatusList statuses;
        for (const DeviceOperationPtr& operation : ClassOperations(GetClassOperations())) {
            int kind = operation->GetOperationKind();
            if (kind != DeviceOperation::KindRead && kind != DeviceOperation::KindDiscover)
                continue;
            std::string name = operation->GetName();
            if (DeviceOperationPtr current = GetOperation(name))
                offered.PushBack(current);
            else if (OperationStatusPtr status = GetOperationStatus(name))
                statuses.PushBack(status);
        }
        operations_ = offered;
        statusEntries_ = statuses;
        writeRegistrationPending_ = true;
    }
    ResolveDeferredRegistration();
}

} // namespace Core
