// The small searches the volume operations share.
#include "common/List.h"
#include "common/Map.h"
#include "devicemodel/operations/maintenance/StringKeyMapFind.h"
#include "devicemodel/schema/DeviceTransports.h"
#include "devicemodel/structures/DriveMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringKeyMapFindTest, FindsTheWholeKeyAndLeavesTheStartOnIt)
{
    Common::map<std::string, int> map;
    // "10" begins with "1", so a search that compared only the length of the key could stop on the
    // wrong entry.
    map["10"] = 1;
    map["1"] = 2;
    auto start = map.Begin();
    auto found = Operations::StringKeyMapFind(start, map.End(), "1");
    ASSERT_NE(found, map.End());
    EXPECT_EQ(found->second, 2);
    // The start iterator is taken by reference and moved along by the search. It has to be set
    // back to Begin before the next search, as is done for the list below.
    EXPECT_EQ(start, found);

    Common::list<std::string> list;
    list.PushBack("a");
    list.PushBack("ab");
    auto from = list.Begin();
    EXPECT_EQ(*Operations::StringKeyMapFind(from, list.End(), "ab"), "ab");
    from = list.Begin();
    EXPECT_EQ(Operations::StringKeyMapFind(from, list.End(), "b"), list.End()) << "no prefix or suffix match";
    EXPECT_EQ(from, list.End());

    Common::list<std::string> empty;
    auto none = empty.Begin();
    EXPECT_EQ(Operations::StringKeyMapFind(none, empty.End(), ""), empty.End());
}

TEST(DriveMapCountTest, CountsTheBitsOfTheWholeMap)
{
    // The limit of 128 physical drives gives a map of 128 / 8 = 16 bytes. Drives 0, 7 and 127
    // touch both ends of the first byte and the end of the map.
    Schema::BmicTransport limits("", 32, 128);
    PhysicalDriveMap drives(limits);
    drives.AllocateCleared();
    for (std::uint64_t drive : {0u, 7u, 127u})
        drives.SetDrive(drive);
    EXPECT_EQ(drives.GetLength(), 16u);
    EXPECT_EQ(drives.CountDrives(), 3u);
    // A map that was never allocated counts as empty.
    EXPECT_EQ(DriveMap().CountDrives(), 0u);
}

} // namespace
