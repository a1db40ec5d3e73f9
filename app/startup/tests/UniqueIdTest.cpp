// The REST tree and the browser find devices by their unique id: no two
// devices of a discovered machine may share one.
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "platform/sim/SimulatedMachine.h"

#include <filesystem>
#include <map>
#include <string>

namespace StartupTest {
namespace {

void CollectIds(const Core::DevicePtr& device, std::map<std::string, int>& ids)
{
    ++ids[device->GetUniqueId()];
    for (auto child = device->ChildrenBegin(); child != device->ChildrenEnd(); ++child)
        CollectIds(*child, ids);
}

class UniqueIds : public SimulatedStartup {};

TEST_F(UniqueIds, NoTwoDevicesOfTheShippedMachinesShareAnId)
{
    const std::filesystem::path machines = std::filesystem::path(Sim::DefaultMachinePath()).parent_path();
    for (const char* machine : {"default.json", "large.json"}) {
        StartMachine(SimTest::DescriptionFile{(machines / machine).string()});
        std::map<std::string, int> ids;
        CollectIds(root_, ids);
        EXPECT_GT(ids.size(), 20u) << machine;
        bool sepsSeen = false;
        for (const auto& [id, count] : ids) {
            EXPECT_EQ(count, 1) << machine << ": " << id;
            sepsSeen = sepsSeen || id.find(",S:") != std::string::npos;
        }
        EXPECT_TRUE(sepsSeen) << machine;
        root_ = Core::DevicePtr();
        sim_.reset();
        Reset();
    }
}

} // namespace
} // namespace StartupTest
