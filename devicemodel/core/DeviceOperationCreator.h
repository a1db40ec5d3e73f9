#pragma once
// The factory of one operation class. A creator does not know the name of
// what it makes: the registration tables learn it from an instance.
#include "common/SharedPtr.h"
#include "devicemodel/core/DeviceOperation.h"

namespace Core {

class DeviceOperationCreatorBase {
public:
    virtual ~DeviceOperationCreatorBase() = default;
    virtual Common::shared_ptr<DeviceOperation> Create() = 0;
};

template <class Op>
class DeviceOperationCreator : public DeviceOperationCreatorBase {
public:
    Common::shared_ptr<DeviceOperation> Create() override { return Common::shared_ptr<DeviceOperation>(new Op); }
};

} // namespace Core
