// The rekey page as the browser opens and submits it over loopback HTTP with
// the access token, on the rekey test machine: logged out it asks for a
// password (and the role) and logs out again afterwards; logged in it asks
// for nothing.
#include "app/webui/tests/KeptStatePagesFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kRekeyPageMachine = "devicemodel/operations/tests/data/volume_rekey_machine.json";
constexpr const char* kRekeyPage = "OPERATION_WRITE_SET_ENCRYPTION_REKEY";
// Serves as the password to submit and as the text that must not turn up in the log or the
// answers.
constexpr const char* kRekeyPageOfficer = "Crypto-Officer1!";

// Page openings and submissions both pass through Answer, which collects the bodies in answers_. A
// request made with Call directly would escape the check for the password at the end of a test.
class RekeyPages : public WebUiTest::KeptStatePages {
protected:
    std::string MachineDescription() const override { return kRekeyPageMachine; }

    // Every answer a test received, for the secrets check.
    std::string Answer(const std::string& target)
    {
        const std::string body = Call(target);
        answers_ += body;
        return body;
    }

    nlohmann::json Open(const std::string& page, const Core::DevicePtr& device)
    {
        return nlohmann::json::parse(
            Answer("/GetOperationDetails.json?PV0=" + page + "&PV1=" + IdOf(device)))["RequestResult"];
    }

    // Submits the pairs as confirmed by the user; the command log starts
    // with the submission.
    nlohmann::json ExecuteConfirmed(std::vector<std::pair<std::string, std::string>> pairs)
    {
        // Clearing here means EncryptionSets reports this submission alone; a login submitted
        // earlier does not show. The confirmation is sent at once, so there is no second round,
        // and an empty list of pairs still gives ?PN0=Confirmed&PV0=Yes.
        sim_->machine().Log().Clear();
        pairs.emplace_back("Confirmed", "Yes");
        std::string query;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            query += (i == 0 ? "?" : "&") + std::string("PN") + std::to_string(i) + "=" + pairs[i].first + "&PV" +
                     std::to_string(i) + "=" + pairs[i].second;
        return nlohmann::json::parse(Answer("/ExecuteOperation.json" + query))["RequestResult"];
    }

    // Finds the controller anew on each call, so its attributes can be checked after an operation.
    // Empty when no controller has the slot.
    Core::DevicePtr Controller(const std::string& slot)
    {
        for (const Core::DevicePtr& controller : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            if (controller->GetValueFor("ATTR_NAME_SLOT") == slot)
                return controller;
        return Core::DevicePtr();
    }

    // Targets of the write commands in sending order; reads with the same command code are
    // skipped.
    std::vector<std::uint32_t> EncryptionSets()
    {
        std::vector<std::uint32_t> sent;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x1E))
            if (record.write)
                sent.push_back(record.target32);
        return sent;
    }

    // GoogleTest builds a new fixture for each test, so this starts empty and grows until the test
    // ends.
    std::string answers_;
};

TEST_F(RekeyPages, LoggedOutTheArrayPageTakesAPasswordAndLogsOutAgain)
{
    // Checked first because the search below is limited to this controller's devices and its first
    // result is dereferenced.
    ASSERT_TRUE(Controller("1"));
    const Core::DevicePtr array = *Find("ATTR_VALUE_TYPE_ARRAY", Controller("1")).Begin();
    const std::string page = Open(kRekeyPage, array).dump();
    EXPECT_NE(page.find("ATTR_NAME_ENCRYPTION_PASSWORD"), std::string::npos) << page;
    EXPECT_NE(page.find("ATTR_VALUE_ENCRYPTION_MYROLE_USER"), std::string::npos);

    // Just the password is submitted, although the page offers a role as well.
    const nlohmann::json done = ExecuteConfirmed({{"ATTR_NAME_ENCRYPTION_PASSWORD", kRekeyPageOfficer}});
    EXPECT_EQ(done["Status"], "ExecutedWithMessage");
    EXPECT_EQ(done["Notes"][0]["NoteContent"][0], "STR_EXECUTE_SUCCESS");
    // Verify, then one rekey per encrypted volume.
    EXPECT_EQ(EncryptionSets(), (std::vector<std::uint32_t>{20, 16, 16, 16}));
    // The rekey needed a login, and the missing status shows that it did not outlast the run.
    EXPECT_FALSE(Controller("1")->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    const std::string log = LogText();
    EXPECT_EQ(log.find(kRekeyPageOfficer), std::string::npos);
    EXPECT_EQ(answers_.find(kRekeyPageOfficer), std::string::npos);
}

TEST_F(RekeyPages, LoggedInTheVolumePageAsksForNothing)
{
    ASSERT_TRUE(Controller("1"));
    // The answer is not looked at here; a page that failed to open would show in the status of the
    // submission that follows.
    Open("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", Controller("1"));
    ASSERT_EQ(ExecuteConfirmed({{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
                                {"ATTR_NAME_CURRENT_PASSWORD", kRekeyPageOfficer}})["Status"],
              "Executed");
    Core::DevicePtr volume;
    // Limited to the controller in slot 1, the one logged in, since drive numbers may repeat on
    // another controller.
    for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Controller("1")))
        if (drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == "2")
            volume = drive;
    ASSERT_TRUE(volume);
    const std::string page = Open(kRekeyPage, volume).dump();
    EXPECT_EQ(page.find("ATTR_NAME_ENCRYPTION_PASSWORD"), std::string::npos) << page;
    // With no pairs given, the confirmation is the whole query.
    EXPECT_EQ(ExecuteConfirmed({})["Notes"][0]["NoteContent"][0], "STR_EXECUTE_SUCCESS");
    // One rekey for this volume and no 20 before it: the existing login is used instead of a new
    // verification.
    EXPECT_EQ(EncryptionSets(), (std::vector<std::uint32_t>{16}));
    // Unlike the logged-out case, the user's own login must survive the operation.
    EXPECT_EQ(Controller("1")->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"),
              "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
}

} // namespace
