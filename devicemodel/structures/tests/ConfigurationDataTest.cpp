#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/core/tests/FakeDevices.h"

#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/structures/ConfigurationData.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/structures/tests/ControllerLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using CoreTest::Children;
using CoreTest::Text;
using StructuresTest::ControllerLimits;

// One drive behind the controller: where its area lies, what the area holds,
// and what fails.
struct ScriptedDrive {
    bool device = true;
    bool identifies = true;
    std::uint64_t lba = 0;
    std::uint32_t blocks = 0;
    std::string area; // the area's blocks as the disk holds them
    int failingRead = -1;
};

struct Read {
    std::uint16_t drive;
    std::uint64_t lba;
    std::uint32_t blocks;
    bool read16;
    bool operator==(const Read&) const = default;
};

class ScriptedDrives : public ConfigurationDataSource {
public:
    std::map<std::uint16_t, ScriptedDrive> drives;
    std::vector<Read> reads;

    bool HasDrive(std::uint16_t drive) override { return drives.count(drive) != 0 && drives[drive].device; }

    bool IdentifyDrive(std::uint16_t drive, unsigned char* status, std::uint64_t size) override
    {
        const ScriptedDrive& d = drives.at(drive);
        EXPECT_EQ(size, 2560u);
        for (int i = 0; i < 8; ++i)
            status[130 + i] = static_cast<unsigned char>(d.lba >> (8 * i));
        for (int i = 0; i < 4; ++i)
            status[138 + i] = static_cast<unsigned char>(d.blocks >> (8 * i));
        return d.identifies;
    }

    bool ReadBlocks(std::uint16_t drive, std::uint64_t lba, std::uint32_t blocks, bool read16,
                    unsigned char* into) override
    {
        const ScriptedDrive& d = drives.at(drive);
        const int index = static_cast<int>(std::count_if(reads.begin(), reads.end(),
                                                         [drive](const Read& r) { return r.drive == drive; }));
        reads.push_back({drive, lba, blocks, read16});
        const std::uint64_t offset = (lba - d.lba) * 512;
        if (index == d.failingRead || lba < d.lba || offset + blocks * 512 > d.area.size())
            return false;
        std::memcpy(into, d.area.data() + offset, blocks * 512);
        return true;
    }
};

// An area of `blocks` blocks with a layout signature, a creation identifier
// and the counters (byte 0 and the last two) that differ between drives.
std::string Area(std::uint32_t blocks, char counter, const std::string& creationId = "creation-id-0001")
{
    std::string area(blocks * 512, '\0');
    for (std::size_t i = 0; i < area.size(); ++i)
        area[i] = static_cast<char>(i * 7);
    area[0] = counter;
    area.replace(1, 6, "PRUVAN");
    area.replace(8, 8, "QSOA_RIS");
    if (area.size() >= 4208)
        area.replace(4192, 16, creationId);
    area[area.size() - 1] = counter;
    area[area.size() - 2] = counter;
    return area;
}

std::string Zeroed(std::string area)
{
    area[0] = area[area.size() - 1] = area[area.size() - 2] = '\0';
    return area;
}

// An IDENTIFY CONTROLLER block with these drives present (direct layout).
Common::copy_ptr<unsigned char> IdentifyWith(std::initializer_list<unsigned> present)
{
    auto identify = Common::copy_ptr<unsigned char>::MakeBytes(512);
    for (unsigned drive : present)
        identify.Bytes()[54 + drive / 8] |= static_cast<unsigned char>(1u << (drive % 8));
    return identify;
}

Core::SharedAttributeComposite RunRead(ScriptedDrives& drives, std::initializer_list<unsigned> present,
                                       std::uint16_t limit = 128)
{
    ControllerLimits controller(32, limit);
    Core::OperationReturn result;
    ReadConfigurationDataOfDrives(controller, IdentifyWith(present), drives, result);
    EXPECT_TRUE(result.IsSuccess());
    Core::AttributeValue tree = result.GetAttribute("ATTR_NAME_DIAGNOSTIC_DATA");
    const Core::SharedAttributeComposite* root = tree.Held<Core::SharedAttributeComposite>();
    EXPECT_NE(root, nullptr);
    return root != nullptr ? *root : Core::SharedAttributeComposite();
}

