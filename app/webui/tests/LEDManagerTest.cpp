// The identification LEDs the user lights, on the simulated controllers:
// the commands each duration sends, and when the manager switches them off.
#include "app/webui/tests/OPLFixture.h"

namespace WebUiTest {
namespace {

using Option = VWDOPL_PRIVATE::_OPLLEDManager::LEDManagerDurationOption;
using Drives = std::vector<std::uint16_t>;

class LEDManager : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Start("data/two_controllers.json");
        RecordWholeTree();
        controllers_ = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_EQ(controllers_.size(), 2u);
        Core::DeviceList first = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", Manager().GetDevice(controllers_[0]));
        Core::DeviceList second = Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", Manager().GetDevice(controllers_[1]));
        ASSERT_GE(first.Size(), 2u);
        ASSERT_GE(second.Size(), 1u);
        a_ = *first.Begin();
        b_ = *++first.Begin();
        other_ = *second.Begin();
        ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(a_)));
        sim_->machine().Log().Clear();
    }

    VWDOPL_PRIVATE::_OPLLEDManager& Leds() { return VWDOPL_PRIVATE::GetOPLState().ledManager; }

    void SetDuration(std::list<Core::DevicePtr> devices, Option option) { Leds().SetDuration(devices, option); }

    // SET MAINTENANCE commands an adapter received since the log was cleared.
    std::size_t Sets(const std::string& adapter)
    {
        std::size_t count = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x16))
            count += record.adapter == adapter ? 1 : 0;
        return count;
    }
    Sim::IdentifyLedState Led() { return sim_->machine().Snapshot().adapters[0].controller->ledIdentify; }
    std::uint16_t Number(const Core::DevicePtr& drive)
    {
        return static_cast<std::uint16_t>(std::stoi(drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER")));
    }

    Ids controllers_;
    Core::DevicePtr a_;
    Core::DevicePtr b_;
    Core::DevicePtr other_;
};

TEST_F(LEDManager, OneHourLightsBothDrivesAndOutlivesTheSelection)
{
    SetDuration({a_, b_}, Option::Time1);
    // One replacing command, one adding, both for an hour.
    EXPECT_EQ(Sets("first"), 2u);
    EXPECT_EQ(Led().drives, (Drives{Number(a_), Number(b_)}));
    EXPECT_EQ(Led().durationSeconds, 36001u);

    sim_->machine().Log().Clear();
    ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(other_)));
    EXPECT_EQ(sim_->machine().Log().Bmic(0x16).size(), 0u);
    VWDOPL::ShutdownOPL();
    EXPECT_EQ(sim_->machine().Log().Bmic(0x16).size(), 0u);
}

TEST_F(LEDManager, DefaultEndsWhenAnotherControllerIsSelected)
{
    SetDuration({a_}, Option::Default);
    EXPECT_EQ(Led().durationSeconds, 864001u);
    sim_->machine().Log().Clear();
    ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(other_)));
    // The controller itself, replacing, interval 1.
    EXPECT_EQ(Sets("first"), 1u);
    EXPECT_EQ(Sets("second"), 0u);
    EXPECT_EQ(Led().durationSeconds, 11u);
    EXPECT_EQ(Leds().GetDuration(controllers_[0]), Option::Off);
    EXPECT_FALSE(Leds().IsActive());
}

TEST_F(LEDManager, TerminateEndsOnlyAtShutdown)
{
    SetDuration({a_}, Option::Terminate);
    sim_->machine().Log().Clear();
    ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(other_)));
    EXPECT_EQ(sim_->machine().Log().Bmic(0x16).size(), 0u);
    EXPECT_EQ(Led().drives, Drives{Number(a_)});

    VWDOPL::ShutdownOPL();
    EXPECT_EQ(Sets("first"), 1u);
    EXPECT_EQ(Led().durationSeconds, 11u);
    EXPECT_FALSE(Leds().IsActive());
    // Nothing is left to switch off.
    sim_->machine().Log().Clear();
    VWDOPL::ShutdownOPL();
    EXPECT_EQ(sim_->machine().Log().Bmic(0x16).size(), 0u);
}

TEST_F(LEDManager, OffSendsOneCommandToTheController)
{
    std::list<Core::DevicePtr> devices{a_, b_};
    Leds().SetDuration(devices, Option::Off);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(Sets("first"), 1u);
    EXPECT_EQ(Led().durationSeconds, 11u);
}

TEST_F(LEDManager, EmptyListLightsTheControllerAndUnknownDevicesNothing)
{
    SetDuration({}, Option::Time4);
    EXPECT_EQ(Sets("first"), 1u);
    EXPECT_EQ(Led().durationSeconds, 144001u);

    // A device of another controller is not below the master device.
    VWDOPL_PRIVATE::ResetOPLStateForTests();
    sim_->machine().Log().Clear();
    EXPECT_FALSE(Leds().IsActive());
    Core::DevicePtr master = a_->GetParent();
    Leds().SetMasterDevice(master);
    SetDuration({other_}, Option::Time24);
    EXPECT_EQ(sim_->machine().Log().Bmic(0x16).size(), 0u);
    EXPECT_FALSE(Leds().IsActive());
    EXPECT_EQ(Leds().GetDuration(IdOf(master)), Option::Time24);
}

TEST_F(LEDManager, ShutdownWithoutAnyCommandDoesNothing)
{
    VWDOPL::ShutdownOPL();
    EXPECT_EQ(sim_->machine().Log().Size(), 0u);
}

} // namespace
} // namespace WebUiTest
