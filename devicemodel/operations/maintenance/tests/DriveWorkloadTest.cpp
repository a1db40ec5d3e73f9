// Drive workload figures read from the drives of a simulated controller:
// the SCSI workload page (listed or not), the ATA vendor log and the device
// statistics, and the model table.
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/maintenance/ReadPhysicalDriveExtInfo.h"
#include "devicemodel/operations/maintenance/tests/StatisticsTree.h"

#include <map>
#include <string>

namespace MaintenanceTest {

namespace {

constexpr const char* kWorkloadNames[] = {"ATTR_NAME_WLL_POWER_ON_HOURS", "ATTR_NAME_WLL_SSD_UTILIZATION",
                                          "ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR", "ATTR_NAME_WLL_TOTAL_LBA_READ",
                                          "ATTR_NAME_WLL_TOTAL_LBA_WRITTEN"};


class DriveWorkload : public StatisticsTree {
protected:
    void SetUp() override
    {
        StatisticsTree::SetUp();
        Open(SimTest::DescriptionFile{"data/workload_machine.json"});
    }

    Core::DevicePtr Drive(int number)
    {
        Core::DeviceFinder finder(controller_);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", std::to_string(number)));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }

    // The five attributes, "-" where absent.
    static std::map<std::string, std::string> Workload(const Core::DevicePtr& drive)
    {
        std::map<std::string, std::string> values;
        for (const char* name : kWorkloadNames)
            values[name] = drive->HasAttribute(name) ? drive->GetValueFor(name) : "-";
        return values;
    }

    std::map<std::string, std::string> Read(int number)
    {
        const Core::DevicePtr drive = Drive(number);
        EXPECT_TRUE(drive);
        if (!drive)
            return {};
        sim_->machine().Log().Clear();
        EXPECT_TRUE(Run(new Operations::ReadPhysicalDriveExtInfo, drive).IsSuccess());
        return Workload(drive);
    }

    std::size_t DriveCommands()
    {
        return sim_->machine()
            .Log()
            .Find([](const Sim::CommandRecord& r) {
                return r.kind == Sim::RequestKind::Scsi || r.kind == Sim::RequestKind::Ata;
            })
            .size();
    }
};

TEST_F(DriveWorkload, SasDriveFromItsWorkloadPage)
{
    // The drive knows no rated workload: its model's row gives 180.
    EXPECT_EQ(Read(0), (std::map<std::string, std::string>{{kWorkloadNames[0], "4321"},
                                                           {kWorkloadNames[1], "12.340000"},
                                                           {kWorkloadNames[2], "180"},
                                                           {kWorkloadNames[3], "5000000000"},
                                                           {kWorkloadNames[4], "70000"}}));
    EXPECT_EQ(DriveCommands(), 2u);
}

TEST_F(DriveWorkload, AnUnlistedPageIsReadOnlyFromTheMakersOwnFirmware)
{
    EXPECT_EQ(Read(1), (std::map<std::string, std::string>{{kWorkloadNames[0], "10"},
                                                           {kWorkloadNames[1], "0.000000"},
                                                           {kWorkloadNames[2], "550"},
                                                           {kWorkloadNames[3], "1"},
                                                           {kWorkloadNames[4], "2"}}));
    const auto nothing = Read(2);
    for (const auto& [name, value] : nothing)
        EXPECT_EQ(value, "-") << name;
    EXPECT_EQ(DriveCommands(), 1u); // the list of pages only
}

TEST_F(DriveWorkload, SataDriveFromTheVendorLogOrTheDeviceStatistics)
{
    EXPECT_EQ(Read(3), (std::map<std::string, std::string>{{kWorkloadNames[0], "77"},
                                                           {kWorkloadNames[1], "2.500000"},
                                                           {kWorkloadNames[2], "3650"},
                                                           {kWorkloadNames[3], "300"},
                                                           {kWorkloadNames[4], "400"}}));
    // The statistics know no utilisation; the rated workload is the model's.
    EXPECT_EQ(Read(4), (std::map<std::string, std::string>{{kWorkloadNames[0], "99"},
                                                           {kWorkloadNames[1], "-"},
                                                           {kWorkloadNames[2], "55"},
                                                           {kWorkloadNames[3], "281474976710655"},
                                                           {kWorkloadNames[4], "6"}}));
}

TEST_F(DriveWorkload, OtherInterfacesAreNotRead)
{
    const Core::DevicePtr drive = Drive(0);
    ASSERT_TRUE(drive);
    for (const char* interface : {"ATTR_VALUE_INTERFACE_NVME", "ATTR_VALUE_INTERFACE_UNKNOWN"}) {
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_INTERFACE", interface));
        sim_->machine().Log().Clear();
        EXPECT_TRUE(Run(new Operations::ReadPhysicalDriveExtInfo, drive).IsSuccess());
        EXPECT_EQ(DriveCommands(), 0u);
        EXPECT_FALSE(drive->HasAttribute(kWorkloadNames[0]));
    }
}

TEST(WorkloadLogTest, FieldsAreBigEndianAndTheModelTableMatchesAnywhere)
{
    std::uint8_t page[64] = {};
    page[18] = 0x01, page[19] = 0x02;
    page[21] = 0x03, page[22] = 0x04;
    page[26] = 0x04, page[27] = 0xD2;
    page[36] = 0x80, page[43] = 0x01;
    page[51] = 0xFF;
    const Operations::WorkloadLog log = Operations::DecodeWorkloadLog(page);
    EXPECT_EQ(log.powerOnHours, 0x0102);
    EXPECT_EQ(log.ratedTerabytesPerYear, 0x0304);
    EXPECT_EQ(log.utilizationHundredths, 1234);
    EXPECT_EQ(log.blocksRead, 0x8000000000000001ull);
    EXPECT_EQ(log.blocksWritten, 0xFFu);

    EXPECT_EQ(Operations::GetRatedWorkloadForModel("ATA     ST3000NC002-1DY1"), 180u);
    EXPECT_EQ(Operations::GetRatedWorkloadForModel("ST3000DM001"), 55u);
    EXPECT_EQ(Operations::GetRatedWorkloadForModel("OSA0960SMWA"), 0u);
    EXPECT_EQ(Operations::GetRatedWorkloadForModel(""), 0u);
}

} // namespace

} // namespace MaintenanceTest
