#pragma once
// The diagnostic-information read performed on one device in tests.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"

#include <string>
#include <utility>
#include <vector>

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

// The names of the root's structures, in order.
inline std::vector<std::string> StructureNames(const Core::SharedAttributeComposite& root)
{
    std::vector<std::string> names;
    for (const auto& structure : CoreTest::Children(root))
        names.push_back(CoreTest::Text(structure, "ATTR_NAME_NAME"));
    return names;
}

} // namespace DiagnosticsTest