// A structure as "name: member member ...", members by their names.
std::string Outline(const Core::SharedAttributeComposite& structure)
{
    std::string line = Text(structure, "ATTR_NAME_NAME") + ":";
    for (const auto& member : Children(structure))
        line += " " + (member->first == "ATTR_NAME_MEMBER" ? Text(member, "ATTR_NAME_NAME") : member->first);
    return line;
}

TEST(ConfigurationData, DrivesWithTheSameAreaShareOneStructure)
{
    ScriptedDrives drives;
    drives.drives[0] = {true, true, 2048, 16, Area(16, 'a')};
    drives.drives[2] = {true, true, 4096, 16, Area(16, 'b')};
    drives.drives[5] = {true, true, 2048, 16, Area(16, 'c'), 0}; // unreadable: left out
    const Core::SharedAttributeComposite root = RunRead(drives, {0, 2, 5});
    ASSERT_TRUE(root);
    EXPECT_EQ(root->first, "ATTR_NAME_DIAGNOSTIC_DATA");

    const auto structures = Children(root);
    ASSERT_EQ(structures.size(), 2u);
    EXPECT_EQ(Outline(structures[0]), "CREATED_BY_DATA: DeviceNumber 0 controller creation ID "
                                      "DeviceNumber 2 controller creation ID");
    EXPECT_EQ(Outline(structures[1]), "CONFIGURATION_DATA: wDeviceNumber sRISSignature bBuffer");

    const auto created = Children(structures[0]);
    EXPECT_EQ(Text(created[0], "ATTR_NAME_TYPE"), "char []");
    EXPECT_EQ(Text(created[0], "ATTR_NAME_SIZE"), "16");
    EXPECT_EQ(Text(created[0], "ATTR_NAME_VALUE"), "creation-id-0001");

    const auto members = Children(structures[1]);
    EXPECT_EQ(Text(members[0], "ATTR_NAME_TYPE"), "WORD []");
    EXPECT_EQ(Text(members[0], "ATTR_NAME_SIZE"), "4");
    EXPECT_EQ(Text(members[0], "ATTR_NAME_VALUE"), "0x0000 0x0002");
    const auto indexes = Children(members[0]);
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_EQ(indexes[1]->first, "ATTR_NAME_INDEX");
    Core::AttributeMap index = indexes[1]->second.ToMap();
    EXPECT_NE(index["ATTR_NAME_VALUE"].Held<unsigned short>(), nullptr);
    EXPECT_EQ(index["ATTR_NAME_ASSOCIATION"].ToMap()["ATTR_NAME_DEVICE_NUMBER"].ToString(), "2");
    EXPECT_EQ(Text(members[1], "ATTR_NAME_VALUE"), "QSOA_RIS"); // tested before "PRUVAN"
    EXPECT_EQ(Text(members[1], "ATTR_NAME_SIZE"), "8");
    EXPECT_EQ(Text(members[2], "ATTR_NAME_TYPE"), "BYTE []");
    EXPECT_EQ(Text(members[2], "ATTR_NAME_SIZE"), "8192");
    const std::string image = Zeroed(Area(16, 'a'));
    EXPECT_EQ(Text(members[2], "ATTR_NAME_VALUE"),
              FormatByteValues(reinterpret_cast<const unsigned char*>(image.data()), image.size()));

    // Held types the report writer relies on.
    Core::AttributeMap structureMap = structures[1]->second.ToMap();
    EXPECT_NE(structureMap["ATTR_NAME_NAME"].Held<char*>(), nullptr);
    Core::AttributeMap memberMap = members[0]->second.ToMap();
    EXPECT_NE(memberMap["ATTR_NAME_NAME"].Held<const char*>(), nullptr);
    EXPECT_NE(memberMap["ATTR_NAME_TYPE"].Held<const char*>(), nullptr);
    EXPECT_NE(memberMap["ATTR_NAME_SIZE"].Held<unsigned long long>(), nullptr);
    EXPECT_NE(memberMap["ATTR_NAME_VALUE"].Held<std::string>(), nullptr);

    // 16 blocks: two reads of 8; the unreadable drive was tried once.
    const std::vector<Read> expected = {{0, 2048, 8, false}, {0, 2056, 8, false}, {2, 4096, 8, false},
                                        {2, 4104, 8, false}, {5, 2048, 8, false}};
    EXPECT_EQ(drives.reads, expected);
}

