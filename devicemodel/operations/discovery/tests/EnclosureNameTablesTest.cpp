#include "devicemodel/operations/discovery/EnclosureNameTables.h"
#include "devicemodel/schema/StorageEnclosure.h"

#include <gtest/gtest.h>

#include <string>

namespace DiscoveryTest {

namespace {

constexpr const char* kNoProduct = nullptr;

Core::DevicePtr Enclosure(const char* productId)
{
    Core::DevicePtr device(new Schema::StorageEnclosure(1, "", "E", 0));
    if (productId != nullptr)
        device->SetAttribute(Core::NamedAttribute("ATTR_NAME_PRODUCT_ID", productId));
    return device;
}

// The model group of an enclosure below a device that names a controller of
// `family`, in a tree whose top device lives as long as the lookup.
std::string GroupBelow(const char* family, const char* productId)
{
    Core::DevicePtr top(new Schema::StorageEnclosure(0, "", "T", 0));
    Core::DevicePtr controller(new Schema::StorageEnclosure(0, "", "C", 0));
    top->AddChild(controller);
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_TEST"));
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", family));
    Core::DevicePtr enclosure = Enclosure(productId);
    controller->AddChild(enclosure);
    return Operations::EnclosureNameTable(enclosure);
}

constexpr const char* kKestle = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE";
constexpr const char* kDunmere = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE";

} // namespace

TEST(EnclosureNameTableTest, ProductIdsGiveTheirModelGroup)
{
    const struct {
        const char* productId;
        const char* key;
    } cases[] = {
        {kNoProduct, ""},
        {"SXB24 ENCL G2   ", "SXB24 FAMILY    "},
        {"SXB48 IOM A     ", "SXB48 ENCL"}, // the one short key
        {"OR-BP-EXP 6G    ", "OR EXPANDER BP  "},
        {"SXB24 ENCL G2", "SXB24 ENCL G2"}, // whole texts only: no trimming
        {"UNLISTED BOX    ", "UNLISTED BOX    "},
        {"OR", "OR"}, // shorter than the prefixes
    };
    for (const auto& c : cases)
        EXPECT_EQ(Operations::EnclosureNameTable(Enclosure(c.productId)), c.key)
            << (c.productId != nullptr ? c.productId : "(none)");
}

TEST(EnclosureNameTableTest, PrefixedIdsNeedTheKestleFamilyAbove)
{
    EXPECT_EQ(GroupBelow(kKestle, "ORI-BP-4LFF     "), "OR INTERNAL BP  ");
    EXPECT_EQ(GroupBelow(kKestle, "ORX-JBOD-12     "), "OR EXTERNAL BOX ");
    EXPECT_EQ(GroupBelow(kKestle, "ORX"), "OR EXTERNAL BOX ");
    EXPECT_EQ(GroupBelow(kDunmere, "ORI-BP-4LFF     "), "ORI-BP-4LFF     ");

    // Without a controller above, the walk ends at the top device, whose own
    // family decides.
    Core::DevicePtr top = Enclosure("ORX-JBOD-12     ");
    EXPECT_EQ(Operations::EnclosureNameTable(top), "ORX-JBOD-12     ");
    top->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", kKestle));
    EXPECT_EQ(Operations::EnclosureNameTable(top), "OR EXTERNAL BOX ");
}

TEST(EnclosureNameTableTest, MarketingNamesPreferTheProductIdToItsGroup)
{
    const struct {
        const char* productId;
        const char* enclosureName;
        const char* sepName;
    } cases[] = {
        {kNoProduct, "Storage Enclosure", "SEP"},
        {"SXB24 ENCL G2   ", "Orrin SXB24 G2 Disk Enclosure", "SXB24 Enclosure Processor"},
        // Listed only through its group.
        {"SXB24 IOM B     ", "Orrin SXB24 Disk Enclosure", "SEP"},
        {"SXB12 IOM       ", "Orrin SXB12 Disk Enclosure", "SEP"},
        {"SXB12 ENCL      ", "Orrin SXB12 Disk Enclosure", "SXB12 Enclosure Processor"},
        {"UNLISTED BOX    ", "Storage Enclosure", "SEP"},
    };
    for (const auto& c : cases) {
        const std::string label = c.productId != nullptr ? c.productId : "(none)";
        Core::DevicePtr enclosure = Enclosure(c.productId);
        Operations::PublishEnclosureMarketingName(enclosure);
        EXPECT_EQ(enclosure->GetValueFor("ATTR_NAME_MARKETING_NAME"), c.enclosureName) << label;
        Core::DevicePtr sep = Enclosure(c.productId);
        Operations::PublishSepMarketingName(sep);
        EXPECT_EQ(sep->GetValueFor("ATTR_NAME_MARKETING_NAME"), c.sepName) << label;
    }
}

} // namespace DiscoveryTest
