// Status messages of single devices and small trees built in code: the set
// and its rows, the walk (labels, recursion, registration) and the rules
// that a device's own attributes cannot state alone.
#include "app/webui/DeviceStatusMessages.h"
#include "app/startup/tests/StatusTestDevice.h"
#include "app/webui/OPLState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace WebUiTest {
namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;
using RuleDevice = Common::shared_ptr<StartupTest::StatusTestDevice>;
using Texts = std::vector<std::string>;
using VWDOPL_PRIVATE::GenerateDeviceStatusMessages;
using VWDOPL_PRIVATE::StatusMessageSet;

// Runs GenerateDeviceStatusMessages over devices built attribute by attribute and compares the
// raised messages as text. MakeRuleDevice builds a device, AttachInTree gives it relatives where a
// rule or the walk needs them, and Generate collects the messages in a new set, which Messages
// flattens into lines. The label passed in steers the call as much as the device does: one ending
// in ":EM" runs the encryption manager's rules, and one ending in ":CC" raises nothing. A
// recursive walk also records children in the global device manager, so the fixture resets that
// state around its tests.
const char* const kRuleController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char* const kRuleArray = "ATTR_VALUE_TYPE_ARRAY";
const char* const kRuleLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char* const kRulePhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char* const kDeleteLogicalDrive = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";

