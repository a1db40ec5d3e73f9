/*
 * Checks the counts and warnings that PublishConfigurationCounts derives from a device tree and
 * stores on the controller. The fixture builds one tree with drives in every role; a test adjusts
 * attributes or adds a device, calls Count and reads the results back as text. The stored values
 * don't follow later changes to the tree, so Count has to come after the last change.
 */
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/read/ControllerModeAttributes.h"
#include "devicemodel/operations/read/ReadArrayControllerInfo.h"
#include "devicemodel/schema/tests/SchemaTree.h"

#include <gtest/gtest.h>

namespace ReadTest {

namespace {

using SchemaTest::Address;
using SchemaTest::Make;
using SchemaTest::MakeArray;

void Set(const Core::DevicePtr& device, const char* name, const char* value)
{
    device->SetAttribute(Core::NamedAttribute(name, value));
}

// A controller with a data array (drives 0-2, an encrypted write-back logical
// drive and a plain one) and a cache array (drives 3-4, one caching logical
// drive), and drives of every role.
class CountedTree : public ::testing::Test {
protected:
    // The devices already exist as members; this step links them and gives them their roles. The
    // expected numbers in the tests come from this tree, so a device added here changes them.
    void SetUp() override
    {
        root->AddChild(controller);
        controller->AddChild(dataArray);
        controller->AddChild(cacheArray);
        dataArray->AddChild(encrypted);
        dataArray->AddChild(plain);
        cacheArray->AddChild(caching);
        // Arrays and logical drives are told apart by these type attributes alone; the classes are
        // the same for data and cache.
        Set(dataArray, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA");
        Set(cacheArray, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
        Set(encrypted, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
        Set(encrypted, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
        Set(encrypted, "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK");
        Set(plain, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
        Set(caching, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");

        // Drives 0 to 4 share one drive type, so the associated array decides: 0, 1 and 2 give the
        // data count of 3, while 3 and 4 give the cache count of 2.
        AddDrive(0, "ATTR_VALUE_DRIVE_TYPE_DATA", dataArray);
        AddDrive(1, "ATTR_VALUE_DRIVE_TYPE_DATA", dataArray);
        AddDrive(2, "ATTR_VALUE_DRIVE_TYPE_DATA", Core::DevicePtr());  // no association: a data drive
        AddDrive(3, "ATTR_VALUE_DRIVE_TYPE_DATA", cacheArray);
        AddDrive(4, "ATTR_VALUE_DRIVE_TYPE_DATA", cacheArray);
        AddDrive(5, "ATTR_VALUE_DRIVE_TYPE_SPARE", Core::DevicePtr());
        // Drives 6 and 8 are exposed to the operating system, and 7 and 9 are the same roles
        // unexposed. This shows that exposure, not just the role, decides what counts as HBA mode.
        AddDrive(6, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", Core::DevicePtr(), true);
        AddDrive(7, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", Core::DevicePtr());
        AddDrive(8, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING", Core::DevicePtr(), true);
        AddDrive(9, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING", Core::DevicePtr());
        AddDrive(10, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE", Core::DevicePtr());
    }

    // The number serves both in the address and as the drive's own number, so it must be unique
    // within the controller. A null array means no association, and an unexposed drive lacks the
    // exposure attribute instead of holding a false value.
    void AddDrive(int number, const char* role, const Core::DevicePtr& array, bool exposed = false)
    {
        Core::DevicePtr drive = Make<Schema::PhysicalDrive>(Address("ctl", std::to_string(number), "CISS:00"), number, 0);
        controller->AddChild(drive);
        Set(drive, "ATTR_NAME_DRIVE_TYPE", role);
        if (exposed)
            Set(drive, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
        if (array) {
            // The link is stored on the drive and points to the array; the array itself gets no
            // association here.
            Core::DeviceAssociationPtr association(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
            association->AddDevice(array);
            drive->AddAssociation(association);
        }
    }

    // Calls the counting step directly, without running the whole read operation. The results land
    // on the controller, and the step can be repeated on the same tree, as the battery test does.
    void Count()
    {
        Operations::ReadArrayControllerInfo operation;
        Operations::PublishConfigurationCounts(operation, dynamic_cast<Schema::ArrayController&>(*controller));
    }

    std::string Value(const char* name) { return controller->GetValueFor(name); }

    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller = Make<Schema::ArrayController>(Address("ctl", "0", "CISS:00"), 32, 128, "K");
    // The first list matches the drive numbers used in SetUp, the second the numbers of the
    // logical drives below: 0 and 1 here, 2 for the cache array. Keep them in step when changing
    // the tree.
    Core::DevicePtr dataArray = MakeArray(0, {0, 1, 2}, {0, 1});
    Core::DevicePtr cacheArray = MakeArray(1, {3, 4}, {2});
    Core::DevicePtr encrypted = Make<Schema::LogicalDrive>(std::uint16_t{0}, Address("disk1", "1", ""));
    Core::DevicePtr plain = Make<Schema::LogicalDrive>(std::uint16_t{1}, Address("disk2", "2", ""));
    Core::DevicePtr caching = Make<Schema::LogicalDrive>(std::uint16_t{2}, Address("disk3", "3", ""));
};

TEST_F(CountedTree, DevicesAreCountedByRole)
{
    // Without this attribute the count of encryption drives isn't published at all.
    Set(controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    Count();
    // The total includes the cache array: one data array plus one cache array.
    EXPECT_EQ(Value("ATTR_NAME_ARRAY_COUNT"), "2");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_ARRAY_COUNT"), "1");
    EXPECT_EQ(Value("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"), "2");
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT"), "1");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT"), "1");
    EXPECT_EQ(Value("ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT"), "3");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT"), "2");
    EXPECT_EQ(Value("ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT"), "1");
    EXPECT_EQ(Value("ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT"), "2");
    // The exposed unassigned drive, the exposed pending one and the HBA-mode one.
    EXPECT_EQ(Value("ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT"), "3");
    // The data drives of the array that holds the encrypted logical drive.
    EXPECT_EQ(Value("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT"), "3");
    // A single cache array is allowed, so the error attribute must be absent, not merely false.
    EXPECT_FALSE(controller->HasAttribute("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR"));
}

TEST_F(CountedTree, EncryptionDrivesOnlyWithEncryptionEnabled)
{
    // Plants an old value first. Count has to remove it when encryption isn't enabled, so an
    // outdated number can't survive.
    Set(controller, "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", "7");
    Count();
    EXPECT_FALSE(controller->HasAttribute("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT"));
}

TEST_F(CountedTree, SecondCacheArrayIsAnError)
{
    // Together with the fixture's cache array this makes two, one more than is accepted without an
    // error.
    Core::DevicePtr second = MakeArray(2, {11}, {3});
    controller->AddChild(second);
    Set(second, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
    Count();
    EXPECT_EQ(Value("ATTR_NAME_CACHE_ARRAY_COUNT"), "2");
    EXPECT_EQ(Value("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR"), "ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE");
}

TEST_F(CountedTree, WriteBackSsdCachingWithoutBatteryWarns)
{
    struct Case {
        const char* battery;  // empty: absent
        const char* version;
        bool warns;
    };
    // A missing or failed battery leads to the warning, and a good one prevents it. Version 1
    // prevents it as well, while an absent version is treated like version 2.
    for (const Case& c : {Case{"", "2", true}, Case{"ATTR_VALUE_BATTERY_STATUS_FAILED", "", true},
                          Case{"ATTR_VALUE_BATTERY_STATUS_OK", "2", false}, Case{"", "1", false}}) {
        // All cases share one controller, so the values of the previous case are removed first.
        // The warning itself is deliberately not touched: the third case follows two that warn, so
        // it passes only if Count clears the old warning.
        controller->RemoveAttribute("ATTR_NAME_BATTERY_STATUS");
        controller->RemoveAttribute("ATTR_NAME_SSD_CACHING_VERSION");
        Set(controller, "ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED");
        Set(controller, "ATTR_NAME_SSD_CACHING_ENABLED", "ATTR_VALUE_SSD_CACHING_ENABLED_TRUE");
        if (*c.battery)
            Set(controller, "ATTR_NAME_BATTERY_STATUS", c.battery);
        if (*c.version)
            Set(controller, "ATTR_NAME_SSD_CACHING_VERSION", c.version);
        Count();
        // Only the presence of the attribute is compared. The battery and version texts are
        // appended to identify the failing case.
        EXPECT_EQ(controller->HasAttribute("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING"), c.warns)
            << c.battery << " " << c.version;
    }
}

} // namespace

} // namespace ReadTest
