// Login, passwords, roles, firmware lock and boot password through the
// operations on simulated controllers whose engine checks every password:
// one set up (both passwords, encryption on, local key, a boot password),
// one never set up, one waiting for its boot password. A second process
// (the tree dump) sees what the controllers keep, and no session.
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionOperations.h"
#include "devicemodel/operations/flash/WriteFlashArrayControllerFirmware.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Operations::Test {
namespace {

constexpr const char* kRolesMachine = "data/encryption_roles_machine.json";
constexpr const char* kRolesOfficer = "Crypto-Officer1!";
constexpr const char* kRolesUser = "Plain-User-77!";
constexpr const char* kWrongPassword = "Wrong-Guess-11!";
constexpr const char* kLoginStatusName = "ATTR_NAME_ENCRYPTION_LOGIN_STATUS";


std::string MachineOutcome(const Core::OperationReturn& result)
{
    if (result.IsSuccess())
        return "ok";
    for (const char* name : {"ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_NAME_ARGUMENT_NAME"})
        if (result.HasAttribute(name))
            return result.GetValueFor(name);
    if (result.HasAttribute("ATTR_NAME_SCSI_SENSE_KEY"))
        return "sense " + result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY") + "/" + result.GetValueFor("ATTR_NAME_SCSI_ASC");
    return result.GetValueFor("ATTR_NAME_STATUS");
}

std::string UnavailableReason(const Core::FilterReturn& answer)
{
    return answer.IsAvailable() ? "-" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
}

class EncryptionRolesMachine : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Encryption::ResetSessionsForTests();
        state_ = SimTest::FreshStateDirectory();
        OpenMachine(kRolesMachine, state_);
    }
    void TearDown() override
    {
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

    // The controller as the front ends see it after their next read.
    Core::DevicePtr Reread(const std::string& slot = "1")
    {
        root_ = BuildTree();
        return Controller(slot);
    }

    Core::OperationReturn LogIn(const std::string& slot, const char* role, const std::string& password)
    {
        return Run<WriteSetEncryptionLogin>(Controller(slot), {{"ATTR_NAME_ENCRYPTION_MYROLE", role},
                                                               {"ATTR_NAME_CURRENT_PASSWORD", password}});
    }

    template <class Operation>
    std::string Filter(const std::string& slot = "1")
    {
        return UnavailableReason(Operation().pFilterImpl()->Apply(Reread(slot)));
    }

    std::size_t EncryptionSets() const
    {
        return sim_->machine().Log().Find([](const Sim::CommandRecord& r) { return r.opcode == 0x1E && r.write; }).size();
    }

    std::string Dumped(const std::string& slot) { return ControllerInDump(TreeDumpOf(kRolesMachine, state_), slot); }

    static bool Shows(const std::string& dump, const std::string& name, const std::string& value)
    {
        return dump.find(name + "=\"" + value + "\"") != std::string::npos;
    }

    std::string state_;
};

constexpr const char* kAsOfficer = "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO";
constexpr const char* kAsUser = "ATTR_VALUE_ENCRYPTION_MYROLE_USER";

