// Status messages on a simulated machine that brings one state per rule
// family: the rows by level against a golden file, the walk's order and
// registration, and the master controller's lock held by another process.
#include "app/webui/DeviceStatusMessages.h"
#include "app/webui/tests/OPLFixture.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace WebUiTest {
namespace {

using VWDOPL_PRIVATE::GenerateDeviceStatusMessages;
using VWDOPL_PRIVATE::StatusMessageSet;

// One line per row: level, id and row text, the levels in order.
std::string RowsText(const StatusMessageSet& set)
{
    std::ostringstream text;
    const VWDCOMMON::StatusRows rows = set.StatusMessagesToRows();
    for (const auto& level : rows) {
        for (const auto& row : level.second)
            text << level.first << " " << row.second.first << " " << row.second.second << "\n";
    }
    return text.str();
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class StatusMachine : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Schema::SetEncryptionSupportEnabled(true);
    }
    void TearDown() override
    {
        Schema::ResetCapabilityMaskSwitchesForTests();
        OPLFixture::TearDown();
    }

    // The array controllers and the failed one; the encryption-capable
    // controller, which holds the split mirror, is the master device.
    void StartAndSelect()
    {
        Start("data/status_machine.json");
        RecordWholeTree();
        controllers_ = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_EQ(controllers_.size(), 4u);
        for (const std::string& id : controllers_) {
            if (Manager().GetDevice(id)->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED",
                                                               "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"))
                encrypting_ = id;
        }
        ASSERT_FALSE(encrypting_.empty());
        ASSERT_TRUE(VWDOPL::SelectDevice(encrypting_));
    }

    StatusMessageSet Generate(const std::string& id)
    {
        StatusMessageSet set;
        GenerateDeviceStatusMessages(id, Manager().GetDevice(id), set, true);
        return set;
    }

    Ids controllers_;
    std::string encrypting_;
};

TEST_F(StatusMachine, RowsByLevelOfEveryTopLevelDevice)
{
    StartAndSelect();
    StatusMessageSet set;
    for (const Core::DevicePtr& top : Manager().GetRootDevice()->ChildrenSnapshot())
        GenerateDeviceStatusMessages(IdOf(top), top, set, true);
    const std::string golden = ReadText("data/status_rows.txt");
    EXPECT_EQ(RowsText(set), golden);
    EXPECT_EQ(set.maxLevel, 3);
}

// The encryption manager's messages come between the controller's own and
// its first child's, and every labelled child is known to the device
// manager afterwards.
TEST_F(StatusMachine, EncryptionManagerBetweenControllerAndChildren)
{
    StartAndSelect();
    const std::string controller = encrypting_;
    const StatusMessageSet set = Generate(controller);
    std::vector<std::string> labels;
    for (const auto& entry : set.messages)
        labels.push_back(entry.second.deviceId);
    ASSERT_FALSE(labels.empty());
    const auto firstManager = std::find(labels.begin(), labels.end(), controller + ":EM");
    ASSERT_NE(firstManager, labels.end());
    EXPECT_TRUE(std::all_of(labels.begin(), firstManager, [&](const std::string& l) { return l == controller; }));
    const auto firstChild =
        std::find_if(firstManager, labels.end(), [&](const std::string& l) { return l != controller + ":EM"; });
    ASSERT_NE(firstChild, labels.end());
    for (auto label = firstChild; label != labels.end(); ++label) {
        EXPECT_NE(label->rfind(controller + ",", 0), std::string::npos) << *label;
        EXPECT_TRUE(Manager().GetDevice(*label)) << *label;
    }
}

TEST_F(StatusMachine, LockHeldByAnotherProcessMarksEveryController)
{
    StartAndSelect();
    const auto lockMessages = [this] {
        std::size_t count = 0;
        for (const std::string& id : controllers_) {
            StatusMessageSet set;
            GenerateDeviceStatusMessages(id, Manager().GetDevice(id), set, false);
            for (const auto& entry : set.messages)
                count += entry.second.key == "STR_MSG_CONTROLLER_IS_LOCKED" ? 1 : 0;
        }
        return count;
    };
    ASSERT_EQ(lockMessages(), 0u);

    // The master controller's lock, taken by a second process.
    const Core::DevicePtr master = Manager().GetMasterDevice();
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        VWDCOMMON::ResetDeviceLocksForTests();
        const char answer = VWDCOMMON::AcquireDeviceLock(master) ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        char byte;
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    // The three array controllers; the failed one has no controller rules.
    EXPECT_EQ(lockMessages(), 3u);

    (void)!::write(release[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    EXPECT_EQ(lockMessages(), 0u);
}

} // namespace
} // namespace WebUiTest
