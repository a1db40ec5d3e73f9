// The volatile-key pages as the browser submits them over loopback HTTP with
// the access token: switching a volume's keys to volatile with a backup,
// then removing the backup, on the volatile-keys test machine.
#include "app/webui/tests/KeptStatePagesFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kVolatilePagesMachine = "devicemodel/operations/tests/data/volatile_keys_machine.json";

class VolatileKeyPages : public WebUiTest::KeptStatePages {
protected:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    std::string MachineDescription() const override { return kVolatilePagesMachine; }

    // Both helpers hand back the RequestResult object of the answer, so the tests never deal with
    // the envelope around it. The page name and device id go into the query as they are.
    nlohmann::json Open(const std::string& page, const std::string& device)
    {
        return nlohmann::json::parse(Call("/GetOperationDetails.json?PV0=" + page + "&PV1=" + device))["RequestResult"];
    }

    // Submits the open page's values, confirming when the page asks.
    nlohmann::json Execute(Pairs pairs)
    {
        // Pairs are numbered from 0 as PNi and PVi, so two pairs become ?PN0=a&PV0=b&PN1=c&PV1=d.
        // The std::string around "PN" is needed because two char pointers cannot be added.
        auto submit = [this](const Pairs& values) {
            std::string query;
            for (std::size_t i = 0; i < values.size(); ++i)
                query += (i == 0 ? "?" : "&") + std::string("PN") + std::to_string(i) + "=" + values[i].first + "&PV" +
                         std::to_string(i) + "=" + values[i].second;
            return nlohmann::json::parse(Call("/ExecuteOperation.json" + query))["RequestResult"];
        };
        nlohmann::json answer = submit(pairs);
        // The second submission repeats all values and appends the confirmation as the last pair,
        // so two values give PN2=Confirmed&PV2=Yes. A page that does not ask is submitted once.
        if (answer["Status"] == "ConfirmNeeded") {
            pairs.emplace_back("Confirmed", "Yes");
            answer = submit(pairs);
        }
        return answer;
    }

    // Run, with at most the success note.
    static bool Succeeded(const nlohmann::json& answer)
    {
        // A second note beside the success note counts as failure. The size is tested before the
        // element is read, because indexing past the end of a const json array is undefined.
        return answer["Status"] == "Executed" ||
               (answer["Status"] == "ExecutedWithMessage" && answer["Notes"].size() == 1 &&
                answer["Notes"][0]["NoteContent"][0] == "STR_EXECUTE_SUCCESS");
    }

    // Compares the attribute's raw text with the number in decimal; without a match the pointer
    // returned is empty.
    Core::DevicePtr Volume(int number)
    {
        for (const Core::DevicePtr& volume : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            if (volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == std::to_string(number))
                return volume;
        return Core::DevicePtr();
    }

    // The drive-features commands since the log was cleared.
    std::size_t FeatureCommands()
    {
        std::size_t count = 0;
        // Reads and writes to other targets share this command code and are left out. The count
        // means something only if the caller cleared the log first.
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x1E))
            count += record.write && record.target32 == 34 ? 1 : 0;
        return count;
    }
};

TEST_F(VolatileKeyPages, VolumeKeysGoVolatileWithABackupThenTheBackupIsRemoved)
{
    const Core::DeviceList controllers = Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    ASSERT_FALSE(controllers.IsEmpty());
    const Core::DevicePtr controller = *controllers.Begin();
    ASSERT_TRUE(controller);
    // The execute request carries no page name, so the page has to be opened before its values are
    // submitted.
    ASSERT_EQ(Open("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", IdOf(controller))["Name"],
              "OPERATION_WRITE_SET_ENCRYPTION_LOGIN");
    ASSERT_EQ(Execute({{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
                       {"ATTR_NAME_CURRENT_PASSWORD", "Crypto-Officer1!"}})["Status"],
              "Executed");

    const std::string volume = IdOf(Volume(3));
    const nlohmann::json options = Open("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", volume);
    ASSERT_EQ(options["Name"], "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS") << options.dump();
    EXPECT_NE(options.dump().find("ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP"), std::string::npos);
    // Cleared after the page is open, so commands sent while opening it do not count.
    sim_->machine().Log().Clear();
    const nlohmann::json on = Execute({{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"},
                                       {"ATTR_NAME_VOLATILE_KEY_ACTION", "ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP"}});
    EXPECT_TRUE(Succeeded(on)) << on.dump();
    // This also holds when Execute had to submit twice: an answer that merely asks for
    // confirmation must not have sent the command already.
    EXPECT_EQ(FeatureCommands(), 1u);

    // Once the backup has run, the key page offers its removal.
    // The browser refreshes the volume's details.
    sim_->clock().Advance(10 * 1000);
    Call("/RefreshDeviceDetails.json?PV0=" + volume + "&PV1=1");
    const nlohmann::json action = Open("OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", volume);
    ASSERT_EQ(action["Name"], "OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION") << action.dump();
    EXPECT_NE(action.dump().find("ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE"), std::string::npos) << action.dump();
    // Without this second clearing the count below would be 2, the earlier switch included.
    sim_->machine().Log().Clear();
    const nlohmann::json removed =
        Execute({{"ATTR_NAME_VOLATILE_KEY_ACTION", "ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE"}});
    EXPECT_TRUE(Succeeded(removed)) << removed.dump();
    EXPECT_EQ(FeatureCommands(), 1u);
    // The password travelled in the login query and must not have reached the log text.
    EXPECT_EQ(LogText().find("Crypto-Officer1!"), std::string::npos);
}

} // namespace
