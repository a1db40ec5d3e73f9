/*
 * Builds the root entry of a device's diagnostic tree and attaches it to the operation's result,
 * and handles arrays, whose tree is that root alone.
 */
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"

#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/TypeProxy.h"

namespace Operations {

ReadDeviceDiagnosticInfo::ReadDeviceDiagnosticInfo()
{
    // Registers once per process; later calls find the table filled.
    RegisterStandardTypeProxies();
}

Core::SharedAttributeComposite ReadDeviceDiagnosticInfo::StartDiagnosticData(Core::Device& device, const char* typeWord,
                                                                             Core::OperationReturn& result)
{
    Core::AttributeMap map;
    map["ATTR_NAME_TYPE"] = typeWord;
    map["ATTR_NAME_ASSOCIATION"] = MakeUniqueIdMap(device);
    const Core::SharedAttributeComposite root(new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", map));
    // The result shares ownership of the root, so entries a visit adds through the returned
    // pointer afterwards still appear in the published tree.
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeValue(root)));
    return root;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // The returned root can be dropped because the result already holds it.
    StartDiagnosticData(array, "ATTR_VALUE_TYPE_ARRAY", result);
    return result;
}

} // namespace Operations
