#include "devicemodel/core/EventSourceZORVModTreeDelta.h"

#include "common/Clock.h"
#include "common/ProcessMutex.h"
#include "common/TextConversion.h"
#include "common/Time.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceLock.h"
#include "devicemodel/core/ModRoot.h"

namespace Core {

namespace {

using SubscriptionMutex = Common::Synchronization::RecursiveProcessMutex;
using SubscriptionLock = Common::Synchronization::ScopedMutexLock<SubscriptionMutex>;

// Subscriptions and poll steps of every tree-delta source. Lock order: this
// mutex, then a tree's lock, then the reenumeration lock.
SubscriptionMutex& TheSubscriptionMutex()
{
    static SubscriptionMutex mutex;
    return mutex;
}

// Set on every poller thread: subscribers run there, inside a poll step.
thread_local bool t_onPollerThread = false;

// How long the poller sleeps between two looks at its running flag, so an
// unsubscribe does not wait for a whole interval.
constexpr std::uint32_t kRunningCheckMs = 100;

// The poll step: reads and discovery again, no associations, writes left
// to first use.
class EventRefreshPredicate : public Device::ReenumeratePredicate {
public:
    bool RunAssociationOperation(DevicePtr, const std::string&) override { return false; }
    bool DeferWriteRegistration() override { return true; }
};

bool IsModRootType(Device& device)
{
    return device.HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT");
}

void PublishTreeEvent(EventSubscriber& subscriber, Device& device, const char* qualifier,
                      const std::string& attributeName, const AttributeValue& oldValue, const AttributeValue& newValue)
{
    AttributeSource event;
    if (attributeName.empty()) {
        for (auto it = device.AttributesBegin(); it != device.AttributesEnd(); ++it)
            event.SetAttributeUnlessEmpty(*it);
    }
    event.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_EVENT_TIME_STAMP", Common::time().ToString()));
    event.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_TYPE", device.GetValueFor("ATTR_NAME_TYPE")));
    event.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_EVENT_QUALIFIER", qualifier));
    event.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_UNIQUE_ID", device.GetValueFor("ATTR_NAME_UNIQUE_ID")));
    event.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_ATTR_NAME", attributeName));
    event.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_OLD_VALUE", oldValue));
    event.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_NEW_VALUE", newValue));
    subscriber.ReceiveEvent(event);
}

void ReportDeviceAddedOrRemoved(EventSubscriber& subscriber, const DevicePtr& oldDevice, const DevicePtr& newDevice)
{
    if (!oldDevice && newDevice)
        PublishTreeEvent(subscriber, *newDevice, "ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE", std::string(), AttributeValue(),
                         AttributeValue());
    else if (oldDevice && !newDevice)
        PublishTreeEvent(subscriber, *oldDevice, "ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE", std::string(),
                         AttributeValue(), AttributeValue());
}

void CompareDeviceAttributes(EventSubscriber& subscriber, Device& oldDevice, Device& newDevice)
{
    const char* changed = "ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE";
    AttributeMap remaining;
    for (auto it = newDevice.AttributesBegin(); it != newDevice.AttributesEnd(); ++it)
        remaining.Insert(*it);
    for (auto it = oldDevice.AttributesBegin(); it != oldDevice.AttributesEnd(); ++it) {
        auto now = remaining.Find(it->first);
        if (now == remaining.End()) {
            PublishTreeEvent(subscriber, oldDevice, changed, it->first, it->second, AttributeValue());
            continue;
        }
        if (!it->second.Equals(now->second))
            PublishTreeEvent(subscriber, oldDevice, changed, it->first, it->second, now->second);
        remaining.Erase(it->first);
    }
    for (const AttributeEntry& added : remaining)
        PublishTreeEvent(subscriber, newDevice, changed, added.first, AttributeValue(), added.second);
}

} // namespace

void CompareDeviceTrees(EventSubscriber& subscriber, const DevicePtr& oldDevice, const DevicePtr& newDevice)
{
    if (!oldDevice || !newDevice)
        ReportDeviceAddedOrRemoved(subscriber, oldDevice, newDevice);
    else if (oldDevice->IsSameDevice(newDevice))
        CompareDeviceAttributes(subscriber, *oldDevice, *newDevice);

    DeviceList unmatched;
    if (newDevice)
        unmatched = newDevice->ChildrenSnapshot();
    if (oldDevice) {
        for (const DevicePtr& child : oldDevice->ChildrenSnapshot()) {
            DeviceIterator twin = FindSameDevice(unmatched.Begin(), unmatched.End(), child);
            DevicePtr counterpart;
            if (twin != unmatched.End()) {
                counterpart = *twin;
                unmatched.Erase(twin);
            }
            CompareDeviceTrees(subscriber, child, counterpart);
        }
    }
    for (const DevicePtr& child : unmatched)
        CompareDeviceTrees(subscriber, DevicePtr(), child);
}

// One watched device: its thread and what the thread shares with the source.
struct EventSourceZORVModTreeDelta::Poller : public Common::Synchronization::Threadable {
    Poller(const std::atomic<std::uint32_t>& interval, DevicePtr device, Common::shared_ptr<SubscriptionList> subscriptions)
        : interval(interval), device(device), subscriptions(subscriptions)
    {
    }

