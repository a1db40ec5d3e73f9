#pragma once
// The operation handed to the dumpers in tests: they pass it on and use
// nothing of it.
#include "devicemodel/core/DeviceOperation.h"

#include <string>

namespace StructuresTest {

class DiagnosticOperationStandIn : public Core::DeviceOperation {
public:
    DiagnosticOperationStandIn() : Core::DeviceOperation(0) {}
    std::string GetOperationName() const override { return "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"; }
    int GetOperationKind() const override { return 0; }
};

} // namespace StructuresTest
