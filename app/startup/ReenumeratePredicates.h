#pragma once
// The narrower reenumerations of the application layers. A top-level one
// refreshes the controllers and adapters below the model root without
// rediscovering what lies below them; the callback forms report every device
// they pass (up to four times in one reenumeration, new devices included) so
// the caller can record the objects under their ids. The callback forms, the
// top-level ones and the deferred one leave the filtering of on-demand
// operations to their first use, which keeps these reenumerations short.
#include "devicemodel/core/Device.h"

namespace Interface::StorageMod {

// Built on the model root, rediscovers nothing below controllers and host bus
// adapters; built on any other device (or none), rediscovers everything.
class DefaultReenumeratePredicate : public Core::Device::ReenumeratePredicate {
public:
    explicit DefaultReenumeratePredicate(Core::DevicePtr root);
    bool RunDiscoverOperation(Core::DevicePtr device, const std::string& operationName) override;

private:
    bool rootIsModelRoot_;
};

} // namespace Interface::StorageMod

namespace VWDCOMMON {

// Receives a copy of each device a reenumeration passes.
using ReenumerateCallback = void (*)(Core::DevicePtr device);

class TopLevelReenumeratePredicate : public Interface::StorageMod::DefaultReenumeratePredicate {
public:
    explicit TopLevelReenumeratePredicate(Core::DevicePtr root);
    bool RunAssociationOperation(Core::DevicePtr device, const std::string& operationName) override;
    bool DeferWriteRegistration() override;
};

class TopLevelReenumeratePredicateWithCallback : public TopLevelReenumeratePredicate {
public:
    TopLevelReenumeratePredicateWithCallback(Core::DevicePtr root, ReenumerateCallback callback);
    bool DescendIntoChildren(Core::DevicePtr device, bool inPass) override;

private:
    ReenumerateCallback callback_;
};

class ReenumeratePredicateWithCallback : public Core::Device::ReenumeratePredicate {
public:
    explicit ReenumeratePredicateWithCallback(ReenumerateCallback callback);
    bool DescendIntoChildren(Core::DevicePtr device, bool inPass) override;
    bool DeferWriteRegistration() override;

private:
    ReenumerateCallback callback_;
};

class DeferredReenumeratePredicate : public Core::Device::ReenumeratePredicate {
public:
    bool DeferWriteRegistration() override;
};

} // namespace VWDCOMMON