// Siblings need numbers of their own: a device keeps one child per unique id,
// which it builds from the parent's and its number.
RuleDevice MakeRuleDevice(const char* type, const Attributes& attributes = {}, std::uint16_t number = 0)
{
    RuleDevice device(new StartupTest::StatusTestDevice(number));
    // The type is what selects the group of rules, so it is set on each device. The attributes
    // follow it and would replace it if they named ATTR_NAME_TYPE.
    device->Set("ATTR_NAME_TYPE", type);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

// "key level id label" of each message, in the order raised. Without a
// master device every controller counts as locked; that message is left out
// unless asked for.
Texts Messages(const StatusMessageSet& set, bool withLock = false)
{
    Texts texts;
    for (const auto& entry : set.messages) {
        const _StatusMessage& message = entry.second;
        // The lock message is recognised by its id alone. A test that expects it has to pass
        // withLock, or the line is dropped before the comparison.
        if (message.messageId == 853 && !withLock)
            continue;
        // A battery failure on AC:1 reads "STR_MSG_BATTERY_FAILED 1 263 AC:1". Arguments that the
        // key carries after a "|" stay part of the key.
        texts.push_back(message.key + " " + std::to_string(message.level) + " " + std::to_string(message.messageId) +
                        " " + message.deviceId);
    }
    return texts;
}

// The walk labels a child with this id and records it in the device manager under the same id, so
// tests use it both for expected texts and for lookups.
std::string IdOf(const Core::DevicePtr& device)
{
    return device->GetValueFor("ATTR_NAME_UNIQUE_ID");
}

Texts Generate(const std::string& label, const Core::DevicePtr& device, bool recurse = false, bool withLock = false)
{
    // The set is new for each call, so messages do not add up between calls. The device manager is
    // global, though, and children recorded by one recursive call are still there for the next.
    StatusMessageSet set;
    GenerateDeviceStatusMessages(label, device, set, recurse);
    return Messages(set, withLock);
}

// The reset before a test leaves no master device and no recorded devices, which the lock rule and
// the lookups depend on. The reset afterwards keeps the devices a walk recorded from reaching
// other tests in the same process.
class DeviceStatusMessages : public testing::Test {
protected:
    void SetUp() override { VWDOPL_PRIVATE::ResetOPLStateForTests(); }
    void TearDown() override { VWDOPL_PRIVATE::ResetOPLStateForTests(); }
};

TEST(StatusMessageSet, TallyAndRowsByLevel)
{
    StatusMessageSet set;
    // Level 0 is also a real message level, so a maxLevel of 0 does not tell an empty set from one
    // that holds only level 0 messages.
    EXPECT_EQ(set.maxLevel, 0);
    VWDCOMMON::StatusRows rows = set.StatusMessagesToRows();
    // The rows have one list for each of the levels 0 to 3 even when nothing was raised, so a
    // reader can index them by level. The ASSERT comes first because the checks further down rely
    // on that.
    ASSERT_EQ(rows.Size(), 4u);
    for (const auto& level : rows)
        EXPECT_TRUE(level.second.IsEmpty());

    // Warning, fatal, warning: the warnings keep their order in their level.
    VWDOPL_PRIVATE::TallyStatusLevels(set, _StatusMessage("AC:1", "STR_MSG_BATTERY_FAILED", 1, 263));
    VWDOPL_PRIVATE::TallyStatusLevels(set, _StatusMessage("AC:1", "STR_MSG_UNSUPPORTED_ZMR_MODE", 3, 283));
    VWDOPL_PRIVATE::TallyStatusLevels(
        set, _StatusMessage("AC:1,PD:2", "STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE|M 1", 1, 284));
    // The last message tallied had level 1, so the maximum keeps the highest level seen, not the
    // latest one.
    EXPECT_EQ(set.maxLevel, 3);
    std::vector<unsigned long long> counts;
    for (const auto& count : set.levelCounts)
        counts.push_back(count.second);
    // Levels 1, 3 and 1 were tallied, which gives two at level 1 and one at level 3. Levels
    // without a message still have an entry, with a count of 0.
    EXPECT_EQ(counts, (std::vector<unsigned long long>{0, 2, 0, 1}));

    rows = set.StatusMessagesToRows();
    ASSERT_EQ(rows.Size(), 4u);
    EXPECT_TRUE(rows[0].IsEmpty());
    ASSERT_EQ(rows[1].Size(), 2u);
    EXPECT_EQ(rows[1][0].first, 263);
    // The row text is the key, the marker "|LABEL|" and the device's label.
    EXPECT_EQ(rows[1][0].second, "STR_MSG_BATTERY_FAILED|LABEL|AC:1");
    // A key with an argument of its own keeps it in front of the marker, so "|M 1" comes before
    // "|LABEL|".
    EXPECT_EQ(rows[1][1].second, "STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE|M 1|LABEL|AC:1,PD:2");
    EXPECT_TRUE(rows[2].IsEmpty());
    ASSERT_EQ(rows[3].Size(), 1u);
    EXPECT_EQ(rows[3][0].second, "STR_MSG_UNSUPPORTED_ZMR_MODE|LABEL|AC:1");
}

// One device and the messages it should raise. The expected texts leave out the label, which the
// loop appends. The default "d1" ends in neither special suffix, so the rules of the device's own
// type run.
struct Case {
    const char* name;
    const char* type;
    Attributes attributes;
    Texts expected; // "key level id", each labelled with the label
    const char* label = "d1";
};

// One device, its own rules only.
TEST_F(DeviceStatusMessages, SingleDeviceCases)
{
    // The drive type changes the level of the erase message: an unassigned drive raises it at
    // level 0, a data drive at level 1.
    const char* const unassigned = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";
    // Attribute values are matched as text, so a drive count of "00" is not the "0" that brings
    // the message about missing drives. Messages are not merged: an erasing drive whose erase
    // status is completed raises the same line twice. The lockup code is read as decimal and shown
    // in hexadecimal, 6699 = 1 * 4096 + 10 * 256 + 2 * 16 + 11, hence 1A2Bh, while code 0 gives
    // the same message as no code. The label "EM" lacks the colon of the suffix and is treated as
    // an ordinary label.
    const Case cases[] = {
        {"dirty cache hides the cache problem",
         kRuleController,
         {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
          {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_FELDSPAR_CACHE"}},
         {"STR_MSG_CACHE_DISABLED_DIRTY_FELDSPAR_CACHE 2 305"}},
        {"cache problem brings the diagnostics advice",
         kRuleController,
         {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"},
          {"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KDX"}},
         {"STR_MSG_CONTROLLER_CACHE_STATUS_PROBLEM 3 351", "STR_MSG_CACHE_ERROR_DETECTED_RUN_KDX 3 857"}},
        {"drive count 00 is not zero", kRuleController, {{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "00"}}, {}},
        {"cache not configured, no count, no drives",
         kRuleController,
         {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"},
          {"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0"}},
         {"STR_ERR_NO_DRIVES 1 267"}},
        {"cache not configured in HBA mode",
         kRuleController,
         {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         {"STR_WARNING_CONTROLLER_MODE_HBA 0 834"}},
        {"communication error",
         kRuleController,
         {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"}},
         {"STR_MSG_CONTROLLER_COMMUNICATION_ERROR 3 290"}},
        {"HBA mode, flag true",
         kRuleController,
         {{"ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         {"STR_WARNING_CONTROLLER_MODE_HBA 0 835"}},
        {"HBA mode, no flag",
         kRuleController,
         {{"ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
         {"STR_WARNING_CONTROLLER_MODE_HBA 0 835"}},
        {"HBA mode switched off, plain adapter",
         kRuleController,
         {{"ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}},
         {"STR_WARNING_HBA_MODE_DISABLE 1 838"}},
        {"HBA mode switched off, HBA adapter",
         kRuleController,
         {{"ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"}},
         {"STR_WARNING_HBA_MODE_DISABLE_RAID 1 838"}},
        {"array mode, flag true, plain adapter",
         kRuleController,
         {{"ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         {"STR_WARNING_HBA_MODE_ENABLE 1 837"}},
        {"array mode, flag true, HBA adapter",
         kRuleController,
         {{"ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"}},
         {"STR_WARNING_HBA_RAID_MODE_ENABLE 1 837"}},
        {"array mode, flag false",
         kRuleController,
         {{"ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}},
         {}},
        {"no switch support, flag true, any mode",
         kRuleController,
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         {"STR_WARNING_CONTROLLER_MODE_HBA 0 834"}},
        {"rekeys in order",
         kRuleController,
         {{"ATTR_NAME_ENCRYPTION_DATA_REKEY_IN_PROGRESS", "ATTR_VALUE_ENCRYPTION_DATA_REKEY_IN_PROGRESS_TRUE"},
          {"ATTR_NAME_ENCRYPTION_KEY_REKEY_IN_PROGRESS", "ATTR_VALUE_ENCRYPTION_KEY_REKEY_IN_PROGRESS_TRUE"},
          {"ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS", "ATTR_VALUE_ENCRYPTION_IKEY_REKEY_IN_PROGRESS_TRUE"}},
         {"STR_MSG_ENCRYPTION_DATA_REKEY_IN_PROGRESS 0 906", "STR_MSG_ENCRYPTION_KEY_REKEY_IN_PROGRESS 0 907",
          "STR_MSG_ENCRYPTION_IKEY_REKEY_IN_PROGRESS 0 908"},
         "AC:1:EM"},
        {"locked volumes without boot password, no encrypted volume",
         kRuleController,
         {{"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "0"},
          {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
           "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"}},
         {},
         "AC:1:EM"},
        {"locked volumes without boot password, three encrypted",
         kRuleController,
         {{"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "3"},
          {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
           "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"}},
         {"STR_MSG_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE 1 912"},
         "AC:1:EM"},
        {"failed drive and unaligned volumes",
         kRuleArray,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE"},
          {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}},
         {"STR_MSG_ARRAY_HAS_FAILED_PHYSICAL_DRIVE 2 298", "STR_MSG_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES 1 855"}},
        {"backup orphan",
         kRuleArray,
         {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"}},
         {"STR_MSG_ARRAY_IS_SPLIT_MIRROR_BACKUP_ORPHAN 1 805"}},
        {"split-mirror half without a logical drive",
         kRuleArray,
         {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"}},
         {}},
        {"rapid parity initialisation queued",
         kRuleLogicalDrive,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"},
          {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"}},
         {"STR_MSG_LD_PARITY_RPI_QUEUED 1 810"}},
        {"expanding while rekeying",
         kRuleLogicalDrive,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE"}},
         {"STR_MSG_ENCRYPTED_LDRIVE_REKEY_RUNNING 0 944", "STR_MSG_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING 0 930"}},
        {"expanding",
         kRuleLogicalDrive,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}},
         {"STR_MSG_LDRIVE_EXPANDING 0 777"}},
        {"erasing and hidden",
         kRuleLogicalDrive,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
          {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}},
         {"STR_MSG_LDRIVE_ERASING 2 326"}},
        {"encryption off",
         kRuleLogicalDrive,
         {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF"}},
         {"STR_MSG_DRIVE_ENCRYPTION_OFF 0 933"}},
        {"4 KiB native",
         "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         {"STR_MSG_4KN_DRIVE_NOT_CONFIGURABLE 0 355", "STR_MSG_PDRIVE_FAILED 2 274"}},
        {"unassigned drive erasing",
         kRulePhysicalDrive,
         {{"ATTR_NAME_DRIVE_TYPE", unassigned}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}},
         {"STR_MSG_PDRIVE_ERASING 0 327"}},
        {"array member erasing",
         kRulePhysicalDrive,
         {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}},
         {"STR_MSG_PDRIVE_ERASING 1 327"}},
        {"erasing with completed erase status",
         kRulePhysicalDrive,
         {{"ATTR_NAME_DRIVE_TYPE", unassigned},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
          {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"}},
         {"STR_MSG_PDRIVE_ERASING 0 327", "STR_MSG_PDRIVE_ERASING 0 327"}},
        {"sanitize hides the erase",
         kRulePhysicalDrive,
         {{"ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}},
         {"STR_MSG_PDRIVE_SANITIZING 0 354"}},
        {"firmware update with model",
         kRulePhysicalDrive,
         {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
          {"ATTR_NAME_DRIVE_MODEL", "OR <M>|2"}},
         {"STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE|OR <M>|2 1 284"}},
        {"firmware update without model",
         kRulePhysicalDrive,
         {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}},
         {"STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE_NO_MODEL 1 284"}},
        {"NVMe over temperature",
         "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
         {{"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
           "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE"}},
         {"STR_MSG_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE 1 356"}},
        {"tape in OBDR mode",
         "ATTR_VALUE_TYPE_TAPE_DRIVE",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK_OBDR_MODE"}},
         {"STR_MSG_PREDICITIVE_FAILURE 0 344"}},
        {"lockup code",
         "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER",
         {{"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "6699"}},
         {"STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|1A2Bh 3 851"}},
        {"lockup code 0",
         "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER",
         {{"ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", "0"}},
         {"STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE 3 851"}},
        {"no lockup code",
         "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER",
         {},
         {"STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE 3 851"}},
        {"a label shorter than a suffix runs normally",
         "ATTR_VALUE_TYPE_TAPE_DRIVE",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK_OBDR_MODE"}},
         {"STR_MSG_PREDICITIVE_FAILURE 0 344"},
         "EM"},
        {"a kind without rules", "ATTR_VALUE_TYPE_EXPANDER", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the default label, "STR_MSG_LDRIVE_EXPANDING 0 777" becomes
        // "STR_MSG_LDRIVE_EXPANDING 0 777 d1".
        Texts expected;
        for (const std::string& text : c.expected)
            expected.push_back(text + " " + c.label);
        // Whole lists are compared, so an extra message or a changed order fails as well as a
        // missing one. The device stands alone, which is why the split-mirror half, having no
        // logical drive, is expected to raise nothing.
        EXPECT_EQ(Generate(c.label, MakeRuleDevice(c.type, c.attributes)), expected);
    }
}

// Without a master device, or while another process holds its lock (see the
// machine test), every controller examined says it is locked.
TEST_F(DeviceStatusMessages, WithoutAMasterDeviceEveryControllerIsLocked)
{
    // The type is the only attribute set here, so the lock message is the only one the
    // controller's rules can bring.
    EXPECT_EQ(Generate("AC:1", MakeRuleDevice(kRuleController), false, true),
              Texts{"STR_MSG_CONTROLLER_IS_LOCKED 0 853 AC:1"});
    // The encryption manager shares the controller's device but not its rules, so the lock is
    // reported once, under the controller's label.
    EXPECT_EQ(Generate("AC:1:EM", MakeRuleDevice(kRuleController), false, true), Texts{});
}

// A controller with an array and a logical drive below it, each raising one
// message.
struct SmallTree {
    // The devices take the numbers 1, 2 and 3 and one failing or recovering state each, at levels
    // 1, 2 and 1, so a message in the result points to a single device.
    explicit SmallTree(bool encryption)
        : controller(
              MakeRuleDevice(kRuleController, {{"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"}}, 1)),
          array(MakeRuleDevice(kRuleArray, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}}, 2)),
          drive(MakeRuleDevice(kRuleLogicalDrive, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}}, 3))
    {
        // Support makes the walk visit the encryption manager, and the busy state gives it
        // something to raise. Without the second, a visit would leave no trace in the messages.
        if (encryption) {
            controller->Set("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE");
            controller->Set("ATTR_NAME_ENCRYPTION_BUSY", "ATTR_VALUE_ENCRYPTION_BUSY_TRUE");
        }
        // Unique ids are built from the parent's, so tests read them with IdOf only after this
        // constructor has linked the tree.
        holder = StartupTest::AttachInTree(controller, array);
        array->AddChild(drive);
    }
    RuleDevice controller;
    RuleDevice array;
    RuleDevice drive;
    // Kept as a member so that the device AttachInTree returns lives as long as the tree is in
    // use. Being declared last, it is released first.
    Core::DevicePtr holder;
};

TEST_F(DeviceStatusMessages, WalkOrderLabelsAndRegistration)
{
    const VWDOPL_PRIVATE::_OPLDeviceManager& manager = VWDOPL_PRIVATE::GetOPLState().deviceManager;
    SmallTree encrypting(true);
    // Both ids are taken from the linked tree, and the check below makes sure they differ;
    // otherwise one lookup could answer for both devices.
    const std::string arrayId = IdOf(encrypting.array);
    const std::string driveId = IdOf(encrypting.drive);
    ASSERT_NE(arrayId, driveId);
    // Without recursion the controller's own rules run and nothing else: neither the encryption
    // manager nor a child is visited, although both have something to raise.
    EXPECT_EQ(Generate("AC:1", encrypting.controller), Texts{"STR_MSG_BATTERY_FAILED 1 263 AC:1"});
    // This has to come before the recursive call, which records the array in the same device
    // manager.
    EXPECT_FALSE(manager.GetDevice(arrayId));

    // Pre-order: the controller, its encryption manager, then each subtree.
    EXPECT_EQ(Generate("AC:1", encrypting.controller, true),
              (Texts{"STR_MSG_BATTERY_FAILED 1 263 AC:1", "STR_MSG_ENCRYPTION_BUSY_TRUE 1 909 AC:1:EM",
                     "STR_MSG_ARRAY_FAILED 2 299 " + arrayId, "STR_MSG_LDRIVE_RECOVERING 1 778 " + driveId}));
    // Comparing addresses shows that the manager holds the very device of the tree, not a copy of
    // it.
    EXPECT_EQ(manager.GetDevice(arrayId).get(), encrypting.array.get());
    EXPECT_EQ(manager.GetDevice(driveId).get(), encrypting.drive.get());

    // The encryption manager alone, whatever the recurse flag says.
    EXPECT_EQ(Generate("AC:1:EM", encrypting.controller, true), Texts{"STR_MSG_ENCRYPTION_BUSY_TRUE 1 909 AC:1:EM"});

    // The plain tree raises the battery, array and logical drive messages. The encrypting one had
    // a fourth, from the encryption manager.
    SmallTree plain(false);
    EXPECT_EQ(Generate("AC:1", plain.controller, true).size(), 3u);
}

TEST_F(DeviceStatusMessages, CacheViewLabelRaisesAndVisitsNothing)
{
    SmallTree tree(true);
    // The lock message is let through here, so the empty result also covers the controller's lock
    // rule. The tree has a message ready on each device, and recursion is requested, yet none is
    // raised.
    EXPECT_EQ(Generate("AC:1:CC", tree.controller, true, true), Texts{});
    // The array was not recorded either, so the walk stopped before the children and did not
    // merely keep quiet about them.
    EXPECT_FALSE(VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(IdOf(tree.array)));
}

TEST_F(DeviceStatusMessages, KindWithoutRulesStillVisitsItsChildren)
{
    RuleDevice expander = MakeRuleDevice("ATTR_VALUE_TYPE_EXPANDER", {}, 1);
    RuleDevice enclosure = MakeRuleDevice("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                          {{"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_FAILURE"}}, 2);
    const Core::DevicePtr holder = StartupTest::AttachInTree(expander, enclosure);
    const std::string enclosureId = IdOf(enclosure);
    // The expander is passed under its own id, but the message carries the enclosure's, because
    // the walk labels a child by the child's unique id.
    EXPECT_EQ(Generate(IdOf(expander), expander, true), Texts{"STR_MSG_FAN_FAILURE 2 332 " + enclosureId});
    EXPECT_TRUE(VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(enclosureId));

    // The same device reached twice raises twice.
    StatusMessageSet set;
    // Both calls share one set. The first reaches the enclosure directly and the second reaches it
    // as the expander's child, so the fan failure is counted twice at level 2.
    GenerateDeviceStatusMessages(enclosureId, enclosure, set, false);
    GenerateDeviceStatusMessages(IdOf(expander), expander, set, true);
    EXPECT_EQ(set.levelCounts[2], 2u);
}

// The advice to configure the cache counts data volumes against those on
// the I/O bypass accelerator.
TEST_F(DeviceStatusMessages, CacheNotConfiguredUnlessEveryVolumeBypasses)
{
    // With 0 of 3 volumes bypassing the cache the advice is raised; with 3 of 3 it is not. A mixed
    // controller is not covered.
    for (const int bypassing : {0, 3}) {
        SCOPED_TRACE(bypassing);
        // The count of 3 is an attribute, not derived from the tree, so it has to agree with the
        // number of drives the loop below attaches.
        RuleDevice controller =
            MakeRuleDevice(kRuleController, {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"},
                                             {"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "3"}});
        RuleDevice array = MakeRuleDevice(kRuleArray);
        const Core::DevicePtr holder = StartupTest::AttachInTree(controller, array);
        for (std::uint16_t n = 0; n < 3; ++n) {
            RuleDevice drive = MakeRuleDevice(
                kRuleLogicalDrive, {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"}}, n);
            // The counter is also the drive's number, so 0 marks no drive and 3 marks drives 0, 1
            // and 2.
            if (n < bypassing)
                drive->Set("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS");
            array->AddChild(drive);
        }
        const Texts expected = bypassing == 3 ? Texts{} : Texts{"STR_MSG_CACHE_NOT_CONFIGURED 1 347 c"};
        // Recursion is off, so the rule itself looks below the controller for the volumes. The
        // drives sit under the array, not directly under the controller.
        EXPECT_EQ(Generate("c", controller), expected);
    }
}

TEST_F(DeviceStatusMessages, PortModeChangedOnceForAMixedModeController)
{
    // The empty string stands for a controller without a mode attribute, which is different from
    // one whose mode is unknown.
    for (const char* mode : {"ATTR_VALUE_CONTROLLER_MODE_MIXED", "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN", ""}) {
        SCOPED_TRACE(mode);
        RuleDevice controller = MakeRuleDevice(
            kRuleController, {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}});
        if (*mode != '\0')
            controller->Set("ATTR_NAME_CONTROLLER_MODE", mode);
        // This port has not changed mode and takes number 0, so the rule has to look past the
        // first port to find the changed ones.
        RuleDevice first = MakeRuleDevice("ATTR_VALUE_TYPE_PORT");
        const Core::DevicePtr holder = StartupTest::AttachInTree(controller, first);
        // Two changed ports, numbered 1 and 2 beside port 0, show that the message is raised once
        // per controller and not once per port.
        for (std::uint16_t n = 1; n <= 2; ++n)
            controller->AddChild(MakeRuleDevice(
                "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}}, n));
        const Texts expected = std::string(mode) == "ATTR_VALUE_CONTROLLER_MODE_MIXED"
                                   ? Texts{"STR_CONTROLLER_PORT_MODE_CHANGED 1 962 c"}
                                   : Texts{};
        // The message carries the controller's label, and it appears without recursion, so the
        // ports are read by the controller's own rule.
        EXPECT_EQ(Generate("c", controller), expected);
    }
}

TEST_F(DeviceStatusMessages, CacheVolumeByTheReasonItsDeleteIsWithheld)
{
    // How the delete operation is presented on a cache volume, and what follows. An offered delete
    // raises nothing, whatever the reason says.
    struct Withheld {
        bool offered;
        const char* reason; // null: no status entry
        Texts expected;
    };
    // Two reasons have messages of their own. Another reason, such as busy, falls back to the
    // message that the cache is not last, and so does a drive with no entry for the operation at
    // all.
    const Withheld cases[] = {
        {true, nullptr, {}},
        {false, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK", {"STR_LDRIVE_CACHE_IS_WRITEBACK 0 946 l"}},
        {false,
         "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING",
         {"STR_LDRIVE_HAS_UNSUPPORTED_SSD_CACHING 0 959 l"}},
        {false, "ATTR_VALUE_UNAVAILABLE_REASON_BUSY", {"STR_MSG_ORRIN_CACHE_NOT_LAST 0 811 l"}},
        {false, nullptr, {"STR_MSG_ORRIN_CACHE_NOT_LAST 0 811 l"}},
    };
    for (const Withheld& c : cases) {
        SCOPED_TRACE(c.reason != nullptr ? c.reason : "none");
        // The volume is hidden as well, but the expected lists show that this adds no message of
        // its own.
        RuleDevice drive =
            MakeRuleDevice(kRuleLogicalDrive, {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
                                               {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}});
        // There are three outcomes: offered, withheld with a reason, or neither call made. The
        // last is the case in which the rule finds no entry for the operation.
        if (c.offered)
            drive->OfferOperation(kDeleteLogicalDrive);
        else if (c.reason != nullptr)
            drive->WithholdOperation(kDeleteLogicalDrive, c.reason);
        EXPECT_EQ(Generate("l", drive), c.expected);
    }
}

TEST_F(DeviceStatusMessages, DataOffsetAgainstTheArrayAlignment)
{
    struct Alignment {
        const char* bytes;
        const char* offset;
        bool raised;
    };
    // An offset of 2048 passes for an alignment of 1048576 bytes although 2048 is no multiple of
    // it, so the two are in different units and the offset counts something larger than a byte.
    // 2047 is one unit short and raises the message. With alignments of 256 and 0 the offset 7
    // raises nothing, so a small or zero alignment must not lead to a message or a division by
    // zero.
    const Alignment cases[] = {
        {"1048576", "2048", false}, {"1048576", "2047", true}, {"256", "7", false}, {"0", "7", false}};
    for (const Alignment& c : cases) {
        SCOPED_TRACE(std::string(c.bytes) + " " + c.offset);
        RuleDevice array = MakeRuleDevice(kRuleArray, {{"ATTR_NAME_ALIGNMENT_SIZE", c.bytes}});
        RuleDevice drive = MakeRuleDevice(kRuleLogicalDrive, {{"ATTR_NAME_DATA_OFFSET", c.offset}});
        // The alignment belongs to the array and the offset to the drive, so the rule needs the
        // drive's parent, and parents are found only inside a tree.
        const Core::DevicePtr holder = StartupTest::AttachInTree(array, drive);
        EXPECT_EQ(Generate("l", drive), c.raised ? Texts{"STR_LDRIVE_IS_NOT_ALIGNED 1 854 l"} : Texts{});
    }
}

TEST_F(DeviceStatusMessages, SplitMirrorHalfWithoutAPartnerInReach)
{
    // No master device to search: the plain role.
    RuleDevice array =
        MakeRuleDevice(kRuleArray, {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"}});
    // The single-device case had no logical drive and raised nothing. Here the drive names another
    // signature, so the rule gets as far as looking for the partner and, without one, reports the
    // plain backup role at level 0.
    RuleDevice drive = MakeRuleDevice(kRuleLogicalDrive, {{"ATTR_NAME_SIGNATURE_OTHER", "1234"}});
    const Core::DevicePtr holder = StartupTest::AttachInTree(array, drive);
    EXPECT_EQ(Generate("a", array), Texts{"STR_MSG_ARRAY_IS_SPLIT_MIRROR_BACKUP 0 804 a"});
}

} // namespace
} // namespace WebUiTest
