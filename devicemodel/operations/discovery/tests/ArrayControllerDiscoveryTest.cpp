/*
 * Feeds adapter address records and scripted identify data to MakeController and checks what
 * device comes back. A record with status OK and an accepted board leads to an identify command
 * and a working controller. Another status, or a command that fails, gives a failed controller,
 * while an unknown or masked board gives no device at all. The scripted transport counts its
 * commands, which lets the tests prove that some records are settled without any traffic. Failures
 * are gathered in a result that the Make calls of one test share.
 */
#include "devicemodel/operations/discovery/DiscoverArrayController.h"
#include "devicemodel/operations/discovery/tests/AdapterRecords.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/FailedArrayController.h"

#include <map>

namespace DiscoveryTest {

namespace {

using Attributes = std::map<std::string, std::string>;

// Flattens the attributes to text, so that comparing whole maps catches an unexpected attribute as
// well as a missing or wrong one.
Attributes AttributesOf(const Core::Device& device)
{
    Attributes attributes;
    for (auto it = device.AttributesBegin(); it != device.AttributesEnd(); ++it)
        attributes[it->first] = it->second.ToString();
    return attributes;
}

// Transport and result last for one test and are shared by its Make calls. The command count and a
// reported failure therefore carry over from one controller to the next within that test.
class ArrayControllerDiscovery : public DiscoveryStateTest {
protected:
    Core::DevicePtr Make(const std::string& record)
    {
        return Operations::DiscoverArrayController::MakeController(record, transport, result);
    }

