// Devices whose reported identity is empty or ambiguous must still stay apart
// from their siblings and keep their identity from one discovery to the next.
#include "devicemodel/schema/tests/SchemaTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace SchemaTest {
namespace {

using Core::DevicePtr;

// Counts by walking the iterators. Comparing the count before and after shows that a refused
// `AddChild` left the list as it was.
int ChildCount(const DevicePtr& parent)
{
    int count = 0;
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        ++count;
    return count;
}

// One way of building a device that reports no usable identity. `make` returns a new object on
// each call, so two devices from one address can match only by their values, not by being the same
// object.
struct BlankIdentityRow {
    const char* name;
    std::function<DevicePtr(const std::string& address)> make;
};

class BlankIdentityTest : public ::testing::TestWithParam<BlankIdentityRow> {};

TEST_P(BlankIdentityTest, DevicesWithoutIdentityStayApartAndStable)
{
    SchemaTree tree;
    const std::string first = Address("dev1", "1", "CISS:01");
    const std::string second = Address("dev2", "2", "CISS:02");

    // The two devices differ in nothing but the address, so the address is all that can keep them
    // apart.
    DevicePtr a = GetParam().make(first);
    DevicePtr b = GetParam().make(second);
    ASSERT_TRUE(tree.adapter->AddChild(a));
    ASSERT_TRUE(tree.adapter->AddChild(b)) << "a second device must not vanish into the first";
    EXPECT_NE(a->GetUniqueId(), b->GetUniqueId());

    // The next discovery reports the same devices again.
    int before = ChildCount(tree.adapter);
    // `AddChild` returns false when a sibling with the same identity is already there. A fallback
    // that changed from call to call, such as a counter, would pass the checks above but fail here
    // and add a duplicate at each discovery.
    EXPECT_FALSE(tree.adapter->AddChild(GetParam().make(first)));
    EXPECT_FALSE(tree.adapter->AddChild(GetParam().make(second)));
    EXPECT_EQ(ChildCount(tree.adapter), before);
}

// The rows cover a serial number of blanks only, an empty serial number and an adapter with no
// location attribute. The row name becomes part of the test name, so it may contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fallback, BlankIdentityTest,
    ::testing::Values(
        BlankIdentityRow{"StorageVolumeWithBlankSerial",
                         [](const std::string& address) {
                             return Make<Schema::StorageVolume>(address, "", "MODEL", "   ");
                         }},
        BlankIdentityRow{"NonArrayDriveWithoutSerial",
                         [](const std::string& address) { return MakeNonArrayDrive(address, ""); }},
        BlankIdentityRow{"HostBusAdapterWithoutLocation",
                         [](const std::string& address) { return Make<Schema::HostBusAdapter>(address); }}),
    [](const ::testing::TestParamInfo<BlankIdentityRow>& info) { return info.param.name; });

TEST(IdentityFallbackTest, ReportedIdentityWinsOverTheAddress)
{
    // Serial numbers that differ only in case or trailing blanks are
    // different drives; the same serial at another address is the same one.
    EXPECT_EQ(MakeNonArrayDrive(Address("a", "1", ""), "S1")->GetUniqueId(), "NONOAPD:S1");
    EXPECT_FALSE(MakeNonArrayDrive("a", "S1")->IsSameDevice(MakeNonArrayDrive("a", "S1 ")));
    // The addresses differ and the serial number agrees: once a serial number is reported, the
    // address no longer counts.
    EXPECT_TRUE(MakeNonArrayDrive("a", "S1")->IsSameDevice(MakeNonArrayDrive("b", "S1")));

    // A storage volume keeps the reported identifier in its attribute as
    // given; only its identity falls back.
    DevicePtr volume = Make<Schema::StorageVolume>(kCheckAddress, "", "", "  ");
    // Blanks in the serial number count as empty, so the identity comes from the address. The bare
    // adapter further down expects the same text for the same address, after its own prefix.
    EXPECT_EQ(As<Schema::StorageVolume>(volume).GetVolumeIdentifier(), kCheckIdentity);
    EXPECT_TRUE(volume->HasAttributeWithValue("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", ""));
    EXPECT_EQ(As<Schema::StorageVolume>(Make<Schema::StorageVolume>("a", "UID", "", "S")).GetVolumeIdentifier(),
              "UID");
}

