// The administrator check and the host queries over a machine that reports
// the user's Administrators membership, the computer's name and the version.
#include "app/startup/HostInformation.h"
#include "platform/DeviceIo.h"
#include "platform/Machine.h"
#include "platform/Security.h"
#include "platform/WinErrors.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace StartupTest {
namespace {

// A machine whose answers are plain fields, so a test can change them while the machine is already
// installed and see what the next query returns.
class HostMachine : public win::EmptyMachine {
public:
    win::AdministratorsGroup administrators = win::AdministratorsGroup::Enabled;
    std::string dnsName = "store01.example.test";
    win::OsVersion version{6, 2};

    win::AdministratorsGroup GetAdministratorsGroup() override { return administrators; }
    std::string GetComputerDnsName() override { return dnsName; }
    win::OsVersion GetOsVersion() override { return version; }
};

// A thread has a token of its own only while it impersonates, so opening that token answers the
// question. The handle is closed again to keep the open-handle count at 0 for the callers.
bool ThreadImpersonates()
{
    win::HANDLE token = nullptr;
    if (win::OpenThreadToken(win::GetCurrentThread(), win::TOKEN_QUERY, win::FALSE, &token)) {
        win::CloseHandle(token);
        return true;
    }
    // Any other error would also return false, so it is reported as a test failure instead of
    // passing for "not impersonating".
    EXPECT_EQ(win::GetLastError(), win::ERROR_NO_TOKEN);
    return false;
}

TEST(HostInformation, AdministratorOnlyWhenTheGroupIsEnabled)
{
    HostMachine machine;
    // Declared after the machine, so it is destroyed first and never refers to a machine that is
    // gone.
    win::ScopedMachine scope(machine);
    const struct {
        win::AdministratorsGroup group;
        bool admin;
    } cases[] = {
        {win::AdministratorsGroup::Enabled, true},
        {win::AdministratorsGroup::DenyOnly, false},  // rights held back
        {win::AdministratorsGroup::Absent, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        machine.administrators = c.group;
        EXPECT_EQ(VWDCOMMON::IsUserAdmin(), c.admin);
        EXPECT_FALSE(ThreadImpersonates());
        // The check must close each token it opens, whatever the answer was.
        EXPECT_EQ(win::OpenTokenHandleCount(), 0u);
    }
    // Impersonating beforehand makes no difference, and none is left after.
    win::ImpersonateSelf(win::SecurityImpersonation);
    // The loop above ended with the group absent, so it has to be enabled again.
    machine.administrators = win::AdministratorsGroup::Enabled;
    EXPECT_TRUE(VWDCOMMON::IsUserAdmin());
    EXPECT_FALSE(ThreadImpersonates());
}

TEST(HostInformation, NameAndVersionAsTheMachineReportsThem)
{
    HostMachine machine;
    win::ScopedMachine scope(machine);
    EXPECT_EQ(VWDCOMMON::GetComputerDnsName(), "store01.example.test");
    EXPECT_EQ(VWDCOMMON::GetOSVersion(), "6.2");
    EXPECT_EQ(VWDCOMMON::GetOSName(), "Windows");

    // Changed while installed: the queries must ask the machine again, and an empty name comes
    // back as it is.
    machine.dnsName.clear();
    machine.version = {10, 0};
    EXPECT_EQ(VWDCOMMON::GetComputerDnsName(), "");
    // A minor version of 0 is still written out.
    EXPECT_EQ(VWDCOMMON::GetOSVersion(), "10.0");
}

TEST(HostInformation, SimulatedMachineTakesItsVersionFromTheDescription)
{
    {
        // No osVersion in the description, so the default 10.0 applies. The block ends this
        // machine before the next one is opened.
        SimTest::MachineScope sim(R"({"name": "plain"})");
        ASSERT_TRUE(sim.Opened());
        EXPECT_EQ(VWDCOMMON::GetOSVersion(), "10.0");
        EXPECT_FALSE(VWDCOMMON::GetComputerDnsName().empty());
    }
    {
        SimTest::MachineScope sim(R"({"name": "older", "osVersion": "6.3"})");
        ASSERT_TRUE(sim.Opened());
        EXPECT_EQ(VWDCOMMON::GetOSVersion(), "6.3");
    }
    std::string error;
    // A version needs exactly two numbers around one dot: these lack the minor part, leave it
    // empty, use a word, or add a third part. Each makes opening fail.
    for (const char* bad : {"10", "10.", "ten.0", "10.0.1"})
        EXPECT_FALSE(Sim::SimulatedMachine::Open(std::string(R"({"osVersion": ")") + bad + "\"}", "", error)) << bad;
}

} // namespace
} // namespace StartupTest
