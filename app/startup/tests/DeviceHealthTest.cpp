// The status procedures that a plain row cannot state, the dispatch by
// identifier and type, and the health triple.
#include "app/startup/DeviceHealth.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace StartupTest {
namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;
using Device = Common::shared_ptr<StatusTestDevice>;

// `type` may be nullptr for a device without a type. Tests go on calling Set on the result, and a
// later value for the same name replaces the earlier one.
Device Make(const char* type, const Attributes& attributes)
{
    Device device = MakeDevice(type);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

// (id, key) of each message, in order.
std::vector<std::pair<int, std::string>> Messages(const Core::DevicePtr& device, const std::string& id = "d1")
{
    // Each call runs the rules into a new set, so a test can change a device and ask again without
    // seeing old messages. Every message must carry the identifier exactly as passed in, including
    // a suffix such as ":EM".
    VWDCOMMON::StatusMessageSet set;
    VWDCOMMON::BuildDeviceStatusMessages(id, device, set);
    std::vector<std::pair<int, std::string>> found;
    for (const auto& entry : set.messages) {
        EXPECT_EQ(entry.second.deviceId, id);
        found.emplace_back(entry.second.messageId, entry.second.key);
    }
    return found;
}

// Drops the keys but keeps order and repeats, so comparing with a list also checks the order in
// which the rules ran and that nothing extra was raised.
std::vector<int> Ids(const Core::DevicePtr& device, const std::string& id = "d1")
{
    std::vector<int> ids;
    for (const auto& message : Messages(device, id))
        ids.push_back(message.first);
    return ids;
}

const char* const controller = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char* const logicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char* const physicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

TEST(ControllerStatus, CacheProblemAndRunKdxGoTogether)
{
    // The controller state alone does not settle the message; the cache state set next to it
    // selects which ids appear.
    const Attributes problem = {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}};
    Device both = Make(controller, problem);
    both->Set("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KDX");
    EXPECT_EQ(Ids(both), (std::vector<int>{351, 857}));

    Device dirty = Make(controller, problem);
    // The same controller state with this cache state gives the single id 305 in place of the pair
    // 351 and 857.
    dirty->Set("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_FELDSPAR_CACHE");
    EXPECT_EQ(Ids(dirty), (std::vector<int>{305}));

    // The cache state that completes the pair above raises nothing without the controller's cache
    // problem.
    Device kdxOnly = Make(controller, {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KDX"}});
    EXPECT_TRUE(Ids(kdxOnly).empty());
}

TEST(ControllerStatus, CacheArrayCountIsParsedLeniently)
{
    // The count is read like a number at the start of the text: leading blanks are skipped and
    // trailing letters ignored, so " 2x" counts as 2. "x" has no number and acts as zero, which
    // raises nothing.
    for (const auto& [text, raised] :
         std::vector<std::pair<const char*, bool>>{{"0", false}, {"3", true}, {" 2x", true}, {"x", false}}) {
        Device device = Make(controller, {{"ATTR_NAME_CACHE_ARRAY_COUNT", text}});
        // The comparison with the list gives a bool that must equal `raised`, so one line covers
        // both the rows with the message and those without.
        EXPECT_EQ(Ids(device) == std::vector<int>{813}, raised) << text;
    }
    EXPECT_TRUE(Ids(Make(controller, {})).empty());
}

// `number` goes to the device's constructor, so two drives under one controller need different
// ones. The drive is returned because it is shared with the controller: changing it afterwards
// changes what the controller's rules see.
Device AddDataDrive(const Device& controllerDevice, std::uint16_t number, const char* accelerator)
{
    Device drive(new StatusTestDevice(number));
    drive->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    drive->Set("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
    drive->Set("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", accelerator);
    controllerDevice->AddChild(drive);
    return drive;
}

TEST(ControllerStatus, CacheNotConfigured)
{
    const Attributes notConfigured = {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"}};
    // Looks for id 347 among all messages instead of comparing the whole list, so other messages
    // on these controllers do not affect the result.
    auto raised = [](const Device& device) {
        for (int id : Ids(device))
            if (id == 347)
                return true;
        return false;
    };
    // Drives attached and no data-drive count: reported.
    EXPECT_TRUE(raised(Make(controller, notConfigured)));
    // A drive count of "0" silences the message, whereas a missing count, as in the check above,
    // is taken as drives being attached.
    Device noDrives = Make(controller, notConfigured);
    noDrives->Set("ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0");
    EXPECT_FALSE(raised(noDrives));

    // HBA mode, by mode or, without a mode, by the enabled flag.
    Device hbaMode = Make(controller, notConfigured);
    hbaMode->Set("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    EXPECT_FALSE(raised(hbaMode));
    Device hbaEnabled = Make(controller, notConfigured);
    hbaEnabled->Set("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
    EXPECT_FALSE(raised(hbaEnabled));
    // The enabled flag is still TRUE here. Once a mode is present it decides alone, so the message
    // comes back.
    hbaEnabled->Set("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY");
    EXPECT_TRUE(raised(hbaEnabled));

    Device noDataDrives = Make(controller, notConfigured);
    // As with the physical drives, only an explicit "0" silences the message; a missing count does
    // not.
    noDataDrives->Set("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "0");
    EXPECT_FALSE(raised(noDataDrives));

    Device twoDrives = Make(controller, notConfigured);
    // With a count above zero the rule looks at the child drives themselves. The message is
    // dropped only when each of them bypasses the cache.
    twoDrives->Set("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2");
    AddDataDrive(twoDrives, 0, "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS");
    Device second = AddDataDrive(twoDrives, 1, "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS");
    EXPECT_FALSE(raised(twoDrives)) << "all drives bypass the cache";
    // Changes the second drive in place under the same controller; one drive using the controller
    // cache is enough to bring the message back.
    second->Set("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE");
    EXPECT_TRUE(raised(twoDrives)) << "one drive does not";
}

TEST(ControllerStatus, ControllerModeChange)
{
    // One combination of mode and enabled flag. `hbaAdapter` sets the adapter type, which changes
    // the key of a message but not its id.
    struct Case {
        const char* mode; // nullptr: absent
        const char* enabled;
        bool hbaAdapter;
        std::vector<std::pair<int, std::string>> expected;
    };
    // A message appears when mode and flag disagree: HBA mode with the flag FALSE gives 838,
    // ORRINARRAY mode with the flag TRUE gives 837. ORRINARRAY with FALSE agrees and gives none.
    // If only one is known, HBA mode alone gives 835 and the flag alone gives 834, both with the
    // same key.
    const std::vector<Case> cases = {
        {"ATTR_VALUE_CONTROLLER_MODE_HBA", nullptr, false, {{835, "STR_WARNING_CONTROLLER_MODE_HBA"}}},
        {"ATTR_VALUE_CONTROLLER_MODE_HBA",
         "ATTR_VALUE_HBA_MODE_ENABLED_FALSE",
         true,
         {{838, "STR_WARNING_HBA_MODE_DISABLE_RAID"}}},
        {"ATTR_VALUE_CONTROLLER_MODE_HBA",
         "ATTR_VALUE_HBA_MODE_ENABLED_FALSE",
         false,
         {{838, "STR_WARNING_HBA_MODE_DISABLE"}}},
        {"ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY",
         "ATTR_VALUE_HBA_MODE_ENABLED_TRUE",
         true,
         {{837, "STR_WARNING_HBA_RAID_MODE_ENABLE"}}},
        {"ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY",
         "ATTR_VALUE_HBA_MODE_ENABLED_TRUE",
         false,
         {{837, "STR_WARNING_HBA_MODE_ENABLE"}}},
        {"ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE", false, {}},
        {nullptr, "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", false, {{834, "STR_WARNING_CONTROLLER_MODE_HBA"}}},
        {nullptr, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        // The attributes are set only when the row names them, because an absent attribute and a
        // present one lead to different rules.
        Device device = Make(controller, {});
        if (c.mode != nullptr)
            device->Set("ATTR_NAME_CONTROLLER_MODE", c.mode);
        if (c.enabled != nullptr)
            device->Set("ATTR_NAME_HBA_MODE_ENABLED", c.enabled);
        if (c.hbaAdapter)
            device->Set("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
        EXPECT_EQ(Messages(device), c.expected)
            << (c.mode ? c.mode : "no mode") << " " << (c.enabled ? c.enabled : "-") << " " << c.hbaAdapter;
    }
}

TEST(ControllerStatus, EncryptionAndCacheViews)
{
    // The end of the identifier selects the rules. For the same device "c1" runs the controller
    // rules and reports the battery (263), "c1:EM" reports only encryption (909), and "c1:CC"
    // reports nothing.
    Device device = Make(controller, {{"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"},
                                      {"ATTR_NAME_ENCRYPTION_BUSY", "ATTR_VALUE_ENCRYPTION_BUSY_TRUE"}});
    EXPECT_EQ(Ids(device, "c1"), (std::vector<int>{263}));
    EXPECT_EQ(Ids(device, "c1:EM"), (std::vector<int>{909}));
    EXPECT_TRUE(Ids(device, "c1:CC").empty());
    // The encryption view ignores the device type.
    EXPECT_EQ(Ids(Make(nullptr, {{"ATTR_NAME_ENCRYPTION_BUSY", "ATTR_VALUE_ENCRYPTION_BUSY_TRUE"}}), "x:EM"),
              (std::vector<int>{909}));

    // Locked volumes count only when encrypted data drives exist. The three checks below step
    // through a missing count, "0" and "2", and only the last raises 912.
    Device locked = Make(controller, {{"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
                                       "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"}});
    EXPECT_TRUE(Ids(locked, "c1:EM").empty()) << "no encrypted-drive count";
    locked->Set("ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "0");
    EXPECT_TRUE(Ids(locked, "c1:EM").empty());
    locked->Set("ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "2");
    EXPECT_EQ(Ids(locked, "c1:EM"), (std::vector<int>{912}));
}

TEST(LogicalDriveStatus, ParityInitialisationAndExpanding)
{
    // The status is queued while the parity attribute says in progress; exactly one message (810)
    // is expected, not one for each attribute.
    Device queued =
        Make(logicalDrive,
             {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"},
              {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}});
    EXPECT_EQ(Ids(queued), (std::vector<int>{810}));
    // No status is set here, so the parity attribute alone is enough for 786.
    Device notStarted =
        Make(logicalDrive,
             {{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"}});
    EXPECT_EQ(Ids(notStarted), (std::vector<int>{786}));

    // The device gathers flags step by step. Plain expansion gives 777. A running encode replaces
    // that with 945 and adds 932. The encode flag stays set when rekey is added, and rekey then
    // takes over the first message (944 for 945) and adds 930, while 932 remains.
    Device expanding = Make(logicalDrive, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}});
    EXPECT_EQ(Ids(expanding), (std::vector<int>{777}));
    expanding->Set("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
                   "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE");
    EXPECT_EQ(Ids(expanding), (std::vector<int>{945, 932}));
    expanding->Set("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                   "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE");
    EXPECT_EQ(Ids(expanding), (std::vector<int>{944, 930, 932}));
}

TEST(LogicalDriveStatus, ErasingAndHidden)
{
    // The drive is hidden as well, but a running erase suppresses the hidden message, so only 326
    // is expected.
    Device erasing = Make(logicalDrive, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
                                         {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}});
    EXPECT_EQ(Messages(erasing), (std::vector<std::pair<int, std::string>>{{326, "STR_MSG_LDRIVE_ERASING"}}));
    // After a completed erase the hidden message (806) is reported again. The id is still 326, but
    // the key differs from that of a running erase, which is why this test compares keys and not
    // just ids.
    Device erased = Make(logicalDrive, {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"},
                                        {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}});
    EXPECT_EQ(Messages(erased), (std::vector<std::pair<int, std::string>>{{326, "STR_MSG_PDRIVE_ERASING"},
                                                                          {806, "STR_MSG_LDRIVE_IS_HIDDEN_FROM_OS"}}));
}

TEST(LogicalDriveStatus, CachingDriveByDeleteOffer)
{
    // The hidden flag is part of every caching drive here, so each exact comparison below also
    // shows that 806 is not raised for such drives.
    const Attributes cache = {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
                              {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"}};
    const std::string deleteOperation = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
    Device offered = Make(logicalDrive, cache);
    offered->OfferOperation(deleteOperation);
    EXPECT_TRUE(Ids(offered).empty()) << "a caching drive is never hidden-from-OS either";

    // The delete operation is neither offered nor withheld, and that alone gives the general
    // message 811.
    Device noEntry = Make(logicalDrive, cache);
    EXPECT_EQ(Ids(noEntry), (std::vector<int>{811}));

    // Two reasons have messages of their own. An unknown reason and a missing one (nullptr) both
    // fall back to 811, the same as having no entry for the operation.
    const std::vector<std::pair<const char*, int>> reasons = {
        {"ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK", 946},
        {"ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING", 959},
        {"ATTR_VALUE_UNAVAILABLE_REASON_SOMETHING_ELSE", 811},
        {nullptr, 811},
    };
    for (const auto& [reason, id] : reasons) {
        Device withheld = Make(logicalDrive, cache);
        withheld->WithholdOperation(deleteOperation, reason);
        EXPECT_EQ(Ids(withheld), (std::vector<int>{id})) << (reason ? reason : "no reason");
    }

    // This drive is cached by another one and follows different rules: without an entry for the
    // delete operation it raises nothing, where a caching drive gives 811. Only the one reason
    // below leads to 812.
    Device cached =
        Make(logicalDrive, {{"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}});
    EXPECT_TRUE(Ids(cached).empty());
    cached->WithholdOperation(deleteOperation,
                              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY");
    EXPECT_EQ(Ids(cached), (std::vector<int>{812}));
    // Offering the operation overrides the earlier withholding on the same device, and the message
    // goes away.
    cached->OfferOperation(deleteOperation);
    EXPECT_TRUE(Ids(cached).empty());
}

TEST(LogicalDriveStatus, Alignment)
{
    // The alignment belongs to the parent array and the offset to the drive, and either may be
    // absent.
    struct Case {
        const char* alignment; // nullptr: the array has none
        const char* offset;
        bool warns;
    };
    // The rows fit an offset counted in 512-byte blocks. 1024 blocks are 524288 bytes, exactly
    // twice 262144, so there is no warning. 1000 blocks are 512000 bytes, which is not a multiple
    // of 262144 and warns, but is 2000 times 256 and so passes there. If either value is missing
    // there is nothing to compare.
    const std::vector<Case> cases = {
        {"262144", "1024", false}, {"262144", "1000", true},   {"256", "1000", false},
        {nullptr, "1000", false},  {"262144", nullptr, false},
    };
    for (const Case& c : cases) {
        Device array = MakeDevice("ATTR_VALUE_TYPE_ARRAY");
        if (c.alignment != nullptr)
            array->Set("ATTR_NAME_ALIGNMENT_SIZE", c.alignment);
        Device drive = Make(logicalDrive, {});
        if (c.offset != nullptr)
            drive->Set("ATTR_NAME_DATA_OFFSET", c.offset);
        // Makes the array the parent of the drive, which is how the rule finds the alignment. The
        // returned device is held while the messages are built.
        const Core::DevicePtr holder = AttachInTree(array, drive);
        EXPECT_EQ(Ids(drive) == std::vector<int>{854}, c.warns)
            << (c.alignment ? c.alignment : "none") << " " << (c.offset ? c.offset : "none");
    }
    // The offset would warn under an array aligned to 262144, but without a parent there is no
    // alignment to compare with.
    Device orphan = Make(logicalDrive, {{"ATTR_NAME_DATA_OFFSET", "1000"}});
    EXPECT_TRUE(Ids(orphan).empty()) << "no parent";
}

TEST(PhysicalDriveStatus, EraseLevelFollowsTheDriveType)
{
    // One erase-related attribute on a drive of the given type, and the level its single message
    // must have.
    struct Case {
        const char* driveType; // nullptr: none
        const char* attribute;
        const char* value;
        int level;
    };
    // An unassigned drive gets level 0, while a data drive or one without a type gets level 1. A
    // failed restricted sanitize is level 2 even on an unassigned drive, so that status outranks
    // the drive type.
    const std::vector<Case> cases = {
        {"ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", 0},
        {"ATTR_VALUE_DRIVE_TYPE_DATA", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", 1},
        {nullptr, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE", 1},
        {"ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED", 0},
        {"ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_NAME_ERASE_STATUS",
         "ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED", 2},
    };
    for (const Case& c : cases) {
        Device drive = Make(physicalDrive, {{c.attribute, c.value}});
        if (c.driveType != nullptr)
            drive->Set("ATTR_NAME_DRIVE_TYPE", c.driveType);
        VWDCOMMON::StatusMessageSet set;
        VWDCOMMON::BuildDeviceStatusMessages("p", drive, set);
        // Has to be an assertion, since the next lines read messages[0].
        ASSERT_EQ(set.messages.Size(), 1u) << c.value;
        EXPECT_EQ(set.messages[0].level, c.level) << c.value;
        EXPECT_EQ(set.messages[0].messageId, 327);
    }

    // Erasing with the erase completed: two messages of one key, both counted.
    Device twice = Make(physicalDrive, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
                                        {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"}});
    VWDCOMMON::StatusMessageSet set;
    VWDCOMMON::BuildDeviceStatusMessages("p", twice, set);
    // Messages with equal keys are not merged. The drive has no type, so both are level 1;
    // levelCounts[1] becomes 2 while maxLevel stays 1.
    EXPECT_EQ(set.messages.Size(), 2u);
    EXPECT_EQ(set.levelCounts[1], 2u);
    EXPECT_EQ(set.maxLevel, 1);
}

TEST(PhysicalDriveStatus, FirmwareKeyCarriesTheModelUntrimmed)
{
    // Without a model a separate key ending in _NO_MODEL is used. With one, the model follows a
    // bar in the key, and its leading blanks must survive, unlike the vendor and product ids in an
    // enclosure processor's name.
    Device drive =
        Make(physicalDrive, {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}});
    EXPECT_EQ(Messages(drive),
              (std::vector<std::pair<int, std::string>>{{284, "STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE_NO_MODEL"}}));
    drive->Set("ATTR_NAME_DRIVE_MODEL", "  MODEL 7");
    EXPECT_EQ(Messages(drive),
              (std::vector<std::pair<int, std::string>>{{284, "STR_MSG_DRIVE_REQUIRES_FIRMWARE_UPDATE|  MODEL 7"}}));
}

TEST(PhysicalDriveStatus, NonArrayAndFourKnDrives)
{
    // The same status is tried on two drive kinds: a non-array drive ignores it, while a 4Kn drive
    // reports 282. The last check shows that non-array drives do take other rules, giving 274 and
    // then 280.
    const Attributes psa = {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA"}};
    EXPECT_TRUE(Ids(Make("ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", psa)).empty());
    EXPECT_EQ(Ids(Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", psa)), (std::vector<int>{282}));
    EXPECT_EQ(Ids(Make("ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
                       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
                        {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"}})),
              (std::vector<int>{274, 280}));
}

TEST(OtherStatus, EnclosureOrderAndFailedControllerLockupCodes)
{
    // Both conditions hold at once, and the list is compared in order, so exchanging the two
    // enclosure rules would fail here.
    EXPECT_EQ(Ids(Make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                       {{"ATTR_NAME_POWER_SUPPLY_STATUS", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED"},
                        {"ATTR_NAME_FAN_STATUS", "ATTR_VALUE_FAN_STATUS_DEGRADED"}})),
              (std::vector<int>{331, 850}));

    // The code is cut to its low 16 bits and shown as four hexadecimal digits: 4660 is 1234h, -1
    // becomes FFFFh, and 70000 less 65536 is 4464, or 1170h. Zero, text that is no number and a
    // missing attribute all give the key without a code.
    const std::vector<std::pair<const char*, std::string>> codes = {
        {"4660", "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|1234h"},  {"-1", "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|FFFFh"},
        {"70000", "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|1170h"}, {"0", "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE"},
        {"none", "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE"},     {nullptr, "STR_CONTROLLER_LOCKUP_ERROR_WITHOUT_CODE"},
    };
    for (const auto& [code, key] : codes) {
        Device failed = Make("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", {});
        if (code != nullptr)
            failed->Set("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", code);
        EXPECT_EQ(Messages(failed), (std::vector<std::pair<int, std::string>>{{851, key}})) << (code ? code : "none");
    }
}

// Keeps the second part of each entry, in order, so the tests can compare the three texts as one
// list.
std::vector<std::string> Health(const Core::DevicePtr& device)
{
    std::vector<std::string> texts;
    for (const auto& entry : VWDCOMMON::GetDeviceHealth(device))
        texts.push_back(entry.second);
    return texts;
}

TEST(DeviceHealth, HighestLevelNamesHealthAndRollup)
{
    using Texts = std::vector<std::string>;
    // A failed status on this type raises no message, and a device without messages is reported as
    // STATUS_INFO, not as unknown.
    EXPECT_EQ(Health(Make("ATTR_VALUE_TYPE_SEP", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}})),
              (Texts{"NA", "STATUS_INFO", "STATUS_INFO"}));
    EXPECT_EQ(Health(Make(nullptr, {})), (Texts{"NA", "STATUS_INFO", "STATUS_INFO"}));
    // Unlike the two checks above, this controller does have notices, but their level is still
    // shown as STATUS_INFO.
    Device notices =
        Make(controller,
             {{"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"},
              {"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE"}});
    EXPECT_EQ(Health(notices), (Texts{"NA", "STATUS_INFO", "STATUS_INFO"}));
    // Several conditions hold together; the highest level among their messages names both the
    // health and the rollup, whatever order they were added in.
    Device fatal = Make(controller,
                        {{"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_FAILED"},
                         {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"},
                         {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"}});
    EXPECT_EQ(Health(fatal), (Texts{"NA", "STATUS_FATAL", "STATUS_FATAL"}));
    // The unique id is the identifier the rules see: one ending in ":CC"
    // takes no rules.
    Device array = Make("ATTR_VALUE_TYPE_ARRAY",
                        {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}, {"ATTR_NAME_UNIQUE_ID", "a:CC"}});
    EXPECT_EQ(Health(array), (Texts{"NA", "STATUS_INFO", "STATUS_INFO"}));
    // Only the unique id changes. The failed status was there before, so the suffix alone had kept
    // the array at STATUS_INFO.
    array->Set("ATTR_NAME_UNIQUE_ID", "a1");
    EXPECT_EQ(Health(array), (Texts{"NA", "STATUS_FAIL", "STATUS_FAIL"}));
}

TEST(DeviceHealth, SetKeepsOrderCountsAndOutOfRangeLevels)
{
    VWDCOMMON::StatusMessageSet set;
    // Before anything is added there are already four counters, for levels 0 to 3, so those can be
    // read without a message of that level.
    EXPECT_EQ(set.levelCounts.Size(), 4u);
    // The arguments are device id, key, level and message id. This message is added twice to show
    // that equal ones are kept and counted separately.
    set.Add(VWDCOMMON::_StatusMessage("d", "K1", 1, 10));
    set.Add(VWDCOMMON::_StatusMessage("d", "K1", 1, 10));
    set.Add(VWDCOMMON::_StatusMessage("d", "K2", 0, 11));
    // Level 7 lies beyond the four counters that exist at the start. It is kept as it is and not
    // clamped: it becomes maxLevel and has its own count at index 7.
    set.Add(VWDCOMMON::_StatusMessage("d", "K3", 7, 12));
    EXPECT_EQ(set.maxLevel, 7);
    EXPECT_EQ(set.levelCounts[1], 2u);
    EXPECT_EQ(set.levelCounts[0], 1u);
    EXPECT_EQ(set.levelCounts[7], 1u);
    EXPECT_EQ(set.messages.Size(), 4u);
    // The third message added is the third one stored, so a lower level does not move it ahead of
    // the others.
    EXPECT_EQ(set.messages[2].key, "K2");
    // A level outside the known range has no status name of its own and reads "NA".
    EXPECT_STREQ(VWDCOMMON::StatusLevelName(set.maxLevel), "NA");
}

} // namespace
} // namespace StartupTest
