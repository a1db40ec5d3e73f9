// Display names of each device kind, from their attributes.
#include "app/startup/DeviceDisplayNames.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace StartupTest {
namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;
using NameFunction = std::function<std::string(Core::DevicePtr)>;

// One table row. `make` is called on a new device that carries exactly `attributes`, and the
// result must equal `expected` to the last character, so trailing blanks in the expected names
// count.
struct Case {
    NameFunction make;
    Attributes attributes;
    std::string expected;
};

// The device is created without a type, so a row whose name depends on the type has to list
// ATTR_NAME_TYPE itself.
Common::shared_ptr<StatusTestDevice> With(const Attributes& attributes)
{
    Common::shared_ptr<StatusTestDevice> device = MakeDevice(nullptr);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

// Each row gets its own device, so no attribute carries over from one row to the next. EXPECT_EQ
// rather than ASSERT_EQ lets the remaining rows run after a mismatch.
void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.make(With(c.attributes)), c.expected);
}

const char* const hbaAdapter = "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA";

TEST(DeviceDisplayNames, Controllers)
{
    const NameFunction make = VWDCOMMON::MakeControllerName;
    // The order of the pairs matters: the variants below are cut by position, which relies on the
    // cabinet being first, the chassis at index 4 and the slot last.
    const Attributes blade = {{"ATTR_NAME_CABINET", "1"}, {"ATTR_NAME_CELL", "2"},       {"ATTR_NAME_IO_CABINET", "3"},
                              {"ATTR_NAME_IO_BAY", "4"},  {"ATTR_NAME_IO_CHASSIS", "5"}, {"ATTR_NAME_SLOT", "0"}};
    Attributes fourOfFive = blade;
    // Index 4 is ATTR_NAME_IO_CHASSIS. With one of the five location parts absent the whole
    // bracket disappears, but slot "0" still reads as "in Embedded Slot".
    fourOfFive.erase(fourOfFive.begin() + 4);
    Attributes emptyCabinet = blade;
    // Present but empty differs from absent: the empty cabinet still counts as one of the five
    // parts and leaves its place blank, giving "(,2,3,4,5)".
    emptyCabinet.front().second = "";
    Attributes bladeWithoutSlot = blade;
    // Removes ATTR_NAME_SLOT. Without it the name has no "in ..." part at all, even though all
    // five location parts are still there.
    bladeWithoutSlot.pop_back();
    // The adapter type or marketing name supplies the base name, with "Orrin Array Controller"
    // when neither is set. The mode is added in brackets, then the slot: "0" is embedded,
    // ATTR_VALUE_SLOT_UNKNOWN is "Unknown Slot", and "3" is "slot 3". A device of type HBA takes
    // neither mode nor slot, so the row with slot "2" expects plain "Host Bus Adapter".
    Check({
        {make,
         {{"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_ADAPTER_TYPE", hbaAdapter},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
          {"ATTR_NAME_SLOT", "3"}},
         "Orrin HBA Controller (RAID Mode) in slot 3"},
        {make, blade, "Orrin Array Controller in Embedded Slot (1,2,3,4,5)"},
        {make, emptyCabinet, "Orrin Array Controller in Embedded Slot (,2,3,4,5)"},
        {make, fourOfFive, "Orrin Array Controller in Embedded Slot"},
        {make, bladeWithoutSlot, "Orrin Array Controller"},
        {make,
         {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER"},
          {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}},
         "Generic Array Controller in Unknown Slot"},
        {make,
         {{"ATTR_NAME_MARKETING_NAME", "Model X"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
         "Model X (HBA Mode)"},
        {make,
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
          {"ATTR_NAME_SLOT", "2"}},
         "Host Bus Adapter"},
        {make, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"}, {"ATTR_NAME_MARKETING_NAME", "Adapter Y"}}, "Adapter Y"},
    });
}

TEST(DeviceDisplayNames, ArraysAndEnclosures)
{
    const NameFunction array = VWDCOMMON::MakeArrayName;
    const NameFunction enclosure = VWDCOMMON::MakeEnclosureName;
    const std::pair<const char*, const char*> internal = {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"};
    // The label is appended even when absent, hence the blank at the end of "Unknown Array ". For
    // enclosures, the generic marketing name "Storage Enclosure" gives way to the product id,
    // while "Shelf 9" wins over it. An internal enclosure uses its marketing name only with a
    // non-empty serial number: "" falls back to "Internal Drive Cage", "S1" gives "Shelf 9". Port
    // and box are each optional, and " : " appears only between the two.
    Check({
        {array, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}, {"ATTR_NAME_ARRAY_LABEL", "A"}}, "SAS Array A"},
        {array,
         {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
          {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"},
          {"ATTR_NAME_ARRAY_LABEL", "B"}},
         "SATA SSD OrrinCache Array B"},
        {array, {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}}, "Unknown Array "},
        {enclosure,
         {internal, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}},
         "Internal Drive Cage at Port 1I : Box 1"},
        {enclosure, {{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BOX", "1"}}, "Storage Enclosure at Port 2E : Box 1"},
        {enclosure, {{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"}, {"ATTR_NAME_PRODUCT_ID", "P2000"}}, "P2000"},
        {enclosure, {{"ATTR_NAME_MARKETING_NAME", "Shelf 9"}, {"ATTR_NAME_PRODUCT_ID", "P2000"}}, "Shelf 9"},
        {enclosure,
         {internal, {"ATTR_NAME_MARKETING_NAME", "Shelf 9"}, {"ATTR_NAME_SERIAL_NUMBER", ""}},
         "Internal Drive Cage"},
        {enclosure, {internal, {"ATTR_NAME_MARKETING_NAME", "Shelf 9"}, {"ATTR_NAME_SERIAL_NUMBER", "S1"}}, "Shelf 9"},
        {enclosure, {{"ATTR_NAME_BOX", "3"}}, "Storage Enclosure at Box 3"},
        {enclosure, {{"ATTR_NAME_PORT", "CN1"}}, "Storage Enclosure at Port CN1"},
    });
}

TEST(DeviceDisplayNames, Drives)
{
    // The location rules run through all the rows: port, box and bay are joined by colons, a box
    // of "0" is left out ("1I:5"), and a missing port is skipped ("2:Unknown"). A port and bay
    // without a box give no location at all, which leaves "Physical Drive " with its blank.
    const NameFunction drive = VWDCOMMON::MakePhysicalDriveName;
    const std::pair<const char*, const char*> physical = {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"};
    // The interface decides the form of the size. With it the size goes in brackets followed by a
    // blank; without it the name is just "Physical Drive 300 GB". An NVMe interface keeps the
    // brackets but adds no media text, so "(300 GB ) " is expected.
    const std::pair<const char*, const char*> sas = {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"};
    // Sizes are decimal: 585937500 blocks of 512 bytes are 300,000,000,000 bytes, shown as 300 GB,
    // and 292968750 blocks of 4096 bytes are 1,200,000,000,000 bytes, shown as 1.2 TB. A drive
    // without a type gets "Unknown drive name" with no blank before its location.
    Check({
        {drive,
         {physical,
          sas,
          {"ATTR_NAME_TOTAL_BLOCKS", "585937500"},
          {"ATTR_NAME_BLOCK_SIZE", "512"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "1"},
          {"ATTR_NAME_BAY", "1"}},
         "Physical Drive (300 GB SAS HDD) 1I:1:1"},
        {drive,
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"},
          sas,
          {"ATTR_NAME_TOTAL_BLOCKS", "292968750"},
          {"ATTR_NAME_BLOCK_SIZE", "4096"},
          {"ATTR_NAME_PORT", "2E"},
          {"ATTR_NAME_BOX", "1"},
          {"ATTR_NAME_BAY", "12"}},
         "Physical Drive 4Kn (1.2 TB SAS HDD) 2E:1:12"},
        // Without a block size the drive counts 512-byte blocks.
        {drive, {physical, sas, {"ATTR_NAME_TOTAL_BLOCKS", "585937500"}}, "Physical Drive (300 GB SAS HDD) "},
        {drive, {physical, {"ATTR_NAME_TOTAL_BLOCKS", "585937500"}}, "Physical Drive 300 GB"},
        {drive,
         {physical, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}, {"ATTR_NAME_TOTAL_BLOCKS", "585937500"}},
         "Physical Drive (300 GB ) "},
        {drive,
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "0"},
          {"ATTR_NAME_BAY", "5"}},
         "Tape Drive 1I:5"},
        {drive, {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "1"}}, "Unknown drive name1I:1:1"},
        {drive,
         {physical, {"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "ATTR_VALUE_BAY_UNKNOWN"}},
         "Physical Drive 2:Unknown"},
        {drive, {physical, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", "4"}}, "Physical Drive "},
    });

    const NameFunction logical = VWDCOMMON::MakeLogicalDriveName;
    const NameFunction volume = VWDCOMMON::MakeStorageVolumeName;
    // Drive numbers count from zero and are shown plus one, so "0" reads "Logical Drive 1"; a
    // missing number acts as 0. The primary drive of a cache follows the same rule. A volume joins
    // identifier and access name with a blank, which stays in front when the identifier is
    // missing.
    Check({
        {logical, {{"ATTR_NAME_DRIVE_NUMBER", "0"}}, "Logical Drive 1"},
        {logical,
         {{"ATTR_NAME_DRIVE_NUMBER", "1"},
          {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
          {"ATTR_NAME_PRIMARY_LUN", "0"}},
         "Logical Drive 2 (OrrinCache for Logical Drive 1)"},
        {logical, {}, "Logical Drive 1"},
        {volume, {{"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "V1"}, {"ATTR_NAME_DRIVE_ACCESS_NAME", "sdb"}}, "V1 sdb"},
        {volume, {{"ATTR_NAME_DRIVE_ACCESS_NAME", "sdb"}}, " sdb"},
    });
}

TEST(DeviceDisplayNames, EnclosureProcessors)
{
    const NameFunction sep = VWDCOMMON::MakeSEPName;
    // Vendor and product ids are trimmed and then joined by one blank, so " VEND " and " PROD  "
    // become "VEND PROD"; with neither, the brackets stay empty. A marketing name replaces the
    // whole text, brackets included.
    Check({
        {sep, {}, "SEP ()"},
        {sep, {{"ATTR_NAME_VENDOR_ID", " VEND "}, {"ATTR_NAME_PRODUCT_ID", " PROD  "}}, "SEP (VEND PROD)"},
        {sep, {{"ATTR_NAME_MARKETING_NAME", "Backplane 4"}, {"ATTR_NAME_VENDOR_ID", "V"}}, "Backplane 4"},
    });
    Common::shared_ptr<StatusTestDevice> enclosure = MakeDevice("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
    Common::shared_ptr<StatusTestDevice> processor = MakeDevice(nullptr);
    // Makes the enclosure the parent of the processor, and that parent is what puts "Enclosure "
    // in front of the name. The processor has no attributes of its own here, so the brackets stay
    // empty. The returned device is held until the check is done.
    const Core::DevicePtr holder = AttachInTree(enclosure, processor);
    EXPECT_EQ(VWDCOMMON::MakeSEPName(processor), "Enclosure SEP ()");
}

} // namespace
} // namespace StartupTest
