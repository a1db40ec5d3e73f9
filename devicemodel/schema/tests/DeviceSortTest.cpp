// The three device-list sorts: their key readings, their order of equal
// keys (which callers rely on), and that they reorder the devices, not the
// list's nodes.
#include "devicemodel/schema/DeviceSort.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Sort = void (*)(Core::DeviceIterator&, Core::DeviceIterator&, Schema::DeviceAttributeOrder);

// One device per text; a text "-" leaves the attribute away. The device's
// "NAME" tells it apart from devices with equal keys.
Core::DeviceList MakeList(const Texts& keys)
{
    Core::DeviceList list;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Core::DevicePtr device(new Schema::LogicalDrive(static_cast<std::uint16_t>(i), "ld"));
        device->SetAttribute(Core::NamedAttribute("NAME", std::string(1, static_cast<char>('a' + i))));
        if (keys[i] != "-")
            device->SetAttribute(Core::NamedAttribute("KEY", keys[i]));
        list.PushBack(device);
    }
    return list;
}

std::string Names(Core::DeviceList& list)
{
    std::string names;
    for (Core::DeviceIterator it = list.Begin(); it != list.End(); ++it)
        names += (*it)->GetValueFor("NAME");
    return names;
}

TEST(DeviceSort, OrdersByEachKindOfKey)
{
    const struct {
        const char* what;
        Sort sort;
        int descending;
        Texts keys;
        const char* names; // the devices' order afterwards
    } cases[] = {
        {"empty list", Schema::SortDevicesByNumericAttribute, 0, {}, ""},
        {"one device", Schema::SortDevicesByAttribute, 0, {"x"}, "a"},
        // Equal keys are exchanged whenever they meet: a run comes out reversed.
        {"equal keys", Schema::SortDevicesByNumericAttribute, 0, {"7", "7", "7"}, "cba"},
        {"equal texts", Schema::SortDevicesByAttribute, 1, {"q", "q", "q"}, "cba"},
        // "-1" wraps to the largest value; "" and "x" read 0 and are exchanged.
        {"numbers", Schema::SortDevicesByNumericAttribute, 0, {"2", "10", "-1", "", "x"}, "edabc"},
        {"texts", Schema::SortDevicesByAttribute, 0, {"2", "10", "-1", "", "x"}, "dcbae"},
        {"absent attribute first", Schema::SortDevicesByAttribute, 0, {"b", "-", "a"}, "bca"},
        {"unsigned bytes", Schema::SortDevicesByAttribute, 0, {"\xE9", "z"}, "ba"},
        {"descending", Schema::SortDevicesByNumericAttribute, 1, {"5", "300", " +40"}, "bca"},
        // 4294967297 is 1 modulo 2^32, in 64 bits it is large.
        {"32 bits", Schema::SortDevicesByNumericAttribute32, 0, {"2", "4294967297"}, "ba"},
        {"64 bits", Schema::SortDevicesByNumericAttribute, 0, {"4294967297", "2"}, "ba"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Core::DeviceList list = MakeList(c.keys);
        Core::DeviceIterator first = list.Begin();
        Core::DeviceIterator end = list.End();
        c.sort(first, end, Schema::MakeAttributeSortKey("KEY", c.descending));
        EXPECT_EQ(Names(list), c.names);
    }
}

TEST(DeviceSort, SortsASubRangeInPlace)
{
    Core::DeviceList list = MakeList({"9", "3", "2", "1", "0"});
    Core::DeviceIterator first = list.Begin();
    ++first;
    Core::DeviceIterator end = first;
    for (int i = 0; i < 3; ++i)
        ++end;
    Core::DeviceIterator held = first;
    Schema::SortDevicesByNumericAttribute(first, end, Schema::MakeAttributeSortKey("KEY", 0));
    // Only the middle three moved, and a held position is the same node,
    // which now holds another device.
    EXPECT_EQ(Names(list), "adcbe");
    EXPECT_TRUE(held == first);
    EXPECT_EQ((*held)->GetValueFor("KEY"), "1");
}

} // namespace
