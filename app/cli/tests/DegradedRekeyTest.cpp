// A rekey whose volume loses a drive while it runs: the controller goes on
// answering the rekey's progress, so the page shows the work (on the
// volume's array, as for any degraded volume's work) while the console says
// it runs, and draws its end whole: the volume's sentence about its new key
// goes with it.
#include "app/cli/tests/PageAndConsoleFixture.h"
#include "app/webui/ControllerActivities.h"
#include "app/webui/DeviceDetails.h"
#include "app/webui/OPLState.h"

namespace CliTest {
namespace {

class DegradedRekey : public PageAndConsole {
protected:
    DegradedRekey() { machine_ = "app/cli/tests/data/encryption_keys_machine.json"; }

    static std::string ControllerInSlot(const std::string& slot)
    {
        for (const std::string& id : VWDOPL::EnumerateDevices("TypeOrrinArrayController"))
            if (const Core::DevicePtr device = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(id))
                if (device->GetValueFor("ATTR_NAME_SLOT") == slot)
                    return id;
        return "";
    }

    // The page's poll: the devices the activities name read again in one
    // call, the selection made again, the activities read.
    std::vector<std::string> Poll(const std::vector<std::string>& working, const std::string& selected)
    {
        std::vector<std::string> values = working;
        values.push_back("0");
        if (!working.empty())
            Rpc("RefreshDeviceDetails", values);
        Rpc("SelectDevice", {selected});
        std::vector<std::string> ids;
        for (const VWDOPL::ActiveTask& task : VWDOPL::GetControllerActivities())
            ids.push_back(task.DeviceId);
        return ids;
    }

    // Whether the volume's pane says that it is being given a new key.
    static bool SaysRekeyRuns(const std::string& volume)
    {
        for (const VWDOPL_PRIVATE::DetailSection& section : VWDOPL::GetDeviceDetails(volume, 1, false))
            for (const auto& [name, value] : section.rows)
                if (value.find("REKEY_RUNNING") != std::string::npos)
                    return true;
        return false;
    }
};

TEST_F(DegradedRekey, IsAtWorkWhileTheConsoleSaysItRunsAndItsSentenceGoesAtItsEnd)
{
    const std::string controller = ControllerInSlot("6");
    ASSERT_FALSE(controller.empty());
    ASSERT_TRUE(Rpc("SelectDevice", {controller}).first) << error_;
    Console("ctrl slot=6 login user=crypto password=Crypto-Officer1!");
    // Taken without a word.
    ASSERT_EQ(Console("ctrl slot=6 ld 3 rekey forced"), "");
    sim_->clock().Advance(10 * 1000);
    Console("ctrl slot=6 pd 1I:0:4 modify disablepd forced");
    ASSERT_NE(Console("ctrl slot=6 ld 3 show").find("Encryption Rekey Running: True"), std::string::npos);

    // The page reads the controller after the console's change.
    ASSERT_TRUE(Rpc("RefreshDeviceDetails", {controller, "0"}).first) << error_;
    const std::string volume = controller + ",LD:2";
    std::vector<std::string> working = Poll({}, controller);
    ASSERT_EQ(working.size(), 1u);
    EXPECT_TRUE(SaysRekeyRuns(volume));

    // Polled to the rekey's end, a minute after it began.
    for (int poll = 0; poll < 20 && !working.empty(); ++poll) {
        sim_->clock().Advance(3000);
        working = Poll(working, controller);
        if (!working.empty())
            EXPECT_NE(Console("ctrl slot=6 ld 3 show").find("Encryption Rekey Running: True"), std::string::npos)
                << "poll " << poll;
    }
    EXPECT_TRUE(working.empty());
    EXPECT_EQ(Console("ctrl slot=6 ld 3 show").find("Encryption Rekey Running: True"), std::string::npos);
    EXPECT_FALSE(SaysRekeyRuns(volume));
}

} // namespace
} // namespace CliTest
