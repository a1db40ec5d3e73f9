#pragma once
// Where every reenumeration announces the device it is about to rebuild.
#include "common/List.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"

namespace Core {

class DeviceEventListener {
public:
    virtual ~DeviceEventListener() = default;
    virtual void OnReenumerate(DevicePtr device) = 0;
};

class DeviceEventPublisher {
public:
    void AddListener(const Common::shared_ptr<DeviceEventListener>& listener) { listeners_.PushBack(listener); }
    // Tells every listener, in the order they were added. Takes no lock: the
    // reenumeration calls it holding its own locks.
    void NotifyReenumerate(DevicePtr device);
    // Tests: no listeners.
    void ClearListeners() { listeners_.Clear(); }

private:
    Common::list<Common::shared_ptr<DeviceEventListener>> listeners_;
};

// The process-wide publisher.
Common::shared_ptr<DeviceEventPublisher> GetDeviceEventPublisher();

} // namespace Core
