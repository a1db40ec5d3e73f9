// The diagnostic-information read on the default simulated machine: the
// frame every visit shares, an array's empty record and a host bus
// adapter's texts, and the wear-gauge record of a drive as discovered.
#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/operations/diagnostics/tests/DiagnosticMachineFixture.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/structures/SSDWearGaugeDump.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace DiagnosticInfoTesting {

using CoreTest::PrintTree;
using CoreTest::ReadGolden;

// Compares the whole printed tree of a diagnostic read with expected text, on devices of the
// discovered default machine. A test finds its device by attributes, runs the read through the
// fixture and joins the expected root line to a golden file or to lines written out in the test.
// One test edits an adapter's attributes between reads, so the order of its steps matters. The
// wear-gauge test calls a dumper directly on a root of its own, which therefore prints without
// association or type.
class DiagnosticInfoTest : public DiagnosticsTest::DiagnosticMachine {
protected:
    // The first line of a device's tree: its type and unique identifier.
    static std::string RootLine(const Core::DevicePtr& device, const char* type)
    {
        // The identifier is quoted by the tree printer's own helper, so both sides of a comparison
        // follow the same quoting rules.
        return "DIAGNOSTIC_DATA ASSOCIATION={UNIQUE_ID=" +
               CoreTest::TreePrinterDetail::Quote(device->GetValueFor("ATTR_NAME_UNIQUE_ID")) + "} TYPE=\"" + type +
               "\"\n";
    }

    Core::DevicePtr FirstHostBusAdapter()
    {
        // The serial number singles out one adapter. The type alone would give whichever adapter
        // the search meets first.
        return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"}, {"ATTR_NAME_SERIAL_NUMBER", "OHB5C2D4E6F"}});
    }
};

TEST_F(DiagnosticInfoTest, ArrayRecordsNoStructure)
{
    const Core::DevicePtr array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    ASSERT_TRUE(array);
    // Without an identifier the expected root line would hold an empty one too, and the comparison
    // would prove less.
    ASSERT_FALSE(array->GetValueFor("ATTR_NAME_UNIQUE_ID").empty());
    const auto [result, root] = Read(array);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    // Equality with the root line alone shows that no structure was recorded below it.
    EXPECT_EQ(PrintTree(root), RootLine(array, "ATTR_VALUE_TYPE_ARRAY"));
}

TEST_F(DiagnosticInfoTest, HostBusAdapterRecordsItsDiscoveredTexts)
{
    const Core::DevicePtr adapter = FirstHostBusAdapter();
    ASSERT_TRUE(adapter);
    const auto [result, root] = Read(adapter);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(PrintTree(root), RootLine(adapter, "ATTR_VALUE_TYPE_HBA") + ReadGolden("data/hba1_info.txt"));
}

TEST_F(DiagnosticInfoTest, AdapterTypeIsShownByItsDisplayText)
{
    const Core::DevicePtr nvme =
        Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}});
    const Core::DevicePtr generic = Find(
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA"}});
    const Core::DevicePtr edited = FirstHostBusAdapter();
    ASSERT_TRUE(nvme && generic && edited);

    // The "AdapterType" member of the adapter's only structure.
    const auto typeMember = [](const Core::DevicePtr& adapter) {
        const auto [result, root] = Read(adapter);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
        const auto structures = CoreTest::Children(root);
        // An ASSERT macro cannot be used in a lambda that returns a value. If the list is empty,
        // at(0) throws and the test still fails.
        EXPECT_EQ(structures.size(), 1u);
        for (const auto& member : CoreTest::Children(structures.at(0)))
            if (CoreTest::Text(member, "ATTR_NAME_NAME") == "AdapterType")
                return PrintTree(member);
        // No expected line equals this word, so a missing member fails the comparison.
        return std::string("none");
    };
    const auto line = [](const std::string& text) {
        // The size is the text's length without a terminator: "NVMe" gives 4 and "Generic HBA"
        // gives 11.
        return "MEMBER NAME=\"AdapterType\" SIZE=u64:" + std::to_string(text.size()) + " TYPE=\"char []\" VALUE=\"" +
               text + "\"\n";
    };
    EXPECT_EQ(typeMember(nvme), line("NVMe"));
    EXPECT_EQ(typeMember(generic), line("Generic HBA"));
    // This type has no display text, so its attribute value is expected unchanged.
    edited->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"));
    EXPECT_EQ(typeMember(edited), line("ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"));
    // Without the attribute the member is still recorded, with size 0 and an empty value.
    edited->RemoveAttribute("ATTR_NAME_ADAPTER_TYPE");
    EXPECT_EQ(typeMember(edited), line(""));

    // An adapter that has nothing else records its type alone.
    Core::DevicePtr bare(new Schema::HostBusAdapter("bare"));
    // Only the adapter type is set, hence the empty identifier in the expected root line.
    bare->SetAttribute(Core::NamedAttribute("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"));
    const auto [result, root] = Read(bare);
    EXPECT_EQ(PrintTree(root), "DIAGNOSTIC_DATA ASSOCIATION={UNIQUE_ID=\"\"} TYPE=\"ATTR_VALUE_TYPE_HBA\"\n"
                               "  STRUCTURE NAME=\"HOST_BUS_ADAPTER_INFO\"\n"
                               "    " +
                                   line("QS SAS HBA"));
}

TEST_F(DiagnosticInfoTest, WearGaugeOfADiscoveredSolidStateDrive)
{
    // Slot 1's SATA SSD, whose controller keeps its wear gauge.
    const Core::DevicePtr ssd = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                                      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
                                      {"ATTR_NAME_DEVICE_NUMBER", "12"}});
    ASSERT_TRUE(ssd);
    // The dumper adds to a root that its caller supplies. This one has no attributes, so its line
    // is the bare name.
    const Core::SharedAttributeComposite root(
        new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeMap()));
    Operations::ReadDeviceDiagnosticInfo operation;
    DumpSSDWearGauge(operation, *ssd, root);
    EXPECT_EQ(PrintTree(root), "DIAGNOSTIC_DATA\n" + ReadGolden("data/slot1_sata_ssd_wear.txt"));
}

} // namespace DiagnosticInfoTesting
