// Location order of devices: the pairwise rule and the exchange sort built
// on it.
#include "app/startup/DeviceLocationOrder.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace StartupTest {
namespace {

TEST(DeviceLocation, OrderCases)
{
    using Optional = std::optional<std::string>;
    struct Case {
        DeviceLocation a;
        DeviceLocation b;
        bool less;
    };
    const Optional none;
    const Case cases[] = {
        // A missing port on either side: true both ways, never exchanged.
        {{none, "1", "1"}, {"1I", "1", "1"}, true},
        {{"1I", "1", "1"}, {none, "1", "1"}, true},
        // Two-character ports: letter before digit, "E" after other letters.
        {{"1I", none, none}, {"2I", none, none}, true},
        {{"2I", none, none}, {"1I", none, none}, false},
        {{"1I", none, none}, {"1E", none, none}, true},
        {{"1E", none, none}, {"1I", none, none}, false},
        {{"12", none, none}, {"1I", none, none}, false},
        {{"1I", none, none}, {"12", none, none}, true},
        {{"11", none, none}, {"12", none, none}, true},
        // Other lengths: the shorter first, then byte order.
        {{"CN1", none, none}, {"1I", none, none}, false},
        {{"1I", none, none}, {"CN1", none, none}, true},
        {{"CN0", none, none}, {"CN1", none, none}, true},
        // Equal ports: boxes as numbers, then bays; a missing one answers true.
        {{"1I", "2", "1"}, {"1I", "10", "1"}, true},
        {{"1I", "10", "1"}, {"1I", "2", "1"}, false},
        {{"1I", none, "1"}, {"1I", "2", "1"}, true},
        {{"1I", "2", "9"}, {"1I", "2", "10"}, true},
        {{"1I", "2", "10"}, {"1I", "2", "9"}, false},
        {{"1I", "2", none}, {"1I", "2", "1"}, true},
        {{"1I", "2", "3"}, {"1I", "2", "3"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocationLess(c.a, c.b), c.less)
            << c.a.port.value_or("-") << ":" << c.a.box.value_or("-") << ":" << c.a.bay.value_or("-") << " vs "
            << c.b.port.value_or("-") << ":" << c.b.box.value_or("-") << ":" << c.b.bay.value_or("-");
}

Core::DevicePtr Located(const char* port, const char* box, const char* bay)
{
    Common::shared_ptr<StatusTestDevice> device = MakeDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    if (port != nullptr)
        device->Set("ATTR_NAME_PORT", port);
    if (box != nullptr)
        device->Set("ATTR_NAME_BOX", box);
    if (bay != nullptr)
        device->Set("ATTR_NAME_BAY", bay);
    device->Set("ATTR_NAME_UNIQUE_ID",
                std::string(port ? port : "-") + ":" + (box ? box : "-") + ":" + (bay ? bay : "-"));
    return device;
}

std::vector<std::string> Sorted(Core::DeviceList devices)
{
    SortDevicesByLocation(devices.Begin(), devices.End());
    std::vector<std::string> ids;
    for (const Core::DevicePtr& device : devices)
        ids.push_back(device->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    return ids;
}

TEST(DeviceLocation, ExchangeSortKeepsPairsThatAnswerTrueBothWays)
{
    Core::DeviceList drives;
    for (const Core::DevicePtr& drive : {Located("1E", "1", "1"), Located("1I", "2", "12"), Located("CN1", "1", "1"),
                                         Located("1I", "10", "1"), Located("1I", "2", "9")})
        drives.PushBack(drive);
    EXPECT_EQ(Sorted(drives), (std::vector<std::string>{"1I:2:9", "1I:2:12", "1I:10:1", "1E:1:1", "CN1:1:1"}));

    // A device without a port is never exchanged with its neighbours.
    Core::DeviceList mixed;
    for (const Core::DevicePtr& drive : {Located("2I", "1", "1"), Located(nullptr, "1", "1"), Located("1I", "1", "1")})
        mixed.PushBack(drive);
    EXPECT_EQ(Sorted(mixed), (std::vector<std::string>{"2I:1:1", "-:1:1", "1I:1:1"}));

    // One element and none are left as they are.
    Core::DeviceList one;
    one.PushBack(Located("2I", "1", "1"));
    EXPECT_EQ(Sorted(one), (std::vector<std::string>{"2I:1:1"}));
    EXPECT_TRUE(Sorted(Core::DeviceList()).empty());
}

} // namespace
} // namespace StartupTest
