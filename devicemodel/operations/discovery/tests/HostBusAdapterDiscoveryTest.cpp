#include "common/ProductData.h"
#include "devicemodel/operations/discovery/DiscoverHostBusAdapter.h"
#include "devicemodel/operations/discovery/tests/AdapterRecords.h"
#include "devicemodel/schema/HostBusAdapter.h"

#include <map>
#include <set>

namespace DiscoveryTest {

namespace {

using Attributes = std::map<std::string, std::string>;

std::string HbaRecord(FieldValues changes = {})
{
    FieldValues fields = {
        {Field::PciId, "1F3A0200"},        {Field::SubsystemId, "1F3A3090"},   {Field::SlotText, "S:2"},
        {Field::SerialNumber, "OHB0001"},  {Field::FirmwareVersion, "4.2-0.1"}, {Field::BiosVersion, "1.0-0.3"},
        {Field::PciLocation, "0000050000"}, {Field::Description, "SAS adapter"}, {Field::DeviceKind, "CSMI_HBA"},
    };
    fields.insert(fields.end(), changes.begin(), changes.end());
    Interface::SysMod::DeviceAddressFields split;
    for (const auto& [index, text] : fields)
        split[index] = text;
    return Interface::SysMod::JoinDeviceAddress(split);
}

std::string ValueOrDash(const Core::Device& device, const std::string& name)
{
    return device.HasAttribute(name) ? device.GetValueFor(name) : "-";
}

TEST(HostBusAdapterDiscovery, KnowsFiveModelsOnce)
{
    std::set<std::string> keys;
    for (const auto& model : Common::ProductData::HostBusAdapterModels()) {
        EXPECT_TRUE(keys.insert(model.subsystemId).second) << model.subsystemId;
        EXPECT_EQ(std::string(model.hbaName).rfind("ATTR_VALUE_HBA_NAME_", 0), 0u) << model.hbaName;
    }
    EXPECT_EQ(keys.size(), 5u);
}

TEST(HostBusAdapterDiscovery, FillsTheAttributesOfAKnownModel)
{
    Schema::HostBusAdapter adapter(HbaRecord());
    ASSERT_TRUE(Operations::FillHostBusAdapterAttributes(adapter, HbaRecord()));
    Attributes expected = {
        {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"},
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"},
        {"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"},
        {"ATTR_NAME_PCI_DOMAIN", "0"},
        {"ATTR_NAME_PCI_BUS", "5"},
        {"ATTR_NAME_PCI_DEVICE", "0"},
        {"ATTR_NAME_PCI_FUNCTION", "0"},
        {"ATTR_NAME_SLOT", "2"},
        {"ATTR_NAME_SUBSYSTEM_ID", "523907216"},
        {"ATTR_NAME_SUBSYSTEM_ID_HEX", "1F3A3090"},
        {"ATTR_NAME_DEVICE_ID", "523895296"},
        {"ATTR_NAME_DEVICE_ID_HEX", "1F3A0200"},
        {"ATTR_NAME_HBA_NAME", "ATTR_VALUE_HBA_NAME_TALHAVEN"},
        {"ATTR_NAME_MARKETING_NAME", "Orrin Host Bus Adapter J17-8i"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"ATTR_NAME_FIRMWARE_VERSION", "4.2-0.1"},
        {"ATTR_NAME_OPTION_ROM_VERSION", "1.0-0.3"},
        {"ATTR_NAME_SERIAL_NUMBER", "OHB0001"},
    };
    Attributes got;
    for (auto it = adapter.AttributesBegin(); it != adapter.AttributesEnd(); ++it)
        got[it->first] = it->second.ToString();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(adapter.GetUniqueId(), "HBA:0_5_0_0");
}

TEST(HostBusAdapterDiscovery, ReadsEachFieldAsTheOsLayerWritesIt)
{
    const struct {
        FieldValues changes;
        bool added;
        Attributes expected; // "-" for not set
    } cases[] = {
        {{{Field::PciLocation, "0000030000"}}, true,
         {{"ATTR_NAME_PCI_DOMAIN", "0"}, {"ATTR_NAME_PCI_BUS", "3"}, {"ATTR_NAME_PCI_FUNCTION", "0"}}},
        {{{Field::PciLocation, "FFFF030000"}}, true, {{"ATTR_NAME_PCI_DOMAIN", "-"}, {"ATTR_NAME_PCI_BUS", "3"}}},
        {{{Field::PciLocation, "000003000"}}, false, {{"ATTR_NAME_PCI_BUS", "-"}}},
        {{{Field::PciLocation, "00000300000"}}, false, {{"ATTR_NAME_PCI_BUS", "-"}}},
        {{{Field::SlotText, "P:2"}}, true, {{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}}},
        {{{Field::SlotText, "UNKNOWN"}}, true, {{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}}},
        {{{Field::DeviceKind, "NVME_DEVICE"}}, true, {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}}},
        {{{Field::DeviceKind, "DUMB_HBA"}}, true, {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA"}}},
        // A board of no known model: the operating system's description.
        {{{Field::SubsystemId, "10280001"}}, true,
         {{"ATTR_NAME_HBA_NAME", "-"}, {"ATTR_NAME_MARKETING_NAME", "SAS adapter"},
          {"ATTR_NAME_SUBSYSTEM_ID", "271056897"}}},
        {{{Field::SubsystemId, "10280001"}, {Field::Description, ""}}, true,
         {{"ATTR_NAME_MARKETING_NAME", "Host Bus Adapter"}}},
        // Identifiers: empty or too long read 0; a stray character keeps the digits to its right.
        {{{Field::SubsystemId, ""}, {Field::PciId, "123456789"}}, true,
         {{"ATTR_NAME_SUBSYSTEM_ID", "0"}, {"ATTR_NAME_SUBSYSTEM_ID_HEX", "00000000"}, {"ATTR_NAME_DEVICE_ID", "0"}}},
        {{{Field::PciId, "1Fx0010a"}}, true, {{"ATTR_NAME_DEVICE_ID", "266"}, {"ATTR_NAME_DEVICE_ID_HEX", "0000010A"}}},
        {{{Field::SerialNumber, ""}, {Field::FirmwareVersion, ""}, {Field::BiosVersion, ""}}, true,
         {{"ATTR_NAME_SERIAL_NUMBER", "-"}, {"ATTR_NAME_FIRMWARE_VERSION", "-"}, {"ATTR_NAME_OPTION_ROM_VERSION", "-"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changes.begin()->second);
        std::string record = HbaRecord(c.changes);
        Schema::HostBusAdapter adapter(record);
        EXPECT_EQ(Operations::FillHostBusAdapterAttributes(adapter, record), c.added);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(ValueOrDash(adapter, name), value) << name;
    }
}

} // namespace

} // namespace DiscoveryTest
