// Location texts of drives from their port, box and bay.
#include "app/startup/DriveLocation.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace StartupTest {
namespace {

// A box decides the key: with a real box, the four-part key is used and a missing bay leaves its
// last field empty, as in "1I|1|". Without one, the bay picks between two shorter keys.
TEST(DriveLocation, KeyFollowsWhatIsKnownOfBoxAndBay)
{
    using Attributes = std::vector<std::pair<const char*, const char*>>;
    // Box "0" and the unknown value both mean "no box" and still give a location, while a box
    // attribute that is absent altogether gives an empty text, even with port and bay set.
    const std::vector<std::pair<Attributes, std::string>> cases = {
        {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}}, "STR_PORT_BOX_BAY|1I|1|3"},
        {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}}, "STR_PORT_BOX_BAY|1I|1|"},
        {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "0"}, {"ATTR_NAME_BAY", "3"}}, "STR_PORT_NOBOX_BAY|1I|3"},
        {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "ATTR_VALUE_BOX_UNKNOWN"}, {"ATTR_NAME_BAY", "3"}},
         "STR_PORT_NOBOX_BAY|1I|3"},
        {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "0"}}, "STR_PORT_NOBOX_NOBAY|1I"},
        // Without a usable port there is no location at all.
        {{{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}}, ""},
        {{{"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}}, ""},
        {{{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", "3"}}, ""},
    };
    for (const auto& [attributes, expected] : cases) {
        // A new drive for each row, so attributes set by an earlier row cannot fill in one that
        // this row leaves out.
        Common::shared_ptr<StatusTestDevice> drive = MakeDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        for (const auto& [name, value] : attributes)
            drive->Set(name, value);
        EXPECT_EQ(FormatDriveLocation(drive), expected);
    }
}

} // namespace
} // namespace StartupTest
