#pragma once
// Hands out the process-wide root of the device tree. The first call makes
// the root and builds the tree below it with a first refresh.
#include "devicemodel/core/Device.h"

namespace Core {

class DeviceFactory {
public:
    virtual DevicePtr GetRootDevice();
    virtual ~DeviceFactory() = default;

    // Tests: drops the process-wide root, so the next call builds a new one.
    static void ResetRootForTests();
};

} // namespace Core
