// Drive indexes of structures that count 7 drives per port, turned into the
// numbers of controllers that count more.
#include "devicemodel/structures/DriveIndexRemap.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/core/tests/FakeDevices.h"

#include <gtest/gtest.h>

namespace DriveIndexRemapTesting {

// Index / 7 is the port and index % 7 the place on it, and the result is port * 8 + place. Index
// 15 is port 2, place 1, which gives 2 * 8 + 1 = 17; indexes 0 to 6 are on port 0 and do not
// change.
TEST(DriveIndexRemap, CountsDrivesPerPortOfTheOwningController)
{
    const Core::DevicePtr root = Schema::ModRoot::Create();
    const Core::DevicePtr perPort = CoreTest::Make<CoreTest::FakeController>(1);
    const Core::DevicePtr plain = CoreTest::Make<CoreTest::FakeController>(2);
    const Core::DevicePtr drive = CoreTest::Make<CoreTest::FakeDrive>(5);
    const Core::DevicePtr otherDrive = CoreTest::Make<CoreTest::FakeDrive>(6);
    root->AddChild(perPort);
    root->AddChild(plain);
    perPort->AddChild(drive);
    plain->AddChild(otherDrive);
    // Set on one controller alone, so the other shows the case without the attribute. The drive
    // has to find it through its parent.
    perPort->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVES_PER_PORT", "8"));

    const struct {
        std::uint16_t index;
        std::uint16_t number;
    } cases[] = {{0, 0}, {6, 6}, {7, 8}, {15, 17}};
    for (const auto& c : cases) {
        EXPECT_EQ(RemapDriveIndexPerPort(c.index, drive), c.number) << c.index;
        EXPECT_EQ(RemapDriveIndexPerPort(c.index, perPort), c.number) << c.index;
        EXPECT_EQ(RemapDriveIndexPerPort(c.index, otherDrive), c.index) << "no drives-per-port attribute";
    }
    // Without a device there is no controller to ask, and the index comes back unchanged.
    EXPECT_EQ(RemapDriveIndexPerPort(15, Core::DevicePtr()), 15);
    EXPECT_EQ(CoreTest::PrintValue(MakeRemappedDeviceNumberAttribute(15, drive)), "{DEVICE_NUMBER=u16:17}");
}

} // namespace DriveIndexRemapTesting