TEST_F(EncryptionRolesMachine, LoginLivesTwentyMinutesAndAttemptsRunOut)
{
    sim_->machine().Log().Clear();
    ASSERT_EQ(MachineOutcome(LogIn("1", kAsOfficer, kRolesOfficer)), "ok");
    const auto verify = sim_->machine().Log().Bmic(0x1E);
    ASSERT_EQ(verify.size(), 1u);
    EXPECT_EQ(verify[0].target32, 20u);
    EXPECT_TRUE(verify[0].write);
    // A reread keeps the login this process holds.
    EXPECT_EQ(Reread()->GetValueFor(kLoginStatusName), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");

    sim_->clock().Advance(1199 * 1000);
    EXPECT_EQ(Filter<WriteSetEncryptionLogin>(), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ALREADY_LOGGED_IN");
    sim_->clock().Advance(1000);
    EXPECT_EQ(Filter<WriteSetEncryptionLogin>(), "-");
    EXPECT_EQ(Controller("1")->GetValueFor(kLoginStatusName), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT");
    EXPECT_EQ(MachineOutcome(Run<WriteSetEncryptionLogout>(Controller("1"))), "ok");
    EXPECT_FALSE(Reread()->HasAttribute(kLoginStatusName));

    // Each wrong password costs its role an attempt; a role at 0 is refused
    // without a command, and both at 0 take the login away.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(MachineOutcome(LogIn("1", kAsUser, kWrongPassword)), "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    Reread();
    const std::size_t sent = EncryptionSets();
    EXPECT_EQ(MachineOutcome(LogIn("1", kAsUser, kRolesUser)), "ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED");
    EXPECT_EQ(EncryptionSets(), sent);
    EXPECT_EQ(Filter<WriteSetEncryptionLogin>(), "-");
    for (int i = 0; i < 3; ++i)
        LogIn("1", kAsOfficer, kWrongPassword);
    EXPECT_EQ(Filter<WriteSetEncryptionLogin>(),
              "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED");

    // The lock-out runs out on the machine's clock.
    sim_->clock().Advance(60 * 1000);
    EXPECT_EQ(Filter<WriteSetEncryptionLogin>(), "-");
    EXPECT_EQ(Controller("1")->GetValueFor("ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER"), "3");

    // A spent attempt is the controller's; the login is this process's.
    LogIn("1", kAsUser, kWrongPassword);
    ASSERT_EQ(MachineOutcome(LogIn("1", kAsOfficer, kRolesOfficer)), "ok");
    const std::string dump = Dumped("1");
    ASSERT_FALSE(dump.empty());
    EXPECT_TRUE(Shows(dump, "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER", "2"));
    EXPECT_EQ(dump.find(kLoginStatusName), std::string::npos);
    EXPECT_EQ(Reread()->GetValueFor(kLoginStatusName), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
}

TEST_F(EncryptionRolesMachine, PasswordsAndDelegatedCapabilities)
{
    // The first crypto-officer password needs no login and logs in.
    EXPECT_EQ(Filter<WriteSetEncryptionPasswords>("2"), "-");
    const auto change = [this](const char* role, const char* password) {
        return MachineOutcome(Run<WriteSetEncryptionPasswords>(
            Controller("2"), {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", role}, {"ATTR_NAME_NEW_PASSWORD", password}}));
    };
    ASSERT_EQ(change("ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO", "First-Officer1!"), "ok");
    EXPECT_EQ(Reread("2")->GetValueFor(kLoginStatusName), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    EXPECT_EQ(Controller("2")->GetValueFor("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET"),
              "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE");
    // Changing one's own logs in again with it.
    ASSERT_EQ(change("ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO", "Second-Officer2!"), "ok");
    EXPECT_TRUE(Encryption(Controller("2")).IsSessionActive());
    EXPECT_EQ(Encryption(Controller("2")).GetSessionRole(), Encryption::kCryptoOfficer);

    // The crypto officer delegates the firmware lock to the user.
    ASSERT_EQ(MachineOutcome(LogIn("1", kAsOfficer, kRolesOfficer)), "ok");
    ASSERT_EQ(Filter<WriteSetEncryptionManageUser>(), "-");
    ASSERT_EQ(MachineOutcome(Run<WriteSetEncryptionManageUser>(
                  Controller("1"), {{"ATTR_NAME_ENCRYPTION_USER_CAPS_USER", "User"},
                                    {"ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_FWLOCK",
                                     "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_FWLOCK_TRUE"}})),
              "ok");
    ASSERT_EQ(MachineOutcome(Run<WriteSetEncryptionLogout>(Controller("1"))), "ok");
    ASSERT_EQ(MachineOutcome(LogIn("1", kAsUser, kRolesUser)), "ok");
    ASSERT_EQ(Filter<WriteSetEncryptionFirmwareLock>(), "-");
    EXPECT_EQ(MachineOutcome(Run<WriteSetEncryptionFirmwareLock>(
                  Controller("1"), {{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK"}})),
              "ok");
    EXPECT_EQ(Reread()->GetValueFor("ATTR_NAME_ENCRYPTION_FW_LOCKED"), "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE");

    // The role reset takes it back.
    ASSERT_EQ(MachineOutcome(Run<WriteSetEncryptionLogout>(Controller("1"))), "ok");
    ASSERT_EQ(MachineOutcome(LogIn("1", kAsOfficer, kRolesOfficer)), "ok");
    EXPECT_EQ(MachineOutcome(Run<WriteSetEncryptionResetRoles>(Reread())), "ok");
    ASSERT_EQ(MachineOutcome(Run<WriteSetEncryptionLogout>(Controller("1"))), "ok");
    ASSERT_EQ(MachineOutcome(LogIn("1", kAsUser, kRolesUser)), "ok");
    EXPECT_EQ(Filter<WriteSetEncryptionFirmwareLock>(), "ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE");

    // A restarted program has no login and takes only the new password.
    Encryption::ResetSessionsForTests();
    OpenMachine(kRolesMachine, state_);
    EXPECT_EQ(Filter<WriteSetEncryptionFirmwareLock>(), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    EXPECT_EQ(MachineOutcome(LogIn("2", kAsOfficer, "First-Officer1!")), "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    EXPECT_EQ(MachineOutcome(LogIn("2", kAsOfficer, "Second-Officer2!")), "ok");
}

TEST_F(EncryptionRolesMachine, LockedFirmwareKeepsTheControllerFlashAway)
{
    ASSERT_EQ(MachineOutcome(LogIn("1", kAsOfficer, kRolesOfficer)), "ok");
    EXPECT_EQ(Filter<WriteFlashArrayControllerFirmware>(), "-");
    const auto lock = [this](const char* action) {
        return MachineOutcome(Run<WriteSetEncryptionFirmwareLock>(Controller("1"),
                                                                  {{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", action}}));
    };
    ASSERT_EQ(lock("ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK"), "ok");
    EXPECT_EQ(Filter<WriteFlashArrayControllerFirmware>(), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED");
    ASSERT_EQ(lock("ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"), "ok");
    EXPECT_EQ(Filter<WriteFlashArrayControllerFirmware>(), "-");
}

TEST_F(EncryptionRolesMachine, FirmwareLockAndBootPasswordStatesPersist)
{
    ASSERT_EQ(MachineOutcome(LogIn("1", kAsOfficer, kRolesOfficer)), "ok");
    EXPECT_EQ(Filter<WriteSetEncryptionEnableBootPassword>(), "-");
    const auto state = [this](const char* action) {
        return MachineOutcome(Run<WriteSetEncryptionEnableBootPassword>(
            Controller("1"), {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION", action}}));
    };
    EXPECT_EQ(MachineOutcome(Run<WriteSetEncryptionFirmwareLock>(
                  Controller("1"), {{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK"}})),
              "ok");
    EXPECT_EQ(state("ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND"), "ok");
    std::string dump = Dumped("1");
    EXPECT_TRUE(Shows(dump, "ATTR_NAME_ENCRYPTION_FW_LOCKED", "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE"));
    EXPECT_TRUE(Shows(dump, "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
                      "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"));
    // While suspended: no new password, no removal, only the resume.
    EXPECT_EQ(Filter<WriteSetEncryptionBootPassword>(), "ATTR_VALUE_UNAVAILABLE_REASON_HAS_SUSPENDED_BOOT_PASSWORD");
    EXPECT_EQ(Filter<WriteSetEncryptionRemoveBootPassword>(), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");

    EXPECT_EQ(state("ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME"), "ok");
    EXPECT_EQ(MachineOutcome(Run<WriteSetEncryptionRemoveBootPassword>(Reread())), "ok");
    dump = Dumped("1");
    EXPECT_TRUE(Shows(dump, "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
                      "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_FALSE"));
    EXPECT_TRUE(Shows(dump, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_FALSE"));
    EXPECT_EQ(MachineOutcome(Run<WriteSetEncryptionBootPassword>(Controller("1"), {{"ATTR_NAME_NEW_PASSWORD", "Boot-Again-2026"}})),
              "ok");
    EXPECT_EQ(Reread()->GetValueFor("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET"),
              "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE");

    // Twenty minutes later: a time-out, nothing sent.
    sim_->clock().Advance(Encryption::kSessionTimeoutSeconds * 1000);
    const std::size_t sent = EncryptionSets();
    EXPECT_EQ(MachineOutcome(Run<WriteSetEncryptionRemoveBootPassword>(Controller("1"))),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    EXPECT_EQ(EncryptionSets(), sent);

    // A controller waiting for its boot password offers its removal only.
    ASSERT_EQ(MachineOutcome(LogIn("3", kAsOfficer, "Locked-Officer1!")), "ok");
    EXPECT_EQ(Filter<WriteSetEncryptionBootPassword>("3"), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED");
    EXPECT_EQ(Filter<WriteSetEncryptionRemoveBootPassword>("3"), "-");

    // Secrets reach neither the state nor the command log.
    const std::string files = StateFolderText(state_);
    std::string logged;
    for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
        logged.append(record.cdb.begin(), record.cdb.end());
    for (const char* secret : {kRolesOfficer, "Locked-Officer1!", "Boot-Secret-2024", "Boot-Again-2026"}) {
        EXPECT_EQ(files.find(secret), std::string::npos) << secret;
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    }
}

} // namespace
} // namespace Operations::Test