TEST(ConfigurationData, DrivesWithoutAnAreaComeFirstWithAnEmptyContent)
{
    ScriptedDrives drives;
    drives.drives[1] = {true, true, 100, 16, Area(16, 'a', "first-identifier")};
    drives.drives[3] = {true, false, 100, 16, Area(16, 'a')};  // identify fails
    drives.drives[4] = {true, true, 100, 16, Area(16, 'a', "other-identifier")};
    drives.drives[6] = {true, true, 0, 0, std::string()};        // no area at all
    // Drive 9 is in the map but has no device.
    const auto structures = Children(RunRead(drives, {1, 3, 4, 6, 9}));
    ASSERT_EQ(structures.size(), 4u);
    EXPECT_EQ(Children(structures[0]).size(), 2u); // identifiers of drives 1 and 4

    const auto empty = Children(structures[1]);
    EXPECT_EQ(Outline(structures[1]), "CONFIGURATION_DATA: wDeviceNumber bBuffer");
    EXPECT_EQ(Text(empty[0], "ATTR_NAME_VALUE"), "0x0003 0x0006 0x0009");
    EXPECT_EQ(Text(empty[1], "ATTR_NAME_SIZE"), "0");
    EXPECT_EQ(Text(empty[1], "ATTR_NAME_VALUE"), "");
    // The identifier is part of the area: two different contents, in byte order.
    EXPECT_EQ(Text(Children(structures[2])[0], "ATTR_NAME_VALUE"), "0x0001");
    EXPECT_EQ(Text(Children(structures[3])[0], "ATTR_NAME_VALUE"), "0x0004");
}

