#pragma once
// The tree-delta event source. A subscription for the model root starts a
// poller thread that keeps a private copy of the tree, reenumerates it at
// the poll interval and reports every added device, removed device and
// changed attribute to the subscribers.
#include "common/List.h"
#include "common/Map.h"
#include "common/SharedPtr.h"
#include "common/Thread.h"
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/core/EventSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Core {

class EventSourceZORVModTreeDelta : public EventSource {
public:
    // Polling more often than this is never asked; without an interval (or
    // with 0) a subscription polls at the default.
    static constexpr std::uint32_t kIntervalNotSet = 300001;
    static constexpr std::uint32_t kDefaultPollIntervalMs = 5000;

    EventSourceZORVModTreeDelta() = default;
    // Stops and joins every poller first: they read this source's interval.
    // So a subscriber must not destroy the source while it receives an event.
    ~EventSourceZORVModTreeDelta() override;
    EventSourceZORVModTreeDelta(const EventSourceZORVModTreeDelta&) = delete;
    EventSourceZORVModTreeDelta& operator=(const EventSourceZORVModTreeDelta&) = delete;

    // Only the model root can be watched.
    virtual bool SupportsDevice(DevicePtr device);
    // "ATTR_NAME_POLL_INTERVAL_DELAY" of the attributes (milliseconds, as
    // text) sets the interval on the first subscription and can lower it
    // later. One poller per device; further subscribers join it.
    virtual void Subscribe(AttributeMap& attributes, DevicePtr device, Common::shared_ptr<EventSubscriber> subscriber,
                           Common::shared_ptr<EventSubscriptionContext> context);
    // The last subscriber of a device stops its poller; returns once the
    // poller's thread has ended. Called from a subscriber while it receives
    // an event, it stops the poller without waiting; the poller's thread is
    // joined by a later call.
    virtual void Unsubscribe(DevicePtr device, Common::shared_ptr<EventSubscriber> subscriber);

    std::uint32_t GetPollInterval() const { return interval_.load(); }

    struct Subscription {
        Common::shared_ptr<EventSubscriber> subscriber;
        Common::shared_ptr<EventSubscriptionContext> context;
    };
    using SubscriptionList = Common::list<Subscription>;

private:
    struct Poller;
    void StopPollers(Common::list<std::shared_ptr<Poller>>& stopping);
    void JoinRetiredPollers();

    std::atomic<std::uint32_t> interval_{kIntervalNotSet};
    Common::list<std::shared_ptr<Poller>> pollers_;
    // Pollers stopped on a poller thread, which cannot wait for itself (or
    // for another poller while it holds the subscription mutex).
    Common::list<std::shared_ptr<Poller>> retired_;
};

// Reports the differences between two copies of a subtree to the
// subscriber: a device before its children, an added or removed subtree
// device by device from its top. Either device may be empty.
void CompareDeviceTrees(EventSubscriber& subscriber, const DevicePtr& oldDevice, const DevicePtr& newDevice);

} // namespace Core
