// The encode page over HTTP on an array of the volume-conversion test
// machine: the page offers the array's plaintext volumes, and the chosen
// ones reach the controller under a one-shot login that the run ends.
#include "app/webui/tests/KeptStatePagesFixture.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

class VolumeConversionPages : public WebUiTest::KeptStatePages {
protected:
    std::string MachineDescription() const override
    {
        return "devicemodel/operations/tests/data/volume_conversion_machine.json";
    }

    // Searches the devices again on each call, so a test can look up a volume after a refresh
    // instead of relying on a pointer it took earlier. Empty when no volume has the number.
    Core::DevicePtr VolumeNumbered(const std::string& number)
    {
        for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            if (drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER") == number)
                return drive;
        return Core::DevicePtr();
    }

    nlohmann::json Answer(const std::string& target) { return nlohmann::json::parse(Call(target))["RequestResult"]; }

    // The values a page offers for one parameter, "|"-joined.
    static std::string Offered(const nlohmann::json& page, const std::string& name)
    {
        std::string text;
        // A page without controls, or without the named one, gives an empty text. Only top-level
        // controls are searched, and the values keep the page's order, so "a" then "b" gives
        // "a|b".
        for (const auto& control : page.value("Controls", nlohmann::json::array()))
            if (control.value("Name", "") == name)
                for (const auto& value : control["Values"])
                    text += (text.empty() ? "" : "|") + value.get<std::string>();
        return text;
    }
};

TEST_F(VolumeConversionPages, EncodeTakesTheChosenVolumesOfTheArray)
{
    const Core::DevicePtr first = VolumeNumbered("0");
    const Core::DevicePtr second = VolumeNumbered("1");
    ASSERT_TRUE(first && second);
    const std::string page = "OPERATION_WRITE_SET_ENCRYPTION_ENCODE";
    // The page is opened on the array, which is the volume's parent in the device tree.
    const nlohmann::json details = Answer("/GetOperationDetails.json?PV0=" + page + "&PV1=" + IdOf(first->GetParent()));
    ASSERT_EQ(details["Name"], page) << details.dump();
    // Compares the whole joined text, so an extra volume, a missing one or another order fails
    // here.
    EXPECT_EQ(Offered(details, "ATTR_NAME_UNIQUE_ID"), IdOf(first) + "|" + IdOf(second)) << details.dump();

    sim_->machine().Log().Clear();
    // Several volumes travel as one parameter value, their ids joined by "|" just as Offered joins
    // them. The text is kept because it may have to be sent twice.
    const std::string values = "?PN0=ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA"
                               "&PV0=ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE"
                               "&PN1=ATTR_NAME_ENCRYPTION_PASSWORD&PV1=Crypto-Officer1!"
                               "&PN2=ATTR_NAME_UNIQUE_ID&PV2=" +
                               IdOf(first) + "|" + IdOf(second);
    nlohmann::json answer = Answer("/ExecuteOperation.json" + values);
    // The values already use the numbers 0 to 2, so the confirmation has to be pair 3.
    if (answer["Status"] == "ConfirmNeeded")
        answer = Answer("/ExecuteOperation.json" + values + "&PN3=Confirmed&PV3=Yes");
    EXPECT_EQ(answer["Status"], "ExecutedWithMessage") << answer.dump();
    // Comparing the dumped list also rules out further notes. The json library writes object keys
    // in sorted order, which puts NoteContent before NoteType.
    EXPECT_EQ(answer["Notes"].dump(), R"([{"NoteContent":["STR_EXECUTE_SUCCESS"],"NoteType":"NOTE"}])");
    // Keeps the targets of the writes in sending order, so the comparison also proves that the
    // login precedes both conversions.
    std::vector<std::uint32_t> sent;
    for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x1E))
        if (record.write)
            sent.push_back(record.target32);
    // The login, then one conversion per volume.
    EXPECT_EQ(sent, (std::vector<std::uint32_t>{20, 16, 16}));

    // The encryption state is checked only after the simulated clock has moved on and the
    // browser's two requests have been made.
    sim_->clock().Advance(12 * 1000);
    Call("/SelectBaseDevice.json");
    Call("/EnumerateDevices.json?PV0=TypeUnassignedDrive");
    EXPECT_EQ(VolumeNumbered("0")->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
    // Volume 2 was not among the submitted ids, so its encryption does not come from this run.
    EXPECT_EQ(VolumeNumbered("2")->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
    // Two steps up from the volume, past the array, is the controller. A missing login status
    // there means that the one-shot login has ended.
    EXPECT_FALSE(VolumeNumbered("0")->GetParent()->GetParent()->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    EXPECT_EQ(LogText().find("Crypto-Officer1!"), std::string::npos);
    // A new process sees the volume encrypted.
    EXPECT_EQ(Operations::Test::DumpedDeviceAttribute(TreeDump(),
                                                      "<Attribute ATTR_NAME_UNIQUE_ID=\"" + IdOf(first) + "\"",
                                                      "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
}

} // namespace