    ScriptedIdentify transport;
    Core::OperationReturn result;
};

TEST_F(ArrayControllerDiscovery, MakesAWorkingControllerFromItsRecordAndIdentifyData)
{
    // Word stores the low byte first, so 256 becomes 0x00 at offset 156 and 0x01 at 157. Byte 189
    // offers slot 7, yet slot 3 is expected below because the record's "S:3" comes first.
    transport.answer.Firmware("2.62").Word(152, 64).Word(156, 256).Byte(189, 7).Byte(145, 0x10);
    Core::DevicePtr device = Make(ControllerRecord({{Field::YarwickPath, "YES:ENABLED"}}));
    auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(transport.sends, 1);
    EXPECT_EQ(controller->GetMaxLogicalDevices(), 64);
    EXPECT_EQ(controller->GetMaxPhysicalDevices(), 256);
    EXPECT_TRUE(controller->IsMirrorPairInfoSupported());
    // The controller keeps the whole record as its address, with the changed field included.
    EXPECT_EQ(controller->GetBmicAddress(), ControllerRecord({{Field::YarwickPath, "YES:ENABLED"}}));

    // Identifiers appear in decimal and in hex: 1F3A1A10 is 523901456. The location 0000030000
    // splits into domain 0000, bus 03, device 00 and function 00. "YES:ENABLED" sets both driver
    // attributes to true.
    Attributes expected = {
        {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
        {"ATTR_NAME_DRIVER_VERSION", "10.4.0.12"},
        {"ATTR_NAME_DRIVER_NAME", "qscisss3.sys"},
        {"ATTR_NAME_DRIVER_SUPPORTS_YARWICK", "ATTR_VALUE_DRIVER_SUPPORTS_YARWICK_TRUE"},
        {"ATTR_NAME_DRIVER_ENABLES_YARWICK", "ATTR_VALUE_DRIVER_ENABLES_YARWICK_TRUE"},
        {"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"},
        {"ATTR_NAME_PCI_DOMAIN", "0"},
        {"ATTR_NAME_PCI_BUS", "3"},
        {"ATTR_NAME_PCI_DEVICE", "0"},
        {"ATTR_NAME_PCI_FUNCTION", "0"},
        {"ATTR_NAME_SLOT", "3"},
        {"ATTR_NAME_SUBSYSTEM_ID", "523901456"},
        {"ATTR_NAME_SUBSYSTEM_ID_HEX", "1F3A1A10"},
        {"ATTR_NAME_DEVICE_ID", "523895200"},
        {"ATTR_NAME_DEVICE_ID_HEX", "1F3A01A0"},
        {"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_MARROK"},
        {"ATTR_NAME_FIRMWARE_VERSION", "2.62"},
    };
    EXPECT_EQ(AttributesOf(*device), expected);
}

// The first letter of the slot text selects its layout. "T:2:4" gives blade slot 2 and slot 4,
// while "M:1:5:2:3:130" gives root port 1, slot 5, cabinet 2, blade 3 and mezzanine value 130. In
// the "C" layout the slot comes last, and an UNKNOWN part reads as -1. The CORVELL case uses the
// same "M" text, so its "0b" shows that the family outweighs the location.
TEST_F(ArrayControllerDiscovery, LocationAndFamilyDecideTheSlot)
{
    const struct {
        FieldValues changes;
        Attributes expected; // "-" for not set
    } cases[] = {
        // No slot in the location: the controller's own PCI slot.
        {{{Field::SlotText, "UNKNOWN"}}, {{"ATTR_NAME_SLOT", "7"}, {"ATTR_NAME_BLADE_SLOT", "-"}}},
        {{{Field::SlotText, "T:2:4"}}, {{"ATTR_NAME_SLOT", "4"}, {"ATTR_NAME_BLADE_SLOT", "2"}}},
        {{{Field::SlotText, "M:1:5:2:3:130"}},
         {{"ATTR_NAME_SLOT", "5"}, {"ATTR_NAME_CABINET", "2"}, {"ATTR_NAME_BLADE", "3"}, {"ATTR_NAME_ROOT_PORT", "1"},
          {"ATTR_NAME_MEZZ_INFO", "130"}}},
        {{{Field::SlotText, "C:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN"}},
         {{"ATTR_NAME_SLOT", "-1"}, {"ATTR_NAME_CABINET", "-1"}, {"ATTR_NAME_CELL", "-1"}, {"ATTR_NAME_IO_CABINET", "-1"},
          {"ATTR_NAME_IO_BAY", "-1"}, {"ATTR_NAME_IO_CHASSIS", "-1"}}},
        {{{Field::SlotText, "C:1:2:3:4:5:6"}},
         {{"ATTR_NAME_SLOT", "6"}, {"ATTR_NAME_CABINET", "1"}, {"ATTR_NAME_CELL", "2"}, {"ATTR_NAME_IO_BAY", "4"}}},
        // A board of the CORVELL family always reads "0b".
        {{{Field::SubsystemId, "1F3A1810"}, {Field::SlotText, "M:1:5:2:3:130"}}, {{"ATTR_NAME_SLOT", "0b"}}},
        {{{Field::PciLocation, "000003000F"}},
         {{"ATTR_NAME_PCI_DOMAIN", "0"}, {"ATTR_NAME_PCI_BUS", "3"}, {"ATTR_NAME_PCI_FUNCTION", "15"}}},
        {{{Field::PciLocation, "FFFF03000"}}, {{"ATTR_NAME_PCI_DOMAIN", "-"}, {"ATTR_NAME_PCI_BUS", "-"}}},
        {{{Field::YarwickPath, "YES"}},
         {{"ATTR_NAME_DRIVER_SUPPORTS_YARWICK", "ATTR_VALUE_DRIVER_SUPPORTS_YARWICK_TRUE"},
          {"ATTR_NAME_DRIVER_ENABLES_YARWICK", "ATTR_VALUE_DRIVER_ENABLES_YARWICK_FALSE"}}},
        {{{Field::DriverName, ""}}, {{"ATTR_NAME_DRIVER_NAME", "-"}}},
    };
    // Set for all cases, so a slot of 7 can come only from the identify data and shows that the
    // location gave none.
    transport.answer.Byte(189, 7);
    for (const auto& c : cases) {
        // Names the case by the value of its first change, so the text that tells cases apart
        // should come first in the list.
        SCOPED_TRACE(c.changes.begin()->second);
        Core::DevicePtr device = Make(ControllerRecord(c.changes));
        ASSERT_TRUE(device);
        // Compares just the attributes that a case lists; a missing attribute reads as "-", which
        // lets a case demand its absence.
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(device->HasAttribute(name) ? device->GetValueFor(name) : "-", value) << name;
    }
}

// The answer is all zeros, so both limit words read 0. Zero is not taken as a limit, and 32 and
// 128 apply instead.
TEST_F(ArrayControllerDiscovery, UsesDefaultLimitsWhenTheControllerGivesNone)
{
    Core::DevicePtr device = Make(ControllerRecord());
    auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetMaxLogicalDevices(), 32);
    EXPECT_EQ(controller->GetMaxPhysicalDevices(), 128);
}

// The four characters "0150" lose their leading zero and gain a dot before the last two digits,
// giving "1.50". The subsystem identifier selects this form; for the board used elsewhere, "2.62"
// is shown as it stands.
TEST_F(ArrayControllerDiscovery, FirmwareOfTheKestleFamilyReadsAsDottedVersion)
{
    transport.answer.Firmware("0150");
    Core::DevicePtr device = Make(ControllerRecord({{Field::SubsystemId, "1F3A1110"}}));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_HELTHORPE");
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_FIRMWARE_VERSION"), "1.50");
}

// The code after "FAILED:" is hexadecimal, so 001A is reported as 26. A status without a code
// leaves the lockup attribute unset, not zero.
TEST_F(ArrayControllerDiscovery, AdapterThatIsNotOkIsAFailedControllerAndGetsNoCommand)
{
    const struct {
        const char* status;
        const char* lockupCode; // "-" for none
    } cases[] = {{"FAILED:001A", "26"}, {"FAILED", "-"}, {"OFFLINE", "-"}, {"POWEROFF", "-"}, {"UNKNOWN", "-"}};
    for (const auto& c : cases) {
        Core::DevicePtr device = Make(ControllerRecord({{Field::ControllerStatus, c.status}, {Field::SlotText, "UNKNOWN"}}));
        auto* failed = dynamic_cast<Schema::FailedArrayController*>(device.get());
        ASSERT_NE(failed, nullptr) << c.status;
        EXPECT_EQ(device->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
        const char* name = "ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE";
        EXPECT_EQ(device->HasAttribute(name) ? device->GetValueFor(name) : "-", c.lockupCode) << c.status;
        // The slot keeps the record's text here. A working controller would fall back to the slot
        // in its identify data, but no identify command is sent for this one.
        EXPECT_EQ(device->GetValueFor("ATTR_NAME_SLOT"), "UNKNOWN");
        EXPECT_FALSE(device->HasAttribute("ATTR_NAME_FIRMWARE_VERSION"));
        EXPECT_EQ(device->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_MARROK");
    }
    // The count covers all five records. The result stays a success too, because a failed adapter
    // is a finding of discovery and not a failure of the operation.
    EXPECT_EQ(transport.sends, 0);
    EXPECT_TRUE(result.IsSuccess());
}

// The record says OK, so the command is sent and the driver error is what turns the controller
// into a failed one. What the record gives, such as slot 3, is still set; what identify would give
// is missing.
TEST_F(ArrayControllerDiscovery, UnansweredIdentifyShowsTheControllerFailedAndIsReported)
{
    transport.fail = true;
    Core::DevicePtr device = Make(ControllerRecord());
    auto* failed = dynamic_cast<Schema::FailedArrayController*>(device.get());
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(device->HasAttribute("ATTR_NAME_FIRMWARE_VERSION"));
    EXPECT_FALSE(device->HasAttribute("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE"));
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_SLOT"), "3");
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_TRUE(result.HasAttribute("ATTR_NAME_LOW_LEVEL_STATUS"));
    // Kept before the next call, which receives the same result object, so that the two can be
    // compared afterwards.
    const Core::OperationReturn firstFailure = result;

    // The next controller is still identified; the first failure stays.
    transport.fail = false;
    transport.answer.Firmware("2.62");
    Core::DevicePtr next = Make(ControllerRecord({{Field::SlotText, "S:4"}}));
    EXPECT_NE(dynamic_cast<Schema::ArrayController*>(next.get()), nullptr);
    EXPECT_EQ(next->GetValueFor("ATTR_NAME_FIRMWARE_VERSION"), "2.62");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), firstFailure.GetValueFor("ATTR_NAME_STATUS"));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), firstFailure.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"));
}

// An unlisted subsystem identifier, text that is no address and a denied name each yield an empty
// pointer. The command count of 0 shows that these checks come before identify.
TEST_F(ArrayControllerDiscovery, SkipsUnknownAndMaskedBoards)
{
    EXPECT_FALSE(Make(ControllerRecord({{Field::SubsystemId, "12345678"}})));
    EXPECT_FALSE(Make("not an address"));
    Common::list<std::string> names;
    names.PushBack("ATTR_VALUE_CONTROLLER_NAME_MARROK");
    Operations::SetAllowedControllerMask(Operations::kMaskTypeDisabled, names);
    EXPECT_FALSE(Make(ControllerRecord()));
    EXPECT_EQ(transport.sends, 0);

    // Generic-controller mode names any board, if the mask allows the name.
    Operations::SetAllowedControllerMask(Operations::kMaskTypeDisabled, Common::list<std::string>());
    Operations::SetGenericControllerMode(true);
    // The same subsystem identifier was refused at the top of this test; only the mode has changed
    // for it.
    Core::DevicePtr generic = Make(ControllerRecord({{Field::SubsystemId, "12345678"}}));
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), "ATTR_VALUE_CONTROLLER_NAME_GENERIC");
    EXPECT_TRUE(result.IsSuccess());
}

} // namespace

} // namespace DiscoveryTest
