#pragma once
// Holds a device's lock for a scope. The guard keeps the mutex alive itself,
// so a device that takes its parent's lock meanwhile cannot free the mutex
// it is unlocking.
#include "devicemodel/core/Device.h"

namespace Core {

class DeviceLock {
public:
    explicit DeviceLock(const Device& device) : mutex_(device.GetLock()) { mutex_->Lock(); }
    ~DeviceLock() { mutex_->Unlock(); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    Common::shared_ptr<TreeMutex> mutex_;
};

} // namespace Core