// The cage identity joins its numbers with underscores. Without them, 1 and 12 would give the same
// digits as 11 and 2, namely 112, and the second cage would be refused as a duplicate.
TEST(IdentityFallbackTest, DriveCageBytesDoNotRunTogether)
{
    SchemaTree tree;
    DevicePtr first = Make<Schema::DriveCage>(1, 12, "1I", PhysicalMap(128, {}));
    DevicePtr second = Make<Schema::DriveCage>(11, 2, "1I", PhysicalMap(128, {}));
    ASSERT_TRUE(tree.enclosure->AddChild(first));
    ASSERT_TRUE(tree.enclosure->AddChild(second));
    EXPECT_EQ(first->GetUniqueId(), "AC:K,DC:1_12_1I");
    EXPECT_EQ(second->GetUniqueId(), "AC:K,DC:11_2_1I");
}

TEST(HostBusAdapterIdentifierTest, FirstLocationTheAttributesOffer)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* identifier;
    };
    // The rows show the precedence: a port name beats the PCI location, and the subsystem ID beats
    // the marketing name. Domain, bus and device are each followed by an underscore when present,
    // and the function comes last without one. Bus 3 with function 1 gives 3_1, while domain 0
    // with device 2 gives 0_2_.
    const Case cases[] = {
        {{{"ATTR_NAME_WWN_PORT", "50014380"}, {"ATTR_NAME_PCI_BUS", "3"}}, "HBA:50014380"},
        {{{"ATTR_NAME_PCI_BUS", "3"}, {"ATTR_NAME_PCI_FUNCTION", "1"}}, "HBA:3_1"},
        {{{"ATTR_NAME_PCI_DOMAIN", "0"}, {"ATTR_NAME_PCI_DEVICE", "2"}}, "HBA:0_2_"},
        {{{"ATTR_NAME_SUBSYSTEM_ID", "1234"}, {"ATTR_NAME_MARKETING_NAME", "Adapter"}}, "HBA:1234"},
        {{{"ATTR_NAME_MARKETING_NAME", "Adapter"}}, "HBA:Adapter"},
    };
    for (const Case& c : cases) {
        // A new adapter for each row, since attributes left from an earlier row could take
        // precedence.
        DevicePtr adapter = Make<Schema::HostBusAdapter>("addr");
        for (const auto& [name, value] : c.attributes)
            adapter->SetAttribute(Core::NamedAttribute(name, value));
        EXPECT_EQ(adapter->GetUniqueId(), c.identifier);
    }

    // The SAS address is a list; its first element counts.
    DevicePtr adapter = Make<Schema::HostBusAdapter>("addr");
    Core::AttributeValueList addresses;
    addresses.PushBack(Core::AttributeValue("5000C500"));
    addresses.PushBack(Core::AttributeValue("5000C501"));
    adapter->SetAttribute(Core::NamedAttribute("ATTR_NAME_SAS_ADDRESS", Core::AttributeValue(addresses)));
    EXPECT_EQ(adapter->GetUniqueId(), "HBA:5000C500");

    // Without any location, until discovery publishes one.
    DevicePtr bare = Make<Schema::HostBusAdapter>(kCheckAddress);
    EXPECT_EQ(bare->GetUniqueId(), std::string("HBA:") + kCheckIdentity);
    bare->SetAttribute(Core::NamedAttribute("ATTR_NAME_PCI_BUS", "7"));
    // The identity is worked out from the current attributes at each call, so it changes once a
    // location is set. Code that keeps the earlier identifier would no longer find this adapter by
    // it.
    EXPECT_EQ(bare->GetUniqueId(), "HBA:7_");
}

} // namespace
} // namespace SchemaTest