TEST(ConfigurationData, ReadsInWholeChunksWithTheRightCommand)
{
    struct Case {
        const char* name;
        std::uint64_t lba;
        std::uint32_t blocks;
        std::uint32_t reads;
        std::uint32_t chunk;
        bool read16;
    };
    const Case cases[] = {
        {"12 blocks: block by block", 1000, 12, 12, 1, false},
        {"16 blocks: two chunks", 1000, 16, 2, 8, false},
        {"at 0xFFFFFFFF, one block: READ(10)", 0xFFFFFFFF, 1, 1, 1, false},
        {"from 0xFFFFFFF8 across the 32-bit boundary: READ(16) throughout", 0xFFFFFFF8, 16, 2, 8, true},
        {"at 0x100000000: READ(16)", 0x100000000, 8, 1, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDrives drives;
        drives.drives[0] = {true, true, c.lba, c.blocks, Area(c.blocks, 'x')};
        RunRead(drives, {0});
        ASSERT_EQ(drives.reads.size(), c.reads);
        for (std::uint32_t k = 0; k < c.reads; ++k) {
            EXPECT_EQ(drives.reads[k].lba, c.lba + std::uint64_t(k) * c.chunk);
            EXPECT_EQ(drives.reads[k].blocks, c.chunk);
            EXPECT_EQ(drives.reads[k].read16, c.read16);
        }
    }
}

TEST(ConfigurationData, AnAreaWithoutALayoutIsNotReadFurther)
{
    ScriptedDrives drives;
    std::string foreign(16 * 512, 'z');
    drives.drives[0] = {true, true, 0, 16, foreign};
    std::string partial = Area(16, 'q');
    partial.replace(1, 7, "xxxxxxx");
    partial.replace(8, 8, "Qxxxxxxx"); // only the first character of the signature
    drives.drives[1] = {true, true, 0, 16, partial};
    drives.drives[2] = {true, true, 0, 16, Area(16, 'r'), 1}; // a later read fails
    const auto structures = Children(RunRead(drives, {0, 1, 2}));

    EXPECT_EQ(std::count_if(drives.reads.begin(), drives.reads.end(), [](const Read& r) { return r.drive == 0; }), 1);
    ASSERT_EQ(structures.size(), 2u);
    EXPECT_EQ(Outline(structures[1]), "CONFIGURATION_DATA: wDeviceNumber bBuffer"); // drive 1, no signature
    EXPECT_EQ(Text(Children(structures[1])[0], "ATTR_NAME_VALUE"), "0x0001");
}

// An identify answer may claim an area of up to 2 TiB: such an area is not
// read, and the drive gets an error entry with the size it claimed.
TEST(ConfigurationData, AnImplausibleAreaIsSkippedWithItsSize)
{
    ScriptedDrives drives;
    drives.drives[0] = {true, true, 0, 0xFFFFFFFF, std::string()};
    drives.drives[1] = {true, true, 0xFFFFFFFFFFFFFFF0u, 32, std::string()}; // runs past the last block
    drives.drives[2] = {true, true, 0, RisReadPlan::kMaxBlocks + 8, std::string()};
    const auto structures = Children(RunRead(drives, {0, 1, 2}));
    EXPECT_TRUE(drives.reads.empty());
    ASSERT_EQ(structures.size(), 4u);
    EXPECT_EQ(Outline(structures[1]), "CONFIGURATION_DATA: wDeviceNumber ATTR_NAME_ERROR");
    const auto error = Children(structures[1])[1];
    EXPECT_EQ(Text(error, "ATTR_NAME_NAME"), "dwRISSize");
    EXPECT_EQ(Text(error, "ATTR_NAME_VALUE"), "0xFFFFFFFF");
    EXPECT_EQ(Text(Children(structures[3])[1], "ATTR_NAME_VALUE"), "0x00004008");
}

TEST(ConfigurationData, ShortAreasAreKeptWithoutAnIdentifier)
{
    ScriptedDrives drives;
    drives.drives[0] = {true, true, 0, 8, Area(8, 's')}; // 4096 bytes: the identifier lies beyond
    const auto structures = Children(RunRead(drives, {0}));
    ASSERT_EQ(structures.size(), 2u);
    EXPECT_TRUE(Children(structures[0]).empty());
    EXPECT_EQ(Text(Children(structures[1])[2], "ATTR_NAME_SIZE"), "4096");
}

TEST(ConfigurationData, TheExtendedDrivePresentMapIsWalkedOnLargeControllers)
{
    ScriptedDrives drives;
    drives.drives[200] = {true, true, 0, 16, Area(16, 'a')};
    ControllerLimits controller(32, 256);
    auto identify = Common::copy_ptr<unsigned char>::MakeBytes(512);
    identify.Bytes()[54] = 0xFF; // the 128-drive place is not read on this controller
    identify.Bytes()[162] = 300 & 0xFF;
    identify.Bytes()[163] = 300 >> 8;
    identify.Bytes()[300 + 200 / 8] = 1u << (200 % 8);
    Core::OperationReturn result;
    ReadConfigurationDataOfDrives(controller, identify, drives, result);
    ASSERT_EQ(drives.reads.size(), 2u);
    EXPECT_EQ(drives.reads[0].drive, 200);
}

TEST(ConfigurationData, FindChildByNameMatchesTheWholeName)
{
    auto group = Core::SharedAttributeComposite(new Core::AttributeComposite("ATTR_NAME_STRUCTURE", Core::AttributeMap()));
    for (const char* name : {"wDevice", "wDeviceNumber", "wDeviceNumber"}) {
        Core::AttributeMap map;
        map["ATTR_NAME_NAME"] = name;
        group->AddChild(Core::SharedAttributeComposite(new Core::AttributeComposite("ATTR_NAME_MEMBER", map)));
    }
    EXPECT_EQ(FindChildByName(group, "wDeviceNumber").get(), Children(group)[1].get());
    const Core::SharedAttributeComposite none = FindChildByName(group, "wDeviceNumbe");
    ASSERT_TRUE(none);
    EXPECT_EQ(Children(group).size(), 3u); // the new group is attached nowhere
}

TEST(ReadConfigurationDataFilter, NeedsPhysicalDrivesAndAnAreaKeepingFirmware)
{
    struct Case {
        const char* family;
        const char* count; // null: no attribute
        bool available;
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, "4", true, ""},
        {nullptr, "0", false, "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO"},
        {nullptr, "none", false, "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO"},
        {nullptr, nullptr, false, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"},
        {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE", "4", false, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count != nullptr ? c.count : "(none)");
        Core::DevicePtr controller = CoreTest::Make<CoreTest::FakeController>(1);
        if (c.family != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", c.family));
        if (c.count != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_PHYSICAL_DRIVE_COUNT", c.count));
        ReadConfigurationDataFilter filter;
        const Core::FilterReturn answer = filter.Apply(controller);
        EXPECT_EQ(answer.IsAvailable(), c.available);
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason);
    }
}

} // namespace
