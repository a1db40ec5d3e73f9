// The diagnostic visit of a host bus adapter: no command, one structure of
// the texts that the adapter's discovery published.
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/structures/DiagnosticTree.h"

#include <string>

namespace Operations {

namespace {

struct AdapterInfoMember {
    const char* member;
    const char* attribute;
};

// Recorded when the adapter has the attribute; "AdapterType" (always
// recorded) goes second.
const AdapterInfoMember kAdapterInfoMembers[] = {
    {"MarketingName", "ATTR_NAME_MARKETING_NAME"},
    {"SerialNumber", "ATTR_NAME_SERIAL_NUMBER"},
    {"FirmwareVersion", "ATTR_NAME_FIRMWARE_VERSION"},
    {"OptionROMVersion", "ATTR_NAME_OPTION_ROM_VERSION"},
    {"PCIBus", "ATTR_NAME_PCI_BUS"},
    {"PCIDevice", "ATTR_NAME_PCI_DEVICE"},
    {"PCIFunction", "ATTR_NAME_PCI_FUNCTION"},
    {"PCISubsystemID", "ATTR_NAME_SUBSYSTEM_ID"},
};

struct AdapterTypeText {
    const char* type;
    const char* text;
};

const AdapterTypeText kAdapterTypeTexts[] = {
    {"ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA", "QS SAS HBA"},
    {"ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA", "Generic HBA"},
    {"ATTR_VALUE_ADAPTER_TYPE_NVME", "NVMe"},
};

// The display text of the adapter type; any other type as it is, empty
// when the adapter has none.
std::string AdapterTypeDisplayText(const std::string& type)
{
    for (const AdapterTypeText& row : kAdapterTypeTexts)
        if (type == row.type)
            return row.text;
    return type;
}

void RecordIfPresent(Schema::HostBusAdapter& adapter, const Core::SharedAttributeComposite& structure,
                     const AdapterInfoMember& row)
{
    if (adapter.HasAttribute(row.attribute))
        AddTextMember(structure, row.member, adapter.GetValueFor(row.attribute));
}

} // namespace

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::HostBusAdapter& adapter)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::SharedAttributeComposite root = StartDiagnosticData(adapter, "ATTR_VALUE_TYPE_HBA", result);
    const Core::SharedAttributeComposite info = AddStructureEntry(root, "HOST_BUS_ADAPTER_INFO");
    RecordIfPresent(adapter, info, kAdapterInfoMembers[0]);
    AddTextMember(info, "AdapterType", AdapterTypeDisplayText(adapter.GetValueFor("ATTR_NAME_ADAPTER_TYPE")));
    for (std::size_t k = 1; k < std::size(kAdapterInfoMembers); ++k)
        RecordIfPresent(adapter, info, kAdapterInfoMembers[k]);
    return result;
}

} // namespace Operations
