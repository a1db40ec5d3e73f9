#pragma once
// A named link from a device to other devices ("ASSOCIATION_DATA_DRIVE",
// "ASSOCIATION_PORT_DEVICE" ...). Association operations build them and hand
// them to the device's AddAssociation.
#include "devicemodel/core/Device.h"

#include <cstddef>
#include <string>

namespace Core {

class DeviceAssociation {
public:
    explicit DeviceAssociation(const std::string& name) : name_(name) {}
    virtual ~DeviceAssociation() = default;

    // Appends; always true.
    virtual bool AddDevice(DevicePtr device);
    // Erases the first entry that is the same device; End() when none is.
    virtual DeviceIterator RemoveDevice(DevicePtr device);

    const std::string& GetName() const { return name_; }
    DeviceIterator DevicesBegin() { return devices_.Begin(); }
    DeviceIterator DevicesEnd() { return devices_.End(); }
    std::size_t GetDeviceCount() const { return devices_.Size(); }

private:
    std::string name_;
    DeviceList devices_;
};

} // namespace Core
