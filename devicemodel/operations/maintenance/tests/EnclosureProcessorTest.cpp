// Manufacturing records of enclosure processors behind a simulated
// controller, the expander card's chip revision, and the resource-item
// parser against hostile memories.
#include "common/ProductData.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/maintenance/ReadSEPInfo.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace MaintenanceTest {

namespace {

constexpr const char* kIoModule[] = {
    "ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE",
    "ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION",
    "ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER",
    "ATTR_NAME_IO_MODULE_SERIAL_NUMBER",
    "ATTR_NAME_IO_MODULE_PART_NUMBER",
    "ATTR_NAME_IO_MODULE_SYSTEM_SKU",
    "ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER",
};

constexpr Operations::SEPRecordNames kNames = {kIoModule[0], kIoModule[1], kIoModule[2], kIoModule[3], kIoModule[4],
                                               kIoModule[5], kIoModule[6], kIoModule[7], kIoModule[8], kIoModule[9]};


class EnclosureProcessor : public ::testing::Test {
protected:
    void SetUp() override
    {
        Interface::SysMod::ResetCommandCacheForTests();
        ASSERT_TRUE(sim.Opened());
        Interface::SysMod::StorageAdapterIterator adapters;
        ASSERT_EQ(adapters.arrayControllers.Size(), 1u);
        address = *adapters.arrayControllers.Begin();
        controller = Core::DevicePtr(new Schema::ArrayController(address, 32, 128, "ctl"));
        root->AddChild(controller);
    }

    void TearDown() override { Interface::SysMod::ResetCommandCacheForTests(); }

    // A processor as discovery leaves it: its product id, 16 characters.
    Core::DevicePtr Processor(std::uint16_t number, std::string productId)
    {
        Interface::SysMod::AttachedDeviceMap devices(address);
        Core::DevicePtr sep(new Schema::SEP(devices.GetAddressByNumber(number)));
        productId.resize(16, ' ');
        sep->SetAttribute(Core::NamedAttribute("ATTR_NAME_PRODUCT_ID", productId));
        controller->AddChild(sep);
        return sep;
    }

    static Core::OperationReturn Read(const Core::DevicePtr& sep)
    {
        return sep->PerformOperation(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadSEPInfo));
    }

    static std::string Value(const Core::DevicePtr& device, const char* name)
    {
        return device->HasAttribute(name) ? device->GetValueFor(name) : "-";
    }

    SimTest::MachineScope sim{SimTest::DescriptionFile{"data/processor_machine.json"}};
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller;
    std::string address;
};

TEST_F(EnclosureProcessor, RecordsOfTheIoModuleAndTheFirstBackplane)
{
    const Core::DevicePtr sep = Processor(20, "SXB24 ENCL G1");
    ASSERT_TRUE(Read(sep).IsSuccess());
    std::vector<std::string> module;
    for (const char* name : kIoModule)
        module.push_back(Value(sep, name));
    // Part numbers lose their blanks; the continuation at 80h brings the
    // spare part number and the diagnostic record.
    EXPECT_EQ(module, (std::vector<std::string>{"0A", "AB", "12345678", "0102030405AB", "FAN 2 SLOW", "OBD0001",
                                                "OIO24A0001", "870-1234", "SKU-24", "870-9999"}));
    // A 12-byte diagnostic record holds no failure description.
    EXPECT_EQ(Value(sep, "ATTR_NAME_BACKPLANE_1_LOG_RUNTIME_INFORMATION"), "00000003");
    EXPECT_EQ(Value(sep, "ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_CODE"), "000000000000");
    EXPECT_EQ(Value(sep, "ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION"), "-");
    EXPECT_EQ(Value(sep, "ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER"), "OBP24A0001");
    // Both memories were read with buffer ids 20h and 01h.
    const auto reads = sim.machine().Log().Find([](const Sim::CommandRecord& r) { return r.opcode == 0x3C; });
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].cdb.at(2), 0x20);
    EXPECT_EQ(reads[1].cdb.at(2), 0x01);
}

TEST_F(EnclosureProcessor, ExpanderCardRevisionAndAWrongDescriptor)
{
    const Core::DevicePtr card = Processor(21, "OR-SAS-EXPCARD");
    ASSERT_TRUE(Read(card).IsSuccess());
    EXPECT_EQ(Value(card, "ATTR_NAME_ASIC_REVISION"), "Rev C");

    const Core::DevicePtr other = Processor(22, "OR-SAS-EXPCARD");
    const Core::OperationReturn result = Read(other);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID");
    EXPECT_FALSE(other->HasAttribute("ATTR_NAME_ASIC_REVISION"));
}

