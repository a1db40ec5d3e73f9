#pragma once
// Small routines the operation classes share.
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"

#include <cstddef>
#include <string>

namespace Core {

class AttributeComposite;
class AttributeCompositeSubscriber;
class AttributeSubscriber;
class Capability;
class CapabilitySubscriber;
class OperationReturn;

// Marks the result as failed because of one argument: the status (when not
// empty) and "ATTR_NAME_ARGUMENT_NAME" (when the name is not empty).
void SetArgumentStatus(const char* status, const char* argumentName, OperationReturn& result);

// The device itself or its nearest ancestor that is an array controller;
// else the same for a failed array controller; else empty.
DevicePtr FindOwningController(const DevicePtr& device);

// Hands a node to a subscriber: a parameter or value to a capability node,
// an attribute group to its parent group.
void AddToSubscriber(CapabilitySubscriber& subscriber, Common::shared_ptr<Capability> node);
void AddToSubscriber(AttributeCompositeSubscriber& subscriber, Common::shared_ptr<AttributeComposite> node);

void RemoveAttributeByName(AttributeSubscriber& subscriber, const std::string& name);

// Byte lengths of the drive bitmaps sized from a controller's limits: 4
// bytes up to 32 logical drives, 16 bytes up to 128 physical drives, else
// one bit per drive rounded up to whole bytes.
std::size_t LogicalDriveMapByteLength(unsigned short logicalDriveLimit);
std::size_t PhysicalDriveMapByteLength(unsigned short physicalDriveLimit);

} // namespace Core