    void operator()() override;
    bool WatchedDeviceStillInTree();
    void WaitForInterval();
    void PollStep(const DevicePtr& watched);

    std::atomic<bool> running{true};
    const std::atomic<std::uint32_t>& interval;
    DevicePtr device;
    Common::shared_ptr<SubscriptionList> subscriptions;
    Common::Synchronization::ThreadHolder thread;
};

bool EventSourceZORVModTreeDelta::Poller::WatchedDeviceStillInTree()
{
    // Under the live tree's lock: operations change the device's attributes.
    DeviceLock lock(*device);
    return device->HasParent() || IsModRootType(*device);
}

void EventSourceZORVModTreeDelta::Poller::WaitForInterval()
{
    std::int64_t start = Common::time::Now();
    while (running) {
        std::uint32_t elapsedMs = static_cast<std::uint32_t>((Common::time::Now() - start) * 1000);
        if (elapsedMs >= interval.load())
            break;
        Common::GetClock().Sleep(kRunningCheckMs);
    }
}

void EventSourceZORVModTreeDelta::Poller::PollStep(const DevicePtr& watched)
{
    SubscriptionLock lock(TheSubscriptionMutex());
    // An unsubscribe that came while this step waited for the mutex.
    if (!running || !watched)
        return;
    DevicePtr snapshot = watched->CloneTree();
    EventRefreshPredicate predicate;
    watched->Reenumerate(predicate);
    // Delivered from a copy: a subscriber may subscribe or unsubscribe while
    // it receives. One that has left before its turn hears nothing.
    SubscriptionList current = *subscriptions;
    for (const Subscription& subscription : current) {
        if (!running)
            break;
        bool subscribed = false;
        for (const Subscription& still : *subscriptions)
            subscribed = subscribed || still.subscriber.get() == subscription.subscriber.get();
        if (subscribed)
            CompareDeviceTrees(*subscription.subscriber, snapshot, watched);
    }
    if (snapshot)
        snapshot->Reset();
}

void EventSourceZORVModTreeDelta::Poller::operator()()
{
    t_onPollerThread = true;
    DevicePtr privateRoot;
    DevicePtr watched;
    {
        // The live tree is read under its lock: other threads change it.
        DeviceLock lock(*device);
        DeviceFinder rootFinder(device);
        rootFinder.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
        if (DevicePtr root = rootFinder.FindFirst(DeviceFinder::Upward))
            privateRoot = root->CloneTree();
        if (privateRoot) {
            DeviceFinder watchedFinder(privateRoot);
            watchedFinder.AddCriterion(NamedAttribute("ATTR_NAME_UNIQUE_ID", device->GetValueFor("ATTR_NAME_UNIQUE_ID")));
            watched = watchedFinder.FindFirst(DeviceFinder::Subtree);
        }
    }

    while (running && WatchedDeviceStillInTree()) {
        WaitForInterval();
        if (!running || !WatchedDeviceStillInTree())
            continue;
        PollStep(watched);
    }

    watched = DevicePtr();
    if (privateRoot)
        privateRoot->Reset();
}

EventSourceZORVModTreeDelta::~EventSourceZORVModTreeDelta()
{
    Common::list<std::shared_ptr<Poller>> stopping;
    {
        SubscriptionLock lock(TheSubscriptionMutex());
        stopping = pollers_;
        pollers_.Clear();
    }
    StopPollers(stopping);
    JoinRetiredPollers();
}

// Joined outside the subscription mutex: a poller may be waiting for it to
// finish (or skip) its step. On a poller thread (a subscriber unsubscribing
// from inside a step) nothing is waited for: the stopped pollers are kept
// until a call on another thread joins them.
void EventSourceZORVModTreeDelta::StopPollers(Common::list<std::shared_ptr<Poller>>& stopping)
{
    for (const std::shared_ptr<Poller>& poller : stopping)
        poller->running = false;
    if (t_onPollerThread) {
        SubscriptionLock lock(TheSubscriptionMutex());
        for (const std::shared_ptr<Poller>& poller : stopping)
            retired_.PushBack(poller);
    } else {
        for (const std::shared_ptr<Poller>& poller : stopping)
            Common::Synchronization::JoinThread(poller->thread);
    }
    stopping.Clear();
}

void EventSourceZORVModTreeDelta::JoinRetiredPollers()
{
    if (t_onPollerThread)
        return;
    Common::list<std::shared_ptr<Poller>> retired;
    {
        SubscriptionLock lock(TheSubscriptionMutex());
        retired = retired_;
        retired_.Clear();
    }
    for (const std::shared_ptr<Poller>& poller : retired)
        Common::Synchronization::JoinThread(poller->thread);
}

bool EventSourceZORVModTreeDelta::SupportsDevice(DevicePtr device)
{
    SubscriptionLock lock(TheSubscriptionMutex());
    return dynamic_cast<Schema::ModRoot*>(device.get()) != nullptr;
}

void EventSourceZORVModTreeDelta::Subscribe(AttributeMap& attributes, DevicePtr device,
                                            Common::shared_ptr<EventSubscriber> subscriber,
                                            Common::shared_ptr<EventSubscriptionContext> context)
{
    JoinRetiredPollers();
    SubscriptionLock lock(TheSubscriptionMutex());
    int parsed = 0;
    Common::ParseInt32(attributes["ATTR_NAME_POLL_INTERVAL_DELAY"].ToString(), parsed);
    std::uint32_t requested = static_cast<std::uint32_t>(parsed);
    // No interval (or 0) must not mean polling back to back.
    if (requested == 0) {
        if (interval_.load() == kIntervalNotSet)
            interval_ = kDefaultPollIntervalMs;
    } else if (interval_.load() == kIntervalNotSet || requested < interval_.load()) {
        interval_ = requested;
    }

    for (const std::shared_ptr<Poller>& poller : pollers_) {
        if (poller->device->IsSameDevice(device)) {
            poller->subscriptions->PushBack(Subscription{subscriber, context});
            return;
        }
    }

    Common::shared_ptr<SubscriptionList> subscriptions(new SubscriptionList);
    subscriptions->PushBack(Subscription{subscriber, context});
    auto poller = std::make_shared<Poller>(interval_, device, subscriptions);
    pollers_.PushBack(poller);
    Common::Synchronization::StartThread(poller->thread, poller.get());
}

void EventSourceZORVModTreeDelta::Unsubscribe(DevicePtr device, Common::shared_ptr<EventSubscriber> subscriber)
{
    Common::list<std::shared_ptr<Poller>> stopping;
    {
        SubscriptionLock lock(TheSubscriptionMutex());
        for (auto it = pollers_.Begin(); it != pollers_.End(); ++it) {
            std::shared_ptr<Poller> poller = *it;
            if (!poller->device->IsSameDevice(device))
                continue;
            SubscriptionList& list = *poller->subscriptions;
            for (auto sub = list.Begin(); sub != list.End();) {
                if (sub->subscriber.get() == subscriber.get())
                    sub = list.Erase(sub);
                else
                    ++sub;
            }
            if (list.IsEmpty()) {
                stopping.PushBack(poller);
                pollers_.Erase(it);
            }
            break;
        }
    }
    StopPollers(stopping);
    JoinRetiredPollers();
}

} // namespace Core
