#pragma once
// Event sources report changes of the device tree to subscribers. They are
// made by creators kept in a process-wide registry under a name.
#include "common/Map.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace Core {

class EventSource {
public:
    virtual ~EventSource() = default;
};

// Receives the events of a subscription, one at a time.
class EventSubscriber {
public:
    virtual ~EventSubscriber() = default;
    virtual void ReceiveEvent(const AttributeSource& event) = 0;
};

// Whatever a subscriber wants kept with its subscription; never read.
class EventSubscriptionContext {
public:
    virtual ~EventSubscriptionContext() = default;
};

class EventSourceCreatorBase {
public:
    virtual ~EventSourceCreatorBase() = default;
    // A new event source that the caller owns.
    virtual EventSource* Create() = 0;
};

template <class Source>
class EventSourceCreator : public EventSourceCreatorBase {
public:
    EventSource* Create() override { return new Source; }
};

// Keeps the first creator registered under a name.
void RegisterEventSourceCreator(const std::string& name, Common::shared_ptr<EventSourceCreatorBase> creator);
// The creator registered under the name; empty when none is.
Common::shared_ptr<EventSourceCreatorBase> FindEventSourceCreator(const std::string& name);
// Tests: an empty registry.
void ResetEventSourceRegistryForTests();

} // namespace Core
