// The planner's commit order and its refusals, on models built by hand.
#include "devicemodel/operations/transform/VirtualArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

struct Place {
    std::uint64_t currentOffset;
    std::uint64_t currentBlocks;
    std::uint64_t offset;
    std::uint64_t blocks;
};

VirtualArray ModelOf(const std::vector<Place>& places)
{
    VirtualArray model{Core::DevicePtr()};
    std::uint16_t number = 0;
    for (const Place& p : places) {
        VirtualLogicalDrive volume{Core::DevicePtr()};
        volume.driveNumber = number++;
        volume.currentDataOffset = p.currentOffset;
        volume.currentBlocksPerDrive = p.currentBlocks;
        volume.dataOffset = p.offset;
        volume.blocksPerDrive = p.blocks;
        model.logicalDrives.PushBack(volume);
    }
    return model;
}

std::string OrderOf(VirtualArray& model)
{
    VirtualArray::LogicalDriveList ordered;
    if (!model.ChangedLogicalDrives(ordered))
        return "none";
    std::string order;
    for (const VirtualLogicalDrive& volume : ordered)
        order += std::to_string(volume.driveNumber);
    return order;
}

TEST(VirtualArrayCommitOrder, EachVolumeWaitsForItsNeighbours)
{
    const struct {
        const char* name;
        std::vector<Place> places;
        const char* order;
    } cases[] = {
        // Growing volumes push their successors up: the last one goes first.
        {"growth", {{0, 100, 0, 200}, {100, 100, 200, 200}, {200, 100, 400, 200}}, "210"},
        // Volumes moving down follow their predecessors: the first one first.
        {"move down", {{0, 100, 0, 50}, {100, 100, 50, 50}, {200, 100, 100, 50}}, "012"},
        // A volume that ends exactly where the next one starts fits.
        {"touching", {{0, 100, 0, 150}, {150, 100, 150, 100}}, "0"},
        // Growing over the next volume's first block waits until it moved:
        // sharing even one block would overwrite it.
        {"one block over", {{0, 100, 0, 101}, {100, 100, 101, 100}}, "10"},
        // Each waits for the other's place: nothing can be sent.
        {"deadlock", {{0, 100, 100, 100}, {100, 100, 0, 100}}, "none"},
    };
    for (const auto& c : cases) {
        VirtualArray model = ModelOf(c.places);
        EXPECT_EQ(OrderOf(model), c.order) << c.name;
    }
}

TEST(VirtualArrayEdits, LayoutWithoutDataDrivesMakesThePlanInvalid)
{
    VirtualArray model = ModelOf({{0, 100, 0, 100}});
    model.totalBlocksPerDrive = 1000;
    model.logicalDrives.Begin()->raid = "ATTR_VALUE_RAID_5";
    model.logicalDrives.Begin()->stripeSize = 128;
    model.AddDataDrives(DriveMap(), false, 512);  // no drives at all: no data-drive count
    EXPECT_TRUE(model.planInvalid);
    EXPECT_FALSE(model.Validate(false));
}

} // namespace
} // namespace Operations::Test
