// Whether a controller keeps extended drive maps, as the dumpers ask it.
#include "devicemodel/structures/dumpers/FilterExtendedDrivemapController.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/tests/FakeDevices.h"
#include "devicemodel/schema/ArrayController.h"

#include <gtest/gtest.h>

namespace FilterExtendedDrivemapTesting {

// Builds a controller whose extended map support comes in through an identify buffer, as well as
// through the "X" or "N" text given to the constructor. The raw pointer is handed to the returned
// DevicePtr, which owns it from then on.
Core::DevicePtr Controller(bool extendedMaps)
{
    auto* controller = new Schema::ArrayController("a", 32, 128, extendedMaps ? "X" : "N");
    Schema::IdentifyControllerBuffer identify = Schema::IdentifyControllerBuffer::Make();
    // 0x40 is bit 6 of byte 145; the other bits of that byte are zero in both variants.
    identify.Bytes()[145] = extendedMaps ? 0x40 : 0x00; // bMoreControllerFlags
    controller->UpdateFromIdentify(identify);
    return Core::DevicePtr(controller);
}

TEST(FilterExtendedDrivemapController, AsksTheFirstControllerInTheDeviceAndBelow)
{
    const Core::DevicePtr root = Schema::ModRoot::Create();
    const Core::DevicePtr extended = Controller(true);
    const Core::DevicePtr plain = Controller(false);
    const Core::DevicePtr drive = CoreTest::Make<CoreTest::FakeDrive>(3);
    // The order matters: extended is added before plain, so the root's answer comes from extended.
    root->AddChild(extended);
    root->AddChild(plain);
    extended->AddChild(drive);

    FilterExtendedDrivemapController filter;
    EXPECT_TRUE(filter.Apply(extended).IsAvailable());
    EXPECT_TRUE(filter.Apply(root).IsAvailable()); // the first controller below
    // The drive hangs below the extended controller and is still refused, because the search goes
    // from the device downwards and not up to its parents. The reason text is the same as for a
    // controller without the support.
    for (const Core::DevicePtr& device : {plain, drive}) {
        const Core::FilterReturn answer = filter.Apply(device);
        EXPECT_FALSE(answer.IsAvailable());
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
                  "ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED");
    }
}

} // namespace FilterExtendedDrivemapTesting
