#pragma once
// The console's executor on a machine of encryption controllers whose state
// is kept in a folder, so that a test can stop the library and start it
// again as a new process would, on what the controllers saved.
//
// Slot 1: nothing set up, vendor "QS ". Slot 2: local key, both roles'
// passwords, a recovery question, a 125-second lockout. Slot 3: remote key,
// key manager reachable. Slot 4: nothing set up, key manager unreachable.
// Slot 5: local key and an encrypted logical drive. Slot 6: HBA mode from
// its next start.
// Slot 7: a port waiting to become HBA. Slot 8: no encryption.
#include "app/cli/tests/ExecutorFixture.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <filesystem>

namespace CliTest {

inline const char kCryptoPassword[] = "Crypto-Officer1!";
inline const char kUserPassword[] = "Plain-User-77!";
inline const char kRecoveryAnswer[] = "Basement-Room-B7";

// An error block as the printer writes it, for a message that fits a line.
inline std::string ErrorBlock(const std::string& message)
{
    return "\nError: " + message + "\n\n";
}

// What every refused login prints first.
inline const std::string kInvalidPasswordError =
    "\nError: Invalid Password: You entered a wrong password for login or the new\n"
    "       password provided does not meet the complexity requirements as stated in\n"
    "       the description for set password.\n\n";

class EncryptionMachine : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        state_ = SimTest::FreshStateDirectory();
        StartProcess(false);
    }

    // The library and the machine ended and started again on the saved
    // state; `offline` as a host that starts the library offline.
    void NewProcess(bool offline = false)
    {
        VWDCML_PRIVATE::StopCliExecutor();
        ResetCommandLine();
        Reset();
        sim_.reset();
        StartProcess(offline);
    }

    const std::string& StateDirectory() const { return state_; }

    // Every file the machine saved, as one text.
    std::string SavedStateText() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(state_))
            if (entry.is_regular_file())
                text += SimTest::ReadFile(entry.path().string());
        return text;
    }

    // The last word ("TRUE" of "ATTR_VALUE_..._TRUE") of an attribute of
    // every device of a type below the controller in a slot, each followed
    // by a blank; the whole tree is read first.
    std::string ValueWords(int slot, const char* type, const std::string& name)
    {
        RecordWholeTree();
        std::string words;
        for (const Core::DevicePtr& controller : Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
            if (controller->GetValueFor("ATTR_NAME_SLOT") == std::to_string(slot))
                for (const Core::DevicePtr& device : Find(type, controller)) {
                    const std::string value = device->GetValueFor(name);
                    words += value.substr(value.rfind('_') + 1) + " ";
                }
        return words;
    }

    // The description, relative to the source tree.
    virtual std::string MachineFile() const { return "app/cli/tests/data/encryption_cli_machine.json"; }

private:
    void StartProcess(bool offline)
    {
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{WebUiTest::SourcePath(MachineFile())},
                                                       state_);
        ASSERT_TRUE(sim_->Opened());
        VWDOPL::RegisterOPLOperations("arvo", false, offline, true);
        VWDCOMMON::SynchronousProcess* executor = VWDCML_PRIVATE::PrepareCliExecutor("arvo", offline);
        ASSERT_NE(executor, nullptr);
        VWDCOMMON::StartCliExecutorThread(*executor);
        VWDCOMMON::WaitForCliExecutorReady(*executor);
        ASSERT_TRUE(VWDCML_PRIVATE::CanRunCommandTurns());
    }

    std::string state_;
};

} // namespace CliTest