TEST_F(EnclosureProcessor, OfferedOnlyOnProcessorsWithRecords)
{
    EXPECT_EQ(std::string(Common::ProductData::ExpanderCardName()), "OR-SAS-EXPCARD  ");
    Operations::ReadSEPInfoFilter filter;
    EXPECT_TRUE(filter.Apply(Processor(20, "SXB24 ENCL G1")).IsAvailable());
    EXPECT_TRUE(filter.Apply(Processor(21, "OR-SAS-EXPCARD")).IsAvailable());
    const Core::DevicePtr backplane = Processor(23, "OR-BP-8SFF");
    const Core::FilterReturn answer = filter.Apply(backplane);
    EXPECT_FALSE(answer.IsAvailable());
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    backplane->RemoveAttribute("ATTR_NAME_PRODUCT_ID");
    EXPECT_FALSE(filter.Apply(backplane).IsAvailable());
    // Run anyway, an unknown processor is left alone.
    const Core::DevicePtr unknown = Processor(23, "OR-BP-8SFF");
    sim.machine().Log().Clear();
    EXPECT_TRUE(Read(unknown).IsSuccess());
    EXPECT_TRUE(sim.machine().Log().Find([](const Sim::CommandRecord& r) { return r.opcode == 0x3C; }).empty());
}

// Parses a 256-byte memory that starts with `items` (the rest zero) into a
// fresh attribute set.
std::map<std::string, std::string> Parse(std::vector<std::uint8_t> items, std::size_t* next = nullptr,
                                         std::size_t start = 0)
{
    items.resize(256, 0);
    Core::AttributeSource attributes;
    const std::size_t continuation = Operations::ParseSEPResourceItems(items, start, attributes, kNames);
    if (next != nullptr)
        *next = continuation;
    std::map<std::string, std::string> values;
    for (auto it = attributes.AttributesBegin(); it != attributes.AttributesEnd(); ++it)
        values[it->first] = it->second.ToString();
    return values;
}

TEST(SEPResourceItems, HostileMemoriesStayInsideTheBuffer)
{
    std::size_t next = 0;
    // An end item first: nothing at all.
    EXPECT_TRUE(Parse({0x78, 0x8E, 0x02, 0x00, 'X', 'Y'}, &next).empty());
    EXPECT_EQ(next, 256u);
    // A continuation to 80h is reported; one to 256 or beyond is as none.
    Parse({0x22, 0x80, 0x00, 0x78}, &next);
    EXPECT_EQ(next, 0x80u);
    Parse({0x24, 0x00, 0x01, 0x00, 0x00, 0x78}, &next);
    EXPECT_EQ(next, 256u);
    // Blanks and NULs around a part number go; an empty serial writes nothing.
    EXPECT_EQ(Parse({0x8F, 0x08, 0x00, ' ', 'P', '-', '1', ' ', ' ', 0, 0, 0x8E, 0x01, 0x00, 0x00}),
              (std::map<std::string, std::string>{{kIoModule[7], "P-1"}}));
    // A serial number whose stated length runs past the end is cut there.
    std::vector<std::uint8_t> tail(253, 0);
    tail.insert(tail.end(), {0x8E, 0xFF, 0xFF});
    EXPECT_TRUE(Parse(tail).empty());
    std::vector<std::uint8_t> runaway(250, 0);
    runaway.insert(runaway.end(), {0x8E, 0xFF, 0x7F, 'S', 'N', '9'});
    EXPECT_EQ(Parse(runaway), (std::map<std::string, std::string>{{kIoModule[6], "SN9"}}));
    // A log item of three bytes gives its service and POST codes only.
    EXPECT_EQ(Parse({0x84, 0x03, 0x00, 0x01, 0x02, 0x03}),
              (std::map<std::string, std::string>{{kIoModule[0], "01"}, {kIoModule[1], "02"}}));
    // A board sub-item longer than its item is cut at the item's end.
    EXPECT_EQ(Parse({0x8D, 0x06, 0x00, 0x3D, 0x40, 0x00, 'B', 'S', 'N', 'Q'}),
              (std::map<std::string, std::string>{{kIoModule[5], "BSN"}}));
}

} // namespace

} // namespace MaintenanceTest
