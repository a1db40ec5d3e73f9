#pragma once
// The diagnostic-information read performed on one device in tests.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"

#include <utility>

namespace DiagnosticsTest {

// The result of the read on the device and the tree it carries (an empty
// handle when it carries none).
inline std::pair<Core::OperationReturn, Core::SharedAttributeComposite>
ReadDiagnosticData(const Core::DevicePtr& device)
{
    Core::OperationReturn result =
        device->PerformOperation(Core::DeviceOperationPtr(new Operations::ReadDeviceDiagnosticInfo));
    const Core::AttributeValue data = result.GetAttribute("ATTR_NAME_DIAGNOSTIC_DATA");
    const auto* root = data.Held<Core::SharedAttributeComposite>();
    return {result, root != nullptr ? *root : Core::SharedAttributeComposite()};
}

} // namespace DiagnosticsTest
