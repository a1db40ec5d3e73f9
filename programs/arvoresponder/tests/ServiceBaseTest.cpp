// The service base in this process: its control handler and a stop that
// finds nothing to stop.
#include "platform/Services.h"
#include "programs/arvoresponder/ResponderService.h"
#include "programs/arvoresponder/tests/ResponderFixture.h"

namespace {

using namespace ResponderTesting;

using ServiceBase = ResponderWorld;

TEST_F(ServiceBase, AnUnsupportedRequestIsLoggedAndLeavesTheState)
{
    ARVORESPONDER::ResponderService& service = ARVORESPONDER::GetResponderService();
    const win::DWORD state = service.CurrentState();
    for (const win::DWORD control : {200u, 6u}) {
        ARVORESPONDER::NTService::Handler(control);
        EXPECT_EQ(service.CurrentState(), state) << control;
    }
    EXPECT_EQ(Events(), "QSN Volume Warden (error, event 106): The service received an unsupported request.\n"
                        "QSN Volume Warden (error, event 106): The service received an unsupported request.\n");
}

TEST_F(ServiceBase, StoppingAStoppedServiceSendsNothingAndSucceeds)
{
    ARVORESPONDER::ResponderService& service = ARVORESPONDER::GetResponderService();
    EXPECT_FALSE(service.Stop());
    EXPECT_EQ(service.LastError(), win::ERROR_SERVICE_DOES_NOT_EXIST);
    ASSERT_TRUE(service.Install());
    EXPECT_TRUE(service.IsStopped());
    // A control sent to a stopped service would fail: success means none was.
    EXPECT_TRUE(service.Stop());
    EXPECT_EQ(service.LastError(), 0u);
    EXPECT_EQ(Events().find("event 108"), std::string::npos) << Events();
    EXPECT_TRUE(service.Uninstall());
}

} // namespace
