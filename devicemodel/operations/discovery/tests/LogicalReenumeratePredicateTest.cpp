// The logical-side reenumeration: which steps run for which kind of device.
#include "devicemodel/operations/discovery/LogicalReenumeratePredicate.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <gtest/gtest.h>

namespace Operations {

TEST(LogicalReenumeratePredicate, OnlyTheLogicalSideIsVisited)
{
    const struct {
        const char* type;
        bool arrayDiscovery;  // "OPERATION_DISCOVER_ARRAYS"
        bool otherDiscovery;  // any other discovery
        bool descend;
        bool markStale;
    } cases[] = {
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", true, false, true, false},
        {"ATTR_VALUE_TYPE_ARRAY", true, true, true, true},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", true, true, true, true},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", false, false, false, false},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", false, false, false, false},
    };
    LogicalReenumeratePredicate predicate;
    Core::DevicePtr device(new Schema::LogicalDrive(0, "BMIC:0"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        device->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", c.type));
        EXPECT_EQ(predicate.RunDiscoverOperation(device, "OPERATION_DISCOVER_ARRAYS"), c.arrayDiscovery);
        EXPECT_EQ(predicate.RunDiscoverOperation(device, "OPERATION_DISCOVER_STORAGE_ENCLOSURES"), c.otherDiscovery);
        EXPECT_EQ(predicate.DescendIntoChildren(device, true), c.descend);
        EXPECT_EQ(predicate.RegisterWriteOperation(device, "OPERATION_WRITE_DEVICE_BLINK"), c.descend);
        EXPECT_EQ(predicate.MarkChildrenStale(device), c.markStale);
        // Reads run everywhere the pass goes.
        EXPECT_TRUE(predicate.RunReadOperation(device, "OPERATION_READ_LOGICAL_DRIVE_INFO"));
    }
}

} // namespace Operations
