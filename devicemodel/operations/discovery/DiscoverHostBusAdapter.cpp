/*
 * Turns adapter records, one delimited text per adapter, into host bus adapter devices under the
 * root. The visit goes through three lists in turn, and FillHostBusAdapterAttributes splits each
 * record and publishes its fields. The name lookups do not see the record: they read the subsystem
 * identifier back from the adapter's attributes, so that attribute has to be published before they
 * are called. A record without a usable PCI location still gets its attributes filled, but the
 * false result keeps the adapter out of the tree.
 */
#include "devicemodel/operations/discovery/DiscoverHostBusAdapter.h"

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/operations/discovery/AdapterLists.h"
#include "devicemodel/operations/discovery/AdapterRecord.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/sysmod/DeviceAddress.h"


namespace Operations {

namespace {

namespace Field = Interface::SysMod::AddressField;

constexpr const char* kDefaultMarketingName = "Host Bus Adapter";

const Common::ProductData::HostBusAdapterModel* FindHostBusAdapterModel(Schema::HostBusAdapter& adapter)
{
    // Without the attribute there is nothing to look up, and the callers treat null as an unknown
    // model.
    if (!adapter.HasAttribute("ATTR_NAME_SUBSYSTEM_ID"))
        return nullptr;
    const std::string subsystemId = adapter.GetValueFor("ATTR_NAME_SUBSYSTEM_ID");
    for (const Common::ProductData::HostBusAdapterModel& model : Common::ProductData::HostBusAdapterModels()) {
        // This compares text, and the attribute is published in decimal: an identifier of 0x0600
        // is looked up as "1536".
        if (subsystemId == model.subsystemId)
            return &model;
    }
    return nullptr;
}

const char* AdapterType(const std::string& kind)
{
    if (kind == "CSMI_HBA")
        return "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA";
    if (kind == "NVME_DEVICE")
        return "ATTR_VALUE_ADAPTER_TYPE_NVME";
    // Any other kind, an empty one included, counts as a generic adapter, so the type is never
    // left blank.
    return "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA";
}

} // namespace

void SetHostBusAdapterName(Schema::HostBusAdapter& adapter)
{
    // An adapter that matches no model gets no name here, unlike the marketing name, which has a
    // default.
    if (const Common::ProductData::HostBusAdapterModel* model = FindHostBusAdapterModel(adapter))
        PublishUnlessEmpty(adapter, "ATTR_NAME_HBA_NAME", model->hbaName);
}

std::string LookupHostBusAdapterMarketingName(Schema::HostBusAdapter& adapter)
{
    const Common::ProductData::HostBusAdapterModel* model = FindHostBusAdapterModel(adapter);
    return model != nullptr ? model->marketingName : kDefaultMarketingName;
}

bool FillHostBusAdapterAttributes(Schema::HostBusAdapter& adapter, const std::string& record)
{
    Interface::SysMod::DeviceAddressFields fields;
    Interface::SysMod::SplitDeviceAddress(record, fields);

    PublishUnlessEmpty(adapter, "ATTR_NAME_ADAPTER_TYPE", AdapterType(fields[Field::DeviceKind]));
    const std::uint32_t subsystemId = ParseHexIdentifier(fields[Field::SubsystemId]);
    const std::uint32_t deviceId = ParseHexIdentifier(fields[Field::PciId]);
    PublishUnlessEmpty(adapter, "ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI");

    PciLocation pci;
    // The outcome is kept and returned at the end, so a bad location does not stop the remaining
    // fields from being published.
    const bool located = SplitPciLocation(fields[Field::PciLocation], pci);
    if (located)
        PublishPciLocation(adapter, pci);

    std::string slot = "UNKNOWN";
    if (fields[Field::SlotText] != "UNKNOWN") {
        // Only text with the prefix S names a slot: "S:4" gives 4. Text with another prefix leaves
        // the slot unknown.
        auto [kind, rest] = SplitAtFirstColon(fields[Field::SlotText]);
        if (kind == "S")
            slot = rest;
    }
    PublishUnlessEmpty(adapter, "ATTR_NAME_SLOT", slot == "UNKNOWN" ? std::string("ATTR_VALUE_SLOT_UNKNOWN") : slot);

    PublishUnlessEmpty(adapter, "ATTR_NAME_SUBSYSTEM_ID", Common::UInt64ToString(subsystemId));
    PublishUnlessEmpty(adapter, "ATTR_NAME_SUBSYSTEM_ID_HEX", Common::UInt32ToHex(subsystemId));
    PublishUnlessEmpty(adapter, "ATTR_NAME_DEVICE_ID", Common::UInt64ToString(deviceId));
    PublishUnlessEmpty(adapter, "ATTR_NAME_DEVICE_ID_HEX", Common::UInt32ToHex(deviceId));

    // Both lookups below depend on the subsystem identifier published above; moved ahead of it,
    // they would find no model.
    SetHostBusAdapterName(adapter);
    std::string marketingName = LookupHostBusAdapterMarketingName(adapter);
    // The record's own description replaces only the default text, so a marketing name from the
    // model table takes precedence over it.
    if (marketingName == kDefaultMarketingName && !fields[Field::Description].empty())
        marketingName = fields[Field::Description];
    PublishUnlessEmpty(adapter, "ATTR_NAME_MARKETING_NAME", marketingName);

    PublishUnlessEmpty(adapter, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
    PublishUnlessEmpty(adapter, "ATTR_NAME_FIRMWARE_VERSION", fields[Field::FirmwareVersion]);
    PublishUnlessEmpty(adapter, "ATTR_NAME_OPTION_ROM_VERSION", fields[Field::BiosVersion]);
    PublishUnlessEmpty(adapter, "ATTR_NAME_SERIAL_NUMBER", fields[Field::SerialNumber]);
    return located;
}

Core::OperationReturn DiscoverHostBusAdapter::visit(Schema::ModRoot& root)
{
    // The loop below holds pointers into this object, so it has to be a named local that outlives
    // the loop.
    AdapterLists adapters = GetAdapterLists();
    for (const Common::list<std::string>* list : {&adapters.csmiHbas, &adapters.nvmeDevices, &adapters.otherAdapters}) {
        for (const std::string& record : *list) {
            auto* adapter = new Schema::HostBusAdapter(record);
            Core::DevicePtr device(adapter);
            // A rejected adapter is released with its shared pointer at the end of this pass.
            if (FillHostBusAdapterAttributes(*adapter, record))
                AddChildToParent(*this, root, device);
        }
    }
    return Core::OperationReturn();
}

} // namespace Operations
