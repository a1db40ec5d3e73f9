// The extended drive information read on the drives behind the simulated
// machine's host bus adapters: SAS log pages, ATA logs and the NVMe health log.
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/DiscoverDriveCage.h"
#include "devicemodel/operations/discovery/DiscoverExpander.h"
#include "devicemodel/operations/discovery/DiscoverHostBusAdapter.h"
#include "devicemodel/operations/discovery/DiscoverNonOrrinArrayPhysicalDrive.h"
#include "devicemodel/operations/discovery/DiscoverStorageEnclosure.h"
#include "devicemodel/operations/read/ReadExtendedInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "platform/sim/FaultInjector.h"

#include <map>
#include <string>

namespace ReadTest {
namespace {

constexpr const char* kHbaDrive = "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE";

class ExtendedInfo : public SimulatedRead {
protected:
    void SetUp() override
    {
        SimulatedRead::SetUp();
        using namespace Operations;
        Registry<Schema::HostBusAdapter>("ATTR_VALUE_TYPE_HBA");
        Registry<Schema::StorageEnclosure>("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
        Registry<Schema::DriveCage>("ATTR_VALUE_TYPE_DRIVE_CAGE");
        Registry<Schema::NonOrrinArrayPhysicalDrive>(kHbaDrive);
        Add<DiscoverHostBusAdapter>("ATTR_VALUE_TYPE_MOD_ROOT");
        Add<DiscoverStorageEnclosure>("ATTR_VALUE_TYPE_HBA");
        Add<DiscoverNonOrrinArrayPhysicalDrive>("ATTR_VALUE_TYPE_HBA");
        Add<DiscoverNonOrrinArrayPhysicalDrive>("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
        Add<ReadExtendedInfo>(kHbaDrive);
        UseMachine(MachinePath());
        root_ = BuildTree();
    }

    virtual std::string MachinePath() const { return "../../../../platform/sim/machines/default.json"; }

    template <class DeviceClass>
    static void Registry(const char* type)
    {
        Core::RegisterOperationRegistry(type, DeviceClass::GetOperationList());
    }

    template <class Operation>
    static void Add(const char* type)
    {
        Core::RegisterOperationCreator(type, Operations::NewCreator<Operation>(), true);
    }

    Core::DevicePtr DriveWithSerial(const std::string& serial)
    {
        Core::DeviceFinder finder(root_);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kHbaDrive));
        Core::DeviceList drives;
        finder.Find(drives, Core::DeviceFinder::Subtree);
        for (const Core::DevicePtr& drive : drives)
            if (drive->GetValueFor("ATTR_NAME_SERIAL_NUMBER").find(serial) != std::string::npos)
                return drive;
        return {};
    }

    static std::string Value(const Core::DevicePtr& drive, const char* name)
    {
        return drive->HasAttribute(name) ? drive->GetValueFor(name) : "absent";
    }

    Core::DevicePtr root_;
};

TEST_F(ExtendedInfo, SasSolidStateDriveFromItsLogPages)
{
    const Core::DevicePtr drive = DriveWithSerial("OSS3F2B0001");
    ASSERT_TRUE(drive);
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST"), "00 0d 2f 36 ");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED"), "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_POWER_ON_HOURS"), "1200");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION"), "12.000000");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"), "366"); // 88 / (12 / 1200 * 24)
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_HAS_56DAY_WARNING"), "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT"),
              "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_POWER_CYCLES"), "42");
}

TEST_F(ExtendedInfo, SataSolidStateDriveFromLogB6)
{
    const Core::DevicePtr drive = DriveWithSerial("OSA7C4D0001");
    ASSERT_TRUE(drive);
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST"), "00 04 30 b6 d0 ");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED"), "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION"), "0.000000");
    // No wear: none of the estimate attributes.
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_HAS_56DAY_WARNING"), "absent");
}

TEST_F(ExtendedInfo, NvmeDriveFromItsHealthLog)
{
    const Core::DevicePtr drive = DriveWithSerial("ONV3A1B2C3D4E5");
    ASSERT_TRUE(drive);
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED"), "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(Value(drive, "ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED"),
              "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_FALSE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION"), "3");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_POWER_ON_HOURS"), "2150");
    EXPECT_EQ(Value(drive, "ATTR_NAME_CURRENT_TEMPERATURE"), "38");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"), "2896");
}

TEST_F(ExtendedInfo, RotatingDrivesAreFilteredOut)
{
    const Core::DevicePtr drive = DriveWithSerial("OHD9K1A0001");
    ASSERT_TRUE(drive);
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED"), "absent");
}

// Worn drives and a health log that cannot be read.
class ExtendedInfoCases : public ExtendedInfo {
protected:
    std::string MachinePath() const override { return "data/extended_info.json"; }
};

TEST_F(ExtendedInfoCases, HalfWornSasSolidStateDriveWarnsWithin56Days)
{
    const Core::DevicePtr drive = DriveWithSerial("OSS5000HALF");
    ASSERT_TRUE(drive);
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST"), "00 0d 2f 36 ");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_POWER_ON_HOURS"), "1000");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION"), "50.000000");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"), "41"); // 50 / (0.05 * 24)
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_HAS_56DAY_WARNING"), "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE");
}

TEST_F(ExtendedInfoCases, WornOutNvmeDriveTripsWithoutAnEstimate)
{
    const Core::DevicePtr drive = DriveWithSerial("ONVWORN0001");
    ASSERT_TRUE(drive);
    EXPECT_EQ(Value(drive, "ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED"),
              "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT"),
              "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION"), "100");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"), "absent");
    EXPECT_EQ(Value(drive, "ATTR_NAME_CURRENT_TEMPERATURE"), "27"); // 300 K
}

TEST_F(ExtendedInfoCases, AFailingHealthLogFallsBackToTheTranslatedLogPages)
{
    const Core::DevicePtr drive = DriveWithSerial("ONVNOLOG001");
    ASSERT_TRUE(drive);
    ASSERT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED"), "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    sim_->machine().Faults().Arm(Sim::FaultTarget::Of(Sim::RequestKind::Nvme, 0x02, "nolog"),
                                 Sim::Fault::CheckCondition(0x04, 0x00, 0x00, -1));
    drive->RemoveAttribute("ATTR_NAME_CURRENT_TEMPERATURE");
    Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadExtendedInfo);
    EXPECT_TRUE(drive->PerformOperation(read).IsSuccess());
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED"), "ATTR_VALUE_EXINFO_SUPPORTED_FALSE");
    EXPECT_EQ(Value(drive, "ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST"), "00 0d 2f ");
    EXPECT_EQ(Value(drive, "ATTR_NAME_CURRENT_TEMPERATURE"), "41");
}

} // namespace
} // namespace ReadTest
