// The sanitize helper on drives that sanitize themselves: what it decodes,
// the SATA sanitize through the drive's ATA pass-through, and drives left
// in sanitize failure mode.
#include "common/ProductData.h"
#include "devicemodel/operations/settings/Sanitize.h"
#include "devicemodel/operations/tests/MaintenanceMachine.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

namespace Operations::Test {
namespace {

constexpr const char* kInProgress = "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS";
constexpr const char* kSanitizeEraseFailed = "ATTR_VALUE_STATUS_ERASE_FAILED";
constexpr const char* kSanitizeFailed = "ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED";
constexpr const char* kRestrictedFailed = "ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED";

struct EraseStatus {
    std::string status;
    std::string eraseStatus;
    std::string pattern;
    std::uint16_t percent = 0;
};

EraseStatus ReadStatus(const Core::DevicePtr& drive)
{
    EraseStatus read;
    Sanitize(drive).GetEraseStatus(read.status, read.eraseStatus, read.pattern, read.percent);
    return read;
}

TEST(SanitizeDecoding, EraseWordPatternsAndProgress)
{
    const std::pair<std::uint16_t, const char*> patterns[] = {
        {0x0000, "ATTR_VALUE_ERASE_PATTERN_1"},
        {0x0020, "ATTR_VALUE_ERASE_PATTERN_2"},
        {0x0040, "ATTR_VALUE_ERASE_PATTERN_3"},
        {0x0060, "ATTR_VALUE_ERASE_PATTERN_4"},
        {0x00C0, "ATTR_VALUE_ERASE_PATTERN_UNMAP"},
        {0x00E0, "ATTR_VALUE_ERASE_PATTERN_2"},
        {0x0080, "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
        {0x00A8, "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE"},
        {0x0090, "ATTR_VALUE_ERASE_PATTERN_OVERWRITE"},
        {0x00B8, "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN"},
        // The method bits mean nothing under a plain pattern.
        {0x0078, "ATTR_VALUE_ERASE_PATTERN_4"},
    };
    for (const auto& [word, pattern] : patterns)
        EXPECT_EQ(ErasePatternValue(word), pattern) << std::hex << word;

    const std::pair<std::uint16_t, std::uint16_t> percents[] = {{0, 0}, {0x028F, 1}, {0x8000, 50}, {0xFFFF, 100}};
    for (const auto& [progress, percent] : percents)
        EXPECT_EQ(SanitizeProgressPercent(progress), percent) << progress;
}

class SanitizeHelper : public MaintenanceMachine {};

TEST_F(SanitizeHelper, TheDrivesCapabilityPageDecides)
{
    struct Expected {
        int drive;
        bool crypto, block, overwrite, unrestricted;
        std::uint16_t time, cryptoTime;
    };
    const Expected cases[] = {
        {9, true, false, true, true, 60, 1},  // SAS, rotating
        {7, true, true, false, true, 2, 1},   // SATA, solid state
    };
    for (const Expected& e : cases) {
        const Sanitize sanitize(Drive(e.drive));
        EXPECT_TRUE(sanitize.IsSanitizeSupported()) << e.drive;
        EXPECT_EQ(sanitize.IsCryptoScrambleSupported(), e.crypto) << e.drive;
        EXPECT_EQ(sanitize.IsBlockEraseSupported(), e.block) << e.drive;
        EXPECT_EQ(sanitize.IsOverwriteSupported(), e.overwrite) << e.drive;
        EXPECT_EQ(sanitize.IsUnrestrictedSupported(), e.unrestricted) << e.drive;
        EXPECT_EQ(sanitize.GetEstimatedTime(), e.time) << e.drive;
        EXPECT_EQ(sanitize.GetCryptoScrambleEstimatedTime(), e.cryptoTime) << e.drive;
        EXPECT_TRUE(sanitize.IsWhitelistedDrive("")) << "a drive with the page needs no list";
    }

    // With the capability mask's sanitize support off the drive is not asked.
    sim_->machine().Log().Clear();
    Schema::SetSanitizeSupportEnabled(false);
    const Sanitize off(Drive(9));
    Schema::SetSanitizeSupportEnabled(true);
    EXPECT_FALSE(off.IsSanitizeSupported());
    EXPECT_EQ(Sent("maintenance"), 0u);
}

TEST_F(SanitizeHelper, TheWhitelistDropsTheVendorPrefixOnly)
{
    // Not a physical drive: no capability page that would whitelist it.
    const Sanitize sanitize(LogicalDrive("1", 0));
    const std::string model = Common::ProductData::SanitizeWhitelist()[0];
    EXPECT_TRUE(sanitize.IsWhitelistedDrive(model));
    EXPECT_TRUE(sanitize.IsWhitelistedDrive("QS " + model + "   "));
    EXPECT_FALSE(sanitize.IsWhitelistedDrive(model + "   "));
    EXPECT_FALSE(sanitize.IsWhitelistedDrive("QS  "));
}

TEST_F(SanitizeHelper, ASataDriveSanitizesThroughItsAtaPassThrough)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Restricted block erase.
    Sanitize(Drive(7)).Erase(result, 0x0088);
    ASSERT_TRUE(result.IsSuccess());
    EXPECT_TRUE(result.HasAttribute("ATTR_NAME_ATA_RESULT_REGISTERS")) << "the pass-through operation's own result";
    // SANITIZE DEVICE with the block erase feature, as the controller
    // carries it: ATA PASS-THROUGH (16).
    const auto sent = sim_->machine().Log().Find([](const Sim::CommandRecord& r) {
        return r.cdb.size() == 16 && r.cdb[0] == 0x85 && r.cdb[14] == 0xB4 && r.cdb[4] == 0x12;
    });
    EXPECT_EQ(sent.size(), 1u);

    After(2);
    EXPECT_EQ(Drive(7)->GetValueFor("ATTR_NAME_SANITIZE_ERASE_RUNNING"), "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE");
    EXPECT_EQ(Drive(7)->GetValueFor("ATTR_NAME_STATUS"), kInProgress);
    EXPECT_EQ(Drive(7)->GetValueFor("ATTR_NAME_ERASE_PERCENT_COMPLETE"), "9");
}

TEST_F(SanitizeHelper, AResultThatArrivesFailedSendsNoScsiSanitize)
{
    const Sanitize probed(Drive(9));
    Sanitize sanitize(Drive(9));
    sim_->machine().Log().Clear();
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_SCSI_ASC", "36"));
    sanitize.Erase(result, 0x0080);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_ASC"), "36");
    EXPECT_EQ(Sent("maintenance"), 0u);
}

TEST_F(SanitizeHelper, AFailedSanitizeIsLeftOnlyWhenItWasUnrestricted)
{
    struct Case {
        int drive;
        Sim::SanitizeFailure failure;
        const char* first;   // erase status of the first read
        const char* second;  // of the read after it
    };
    const Case cases[] = {
        {4, Sim::SanitizeFailure::Unrestricted, kSanitizeFailed, ""},
        {3, Sim::SanitizeFailure::Restricted, kRestrictedFailed, kRestrictedFailed},
        {12, Sim::SanitizeFailure::Unrestricted, kSanitizeFailed, "ATTR_VALUE_ERASE_STATUS_COMPLETED"},
        {8, Sim::SanitizeFailure::Restricted, kRestrictedFailed, kRestrictedFailed},
    };
    for (const Case& c : cases) {
        sim_->machine().Change([&c](Sim::MachineDescription& m) {
            m.adapters.at(0).controller->FindDrive(static_cast<std::uint16_t>(c.drive))->details.sanitizeFailure =
                c.failure;
        });
        const EraseStatus first = ReadStatus(Drive(c.drive));
        EXPECT_EQ(first.status, kSanitizeEraseFailed) << c.drive;
        EXPECT_EQ(first.eraseStatus, c.first) << c.drive;
        EXPECT_EQ(ReadStatus(Drive(c.drive)).eraseStatus, c.second) << c.drive;
    }
}

TEST_F(SanitizeHelper, ASanitizeThatFailsLeavesTheDriveFailedForGood)
{
    // Drive 3 fails its sanitize, started restricted.
    After(5);
    EXPECT_EQ(SimDrive(3).details.sanitizeFailure, Sim::SanitizeFailure::Restricted);
    Reopen();
    EXPECT_EQ(SimDrive(3).details.sanitizeFailure, Sim::SanitizeFailure::Restricted);
    EXPECT_EQ(ReadStatus(Drive(3)).eraseStatus, kRestrictedFailed);
}

// Without the pass-through offered the SATA sanitize cannot go anywhere.
class SanitizeWithoutPassThrough : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        OpenMachine(kDriveMaintenanceMachine);
    }
};

TEST_F(SanitizeWithoutPassThrough, ASataSanitizeIsNotSupported)
{
    const Core::DevicePtr drive =
        Find(Controller("1"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER", "7");
    ASSERT_TRUE(drive);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Sanitize(drive).Erase(result, 0x0088);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_NOT_SUPPORTED");
}

} // namespace
} // namespace Operations::Test
