/*
 * Checks the functions that take controller records apart and turn them into locations, keys,
 * lockup codes, firmware versions and an order. No device tree or machine is built: each test
 * passes text or bytes straight to a function and compares the full result. Most tests walk a
 * table of cases and print the failing input. Where a test needs a complete record, it takes a
 * default one and changes single fields, so a difference can be traced to that field.
 */
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/operations/discovery/AdapterRecord.h"
#include "devicemodel/operations/discovery/ControllerRecord.h"
#include "devicemodel/operations/discovery/tests/AdapterRecords.h"

#include <vector>

namespace DiscoveryTest {

namespace {

using Operations::ControllerLocation;

TEST(ControllerLocation, ReadsEveryForm)
{
    // The first letter decides what the numbers mean. "M:1:5:2:3:130" gives root port 1, slot 5,
    // cabinet 2, blade 3 and mezzanine 130, while "C:1:2:3:4:5:6" has no slot and starts with the
    // cabinet. Parts a form lacks stay "UNKNOWN", or "NA" for the blade slot, and an unknown
    // letter leaves them all so.
    const struct {
        const char* field;
        std::vector<std::string> expected; // kind, slot, blade slot, root port, cabinet, blade, mezzanine,
                                           // cell, I/O cabinet, I/O bay, I/O chassis, cabinet slot
    } cases[] = {
        {"UNKNOWN", {"", "UNKNOWN", "NA", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN",
                     "UNKNOWN", "UNKNOWN"}},
        {"S:3", {"S", "3", "NA", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN",
                 "UNKNOWN"}},
        {"T:2:4", {"T", "4", "2", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN",
                   "UNKNOWN", "UNKNOWN"}},
        {"M:1:5:2:3:130", {"M", "5", "NA", "1", "2", "3", "130", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN",
                           "UNKNOWN"}},
        {"C:1:2:3:4:5:6", {"C", "UNKNOWN", "NA", "UNKNOWN", "1", "UNKNOWN", "UNKNOWN", "2", "3", "4", "5", "6"}},
        // A part without a following ":" stands for the rest as well.
        {"T:7", {"T", "7", "7", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN",
                 "UNKNOWN"}},
        {"X:9", {"X", "UNKNOWN", "NA", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN",
                 "UNKNOWN", "UNKNOWN"}},
    };
    for (const auto& c : cases) {
        ControllerLocation l = Operations::ParseControllerLocation(c.field);
        // The values are compared by position, so this order has to match the one listed beside
        // the table.
        std::vector<std::string> got = {l.kind,  l.slot,      l.bladeSlot, l.rootPort,  l.cabinet,   l.blade,
                                        l.mezzanine, l.cell, l.ioCabinet, l.ioBay, l.ioChassis, l.cabinetSlot};
        EXPECT_EQ(got, c.expected) << c.field;
    }
}

TEST(ControllerKey, NamesTheBoardInItsPlace)
{
    // Goes the full way from record to key: a default record with the given changes is split into
    // fields, and the key is computed from those.
    auto key = [](FieldValues changes) {
        Interface::SysMod::DeviceAddressFields fields;
        Interface::SysMod::SplitDeviceAddress(ControllerRecord(changes), fields);
        return Operations::ComputeControllerKey(fields);
    };
    const std::string base = key({});
    // The known answer for the default record: keys kept by earlier versions
    // must still be found.
    EXPECT_EQ(base, "1961536450");
    // Blanks around the identification do not count; every identity field does.
    EXPECT_EQ(key({{Field::SerialNumber, "  OAC0001 "}}), base);
    // Status and driver version can change while the board stays in place, so they must not alter
    // the key.
    EXPECT_EQ(key({{Field::ControllerStatus, "FAILED"}, {Field::DriverVersion, "11"}}), base);
    // One field is changed at a time, which shows that each of the four counts by itself.
    for (std::size_t field : {Field::SerialNumber, Field::SlotText, Field::PciLocation, Field::BaseId})
        EXPECT_NE(key({{field, "other"}}), base) << "field " << field;

    // Only the first 255 characters of the identity text count.
    const std::string longId(300, 'x');
    // The texts differ at character 301 of the field, beyond the limit, so the keys agree. In the
    // next check they differ at character 201, which still counts.
    EXPECT_EQ(key({{Field::BaseId, longId + "a"}}), key({{Field::BaseId, longId + "b"}}));
    EXPECT_NE(key({{Field::BaseId, std::string(200, 'x') + "a"}}), key({{Field::BaseId, std::string(200, 'x') + "b"}}));
}

// The code is read as hexadecimal and given as decimal: 001A becomes 26 and FFFF becomes 65535.
// Anything else gives empty text: a missing code, a digit that is not hexadecimal, nine digits,
// another separator or lower-case "failed".
TEST(ControllerLockupCode, OnlyAfterFailedAndAColon)
{
    const struct {
        const char* status;
        const char* code;
    } cases[] = {
        {"FAILED:001A", "26"}, {"FAILED:FFFF", "65535"}, {"FAILED", ""},      {"FAILED:", ""},
        {"FAILED:00ZZ", ""},   {"POWEROFF", ""},         {"OFFLINE", ""},     {"OK", ""},
        {"FAILED-001A", ""},   {"failed:001A", ""},      {"FAILED:123456789", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Operations::LockupCodeText(c.status), c.code) << c.status;
}

TEST(ControllerFirmwareVersion, FollowsTheFamily)
{
    const char* const kestle = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE";
    const char* const varrow = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW";
    const struct {
        // The reference to an array of five takes exactly four characters and the closing zero,
        // which keeps a zero inside the text, as in "1.5\0", from shortening it.
        const char (&revision)[5];
        const char* family;
        const char* version;
    } cases[] = {
        {"0150", kestle, "1.50"}, {"1234", kestle, "12.34"}, {"015 ", kestle, "015 "},
        {"0150", varrow, "0150"}, {"2.62", varrow, "2.62"},  {"1.5\0", varrow, "1.5"},
    };
    for (const auto& c : cases) {
        IdentifyAnswer answer;
        answer.Firmware(c.revision);
        EXPECT_EQ(Operations::FormatControllerFirmwareVersion(answer.bytes.data(), answer.bytes.size(), c.family),
                  c.version)
            << c.revision << " " << c.family;
    }
    // A short answer does not reach past its end.
    IdentifyAnswer answer;
    answer.Firmware("2.62");
    // A length of 7 ends after the first two characters of the revision, so "2." comes back
    // although the buffer holds all of "2.62".
    EXPECT_EQ(Operations::FormatControllerFirmwareVersion(answer.bytes.data(), 7, varrow), "2.");
}

// Locations are ordered as text and not by number, so "S:10" comes before "S:3" because "1" sorts
// before "3".
TEST(AdapterSort, OrdersByLocationText)
{
    Common::list<std::string> records;
    for (const char* location : {"S:3", "S:1", "S:10", "UNKNOWN", "M:1:2:3:4:5"})
        records.PushBack(ControllerRecord({{Field::SlotText, location}}));
    Operations::SortAdaptersByLocation(records);
    std::vector<std::string> order;
    for (const std::string& record : records) {
        Interface::SysMod::DeviceAddressFields fields;
        Interface::SysMod::SplitDeviceAddress(record, fields);
        order.push_back(fields[Field::SlotText]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"M:1:2:3:4:5", "S:1", "S:10", "S:3", "UNKNOWN"}));
}

// Ten hexadecimal digits split into four for the domain and two each for bus, device and function:
// "000003000F" gives 0, 3, 0 and 15. A part made up of F digits counts as not set, and a field of
// eight or eleven characters is refused as a whole.
TEST(AdapterRecord, PciLocationNeedsTenCharacters)
{
    const struct {
        const char* field;
        bool located;
        std::vector<std::string> attributes; // domain, bus, device, function; "-" for not set
    } cases[] = {
        {"000003000F", true, {"0", "3", "0", "15"}},
        {"FFFF030000", true, {"-", "3", "0", "0"}},
        {"0001FFFFFF", true, {"1", "-", "-", "-"}},
        {"00000300", false, {"-", "-", "-", "-"}},
        {"00000300000", false, {"-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        Operations::PciLocation location;
        EXPECT_EQ(Operations::SplitPciLocation(c.field, location), c.located) << c.field;
        Core::AttributeSource device;
        // Publishing is done even after a refused field, to show that such a location sets no
        // attributes.
        Operations::PublishPciLocation(device, location);
        std::vector<std::string> got;
        for (const char* name : {"ATTR_NAME_PCI_DOMAIN", "ATTR_NAME_PCI_BUS", "ATTR_NAME_PCI_DEVICE",
                                 "ATTR_NAME_PCI_FUNCTION"})
            got.push_back(device.HasAttribute(name) ? device.GetValueFor(name) : "-");
        EXPECT_EQ(got, c.attributes) << c.field;
    }
}

} // namespace

} // namespace DiscoveryTest
