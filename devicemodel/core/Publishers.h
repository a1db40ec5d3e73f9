#pragma once
// Marker bases: they carry no behaviour and say what a class publishes.

namespace Core {

class AttributePublisher {
public:
    virtual ~AttributePublisher() = default;
};

class AttributeCompositePublisher {
public:
    virtual ~AttributeCompositePublisher() = default;
};

class DevicePublisher {
public:
    virtual ~DevicePublisher() = default;
};

class CapabilityPublisher {
public:
    virtual ~CapabilityPublisher() = default;
};

class DeviceAssociationPublisher {
public:
    virtual ~DeviceAssociationPublisher() = default;
};

} // namespace Core
