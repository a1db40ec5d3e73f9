// How the logical drives of one pass are gathered into arrays.
#include "devicemodel/operations/discovery/DiscoverArray.h"
#include "devicemodel/operations/discovery/tests/AdapterRecords.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace DiscoveryTest {

namespace {

// Builds array descriptions by hand and merges them one by one, so that each test controls the
// order in which logical drives arrive.
class ArrayInfoMerge : public testing::Test {
protected:
    Operations::ArrayInfo Info(std::initializer_list<unsigned> logicalDrives, std::initializer_list<unsigned> data,
                               int rebuildMode = 0, std::uint8_t acceleration = 0)
    {
        Operations::ArrayInfo info(controller);
        for (unsigned n : logicalDrives)
            info.logicalDrives.SetDrive(n);
        for (unsigned n : data)
            info.dataDrives.SetDrive(n);
        info.spareRebuildMode = rebuildMode;
        info.accelerationMode = acceleration;
        return info;
    }

    static std::vector<unsigned> Set(const DriveMap& map)
    {
        std::vector<unsigned> drives;
        for (unsigned n = 0; n < map.GetEntryCount(); ++n) {
            if (map.IsSet(n))
                drives.push_back(n);
        }
        return drives;
    }

    // Declared before the list and so destroyed after it, since the descriptions are constructed
    // from this controller.
    ScriptedIdentify controller;
    Operations::ArrayInfoList arrays;
};

TEST_F(ArrayInfoMerge, LogicalDrivesSharingADriveMakeOneArray)
{
    Operations::MergeOrAppendArrayInfo(arrays, Info({0}, {3}, 0, 1), false);
    Operations::MergeOrAppendArrayInfo(arrays, Info({1}, {4, 5}), false);
    // Data drive 3 is shared with the first entry, so no third entry appears and the returned
    // reference is to the first. Its rebuild mode turns from 0 to 1.
    Operations::ArrayInfo& joined = Operations::MergeOrAppendArrayInfo(arrays, Info({2}, {3}, 1, 1), false);
    ASSERT_EQ(arrays.Size(), 2u);
    EXPECT_EQ(&joined, &*arrays.Begin());
    EXPECT_EQ(Set(joined.logicalDrives), (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(joined.spareRebuildMode, 1);
    EXPECT_EQ(joined.accelerationMode, 1);

    // Overlapping two arrays, a logical drive joins the first; the two stay apart.
    Operations::MergeOrAppendArrayInfo(arrays, Info({3}, {3, 4}), false);
    ASSERT_EQ(arrays.Size(), 2u);
    // The data drives are united, so drive 4 now belongs to both arrays.
    EXPECT_EQ(Set(arrays.Begin()->dataDrives), (std::vector<unsigned>{3, 4}));
    EXPECT_EQ(Set((++arrays.Begin())->logicalDrives), std::vector<unsigned>{1});
    // The array had mode 1, but the logical drive that just joined has 0.
    EXPECT_EQ(arrays.Begin()->accelerationMode, 0);
}

TEST_F(ArrayInfoMerge, AKeptArrayGivesWayToOneWithLogicalDrives)
{
    Operations::MergeOrAppendArrayInfo(arrays, Info({0}, {1, 2}), false);
    // The kept array shares drive 2 with an array that has a logical drive, so it is dropped
    // whole: neither drive 7 nor its rebuild mode 1 is carried over.
    Operations::MergeOrAppendArrayInfo(arrays, Info({}, {2, 7}, 1), true);
    ASSERT_EQ(arrays.Size(), 1u);
    EXPECT_EQ(Set(arrays.Begin()->dataDrives), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(arrays.Begin()->spareRebuildMode, 0);

    // With no drive in common, a kept array gets an entry of its own.
    Operations::MergeOrAppendArrayInfo(arrays, Info({}, {8, 9}), true);
    EXPECT_EQ(arrays.Size(), 2u);
}

} // namespace

} // namespace DiscoveryTest
