// What the local controller's identify answer tells of an external array
// controller.
#include "devicemodel/operations/discovery/DiscoverExternalArrayController.h"
#include "devicemodel/schema/ExternalArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/tests/FakeScsiDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace DiscoveryTest {

namespace ExternalControllerIdentity {

using Fields = std::map<std::string, std::vector<std::uint8_t>>;

std::vector<std::uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::map<std::string, std::string> Publish(const Fields& fields)
{
    std::vector<std::uint8_t> status(2560, 0);
    for (const auto& [field, bytes] : fields)
        EXPECT_TRUE(Structures::WriteFieldBytes("PHYSICAL_DRIVE_STATUS", field, status, bytes)) << field;
    Schema::ExternalArrayController device("");
    Operations::PublishExternalControllerIdentity(device, status);
    std::map<std::string, std::string> got;
    for (auto it = device.AttributesBegin(); it != device.AttributesEnd(); ++it) {
        // The class's own attributes are not the identity.
        if (it->first != "ATTR_NAME_TYPE" && it->first != "ATTR_NAME_DEVICE_NUMBER")
            got[it->first] = it->second.ToString();
    }
    return got;
}

TEST(ExternalControllerIdentity, ReadsIdentityPortWwidAndActivePath)
{
    const Fields fields = {
        {"sDriveModel", Text("ORRIN   EXT ARRAY CTRL  ")},
        {"sDriveFirmwareRevision", Text("2.10")},
        {"sPhysicalPort", Text("2E")},
        {"bWWID", {0x50, 0x01, 0x43, 0x80, 0x12, 0x34, 0x56, 0x78, 0xAA, 0xBB}},
        {"bRedundantPathPresentMap", {0x06}},
        {"bActivePathNumber", {2}},
        {"sMultiPathPort3", Text("1E")},
    };
    const std::map<std::string, std::string> expected = {
        {"ATTR_NAME_VENDOR_ID", "ORRIN   "},     {"ATTR_NAME_PRODUCT_ID", "EXT ARRAY CTRL  "},
        {"ATTR_NAME_FIRMWARE_REVISION", "2.10"}, {"ATTR_NAME_CONTROLLER_PORT", "2E"},
        {"ATTR_NAME_WWID", "5001438012345678"},  {"ATTR_NAME_ACTIVE_PORT", "1E"},
    };
    EXPECT_EQ(Publish(fields), expected);
}

TEST(ExternalControllerIdentity, PortAndActivePathEdgeCases)
{
    const struct {
        std::string port;
        std::uint8_t present;
        std::uint8_t active;
        const char* portValue; // "-" for absent
        const char* activePort; // "-" for absent
    } cases[] = {
        {"??", 0x01, 0, "ATTR_VALUE_CONTROLLER_PORT_UNKNOWN", "1I"},
        {"  ", 0x01, 0, "-", "1I"},
        {"1I", 0xFF, 9, "1I", "-"}, // no ninth path
        {"1I", 0x01, 1, "1I", "-"}, // path 2 not present
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port + " " + std::to_string(c.active));
        auto got = Publish({{"sPhysicalPort", Text(c.port)},
                            {"bRedundantPathPresentMap", {c.present}},
                            {"bActivePathNumber", {c.active}},
                            {"sMultiPathPort1", Text("1I")},
                            {"sMultiPathPort2", Text("2I")}});
        auto value = [&got](const char* name) { return got.count(name) ? got[name] : std::string("-"); };
        EXPECT_EQ(value("ATTR_NAME_CONTROLLER_PORT"), c.portValue);
        EXPECT_EQ(value("ATTR_NAME_ACTIVE_PORT"), c.activePort);
    }
}

// A device identification page of the given designators (type, identifier).
std::vector<std::uint8_t> Page83(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& designators)
{
    std::vector<std::uint8_t> page = {0x0C, 0x83, 0, 0};
    for (const auto& [type, identifier] : designators) {
        page.insert(page.end(),
                    {0x01, static_cast<std::uint8_t>(type), 0, static_cast<std::uint8_t>(identifier.size())});
        page.insert(page.end(), identifier.begin(), identifier.end());
    }
    page[3] = static_cast<std::uint8_t>(page.size() - 4);
    return page;
}

std::map<std::string, std::string> Addresses(const std::vector<std::uint8_t>& page, bool carried = true)
{
    SysModTest::FakeScsiDevice transport;
    transport.fallback.carried = carried;
    transport.fallback.data = page;
    Schema::ExternalArrayController device("");
    Operations::PublishExternalControllerAddresses(device, transport);
    std::map<std::string, std::string> got;
    for (const char* name : {"ATTR_NAME_TBM_ADDRESS", "ATTR_NAME_ENCLOSURE_ADDRESS"}) {
        if (device.HasAttribute(name))
            got[name] = device.GetValueFor(name);
    }
    return got;
}

TEST(ExternalControllerIdentity, NetworkAndEnclosureAddressesFromTheIdentificationPage)
{
    std::vector<std::uint8_t> vendor24(24, 0x41);
    vendor24[16] = 10, vendor24[17] = 0, vendor24[18] = 0, vendor24[19] = 7;
    const std::vector<std::uint8_t> vendor19(19, 0x42);
    const std::vector<std::uint8_t> naa1 = {0x50, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<std::uint8_t> naa2 = {0x50, 0, 0, 0, 0, 0, 0, 2};
    const std::vector<std::uint8_t> naa3 = {0x5F, 0x3A, 0xEE, 0, 0, 0, 0, 3};
    const std::vector<std::uint8_t> naa16(16, 0x60);

    // The third 8-byte NAA designator wins; the first names the controller.
    EXPECT_EQ(Addresses(Page83({{3, naa1}, {0, vendor24}, {3, naa16}, {3, naa2}, {3, naa3}})),
              (std::map<std::string, std::string>{{"ATTR_NAME_TBM_ADDRESS", "10.0.0.7"},
                                                  {"ATTR_NAME_ENCLOSURE_ADDRESS", "5F3AEE0000000003"}}));
    // One NAA designator and a short vendor designator give nothing.
    EXPECT_TRUE(Addresses(Page83({{3, naa1}, {0, vendor19}})).empty());
    // A failed read gives nothing either.
    EXPECT_TRUE(Addresses(Page83({{3, naa1}, {3, naa2}}), false).empty());
}

} // namespace ExternalControllerIdentity

} // namespace DiscoveryTest
