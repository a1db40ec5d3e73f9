#pragma once
// The base of the holders of a private copy of the device tree (made with
// Device::CloneTree): the web layer's device manager, the report generator,
// the event poller.

namespace Core {

class CloneConsumer {
public:
    virtual ~CloneConsumer() = default;
};

} // namespace Core
