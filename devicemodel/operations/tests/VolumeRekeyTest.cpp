// Rekeying encrypted volumes: the availability test and the two filters every
// volume-key operation shares, judged on small fixture trees; then the
// session step and the commands on a simulated controller whose engine runs
// each rekey on the machine's clock, with a second process reading the
// state back.
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionSetupOperations.h"
#include "devicemodel/operations/encryption/VolumeKeyFilters.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/operations/tests/ScriptedEncryptionController.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Attributes = std::map<std::string, std::string>;

// "reason | comment | advice" as far as the answer has them, or "available".
std::string RekeyAnswer(const Core::FilterReturn& answer)
{
    if (answer.IsAvailable())
        return "available";
    // The reason is always put first, while comment and advice are added only if present. An
    // answer with a reason alone therefore has no separator, as the 4K-native drive case expects.
    std::string text = answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    for (const char* name : {"ATTR_NAME_UNAVAILABLE_REASON_COMMENT", "ATTR_NAME_FIX_ADVICE"})
        if (answer.HasAttribute(name))
            text += " | " + answer.GetValueFor(name);
    return text;
}

// Setting a name again replaces its value. The cases depend on this: they start from the healthy
// fixture and overwrite single attributes.
void SetAll(const Core::DevicePtr& device, const Attributes& attributes)
{
    for (const auto& [name, value] : attributes)
        device->SetAttribute(Core::NamedAttribute(name, value));
}

// A controller with encryption on, one array of two encrypted logical drives
// (0, 1) and a plaintext one (2), a logical drive straight below the
// controller (3, encrypted) and a physical drive.
struct RekeyTree {
    // The fixture starts in a state in which a rekey is available for the controller, the array
    // and the encrypted volumes. Each test case then breaks one or two things, so the reason it
    // gets back belongs to that change.
    RekeyTree()
    {
        root->AddChild(controller);
        Schema::BmicTransport limits("", 32, 128);
        PhysicalDriveMap drives(limits);
        // The same empty map serves as all five drive maps, since the filters tested here work on
        // attributes and on the tree rather than on drive numbers.
        array = Core::DevicePtr(new Schema::Array(0, LogicalDriveMap(limits), drives, drives, drives, drives, drives,
                                                  Schema::LogicalDriveAddressList(), 0, std::uint8_t{0}));
        controller->AddChild(array);
        // The volumes are created in number order, so the index in the vector equals the logical
        // drive number. The cases use this when they write a number into ATTR_NAME_CACHE_LUN and
        // then change the volume at that index.
        for (std::uint16_t n = 0; n < 3; ++n) {
            volumes.push_back(Core::DevicePtr(new Schema::LogicalDrive(n, "ld" + std::to_string(n))));
            array->AddChild(volumes.back());
        }
        // Volume 3 has no array above it. It tests filters that look at the parent array, and
        // searches that must reach beyond the array's children.
        volumes.push_back(Core::DevicePtr(new Schema::LogicalDrive(3, "ld3")));
        controller->AddChild(volumes.back());
        controller->AddChild(drive);
        controller->AddChild(drive4kn);
        SetAll(controller, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                            {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"},
                            {"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "8192"},
                            {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
                            {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}});
        SetAll(array,
               {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
        for (const Core::DevicePtr& volume : volumes)
            SetAll(volume, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                            {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"}});
        // The loop above switched encryption on for every volume, so volume 2 has to be changed
        // afterwards to become the plaintext one.
        volumes[2]->SetAttribute(
            Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF"));
    }

    // These initializers run before the constructor body, so root, controller and both drives
    // exist when the body links them. The array and the volumes are created in the body.
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller{new Schema::ArrayController("ctl", 32, 128, "K")};
    Core::DevicePtr array;
    std::vector<Core::DevicePtr> volumes;
    Core::DevicePtr drive{new Schema::PhysicalDrive("pd", 5, 0)};
    Core::DevicePtr drive4kn{new Schema::PhysicalDrive4KN("pd4k", 6, 0)};
};

// The expected texts are compared as a whole in the form RekeyAnswer builds, so any change of
// wording in a filter shows up here.
constexpr const char* kNoEncryptedOnController =
    "ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES | No encrypted volumes exist on the controller";
constexpr const char* kCacheVolumeNotOk =
    "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK | The ATTR_NAME_STATUS value of the cache volume is not OK";
constexpr const char* kBackupDrive =
    "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET | The ATTR_NAME_LOGICAL_DRIVE_TYPE value of this logical "
    "drive is ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP";
constexpr const char* kBackupArray =
    "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET | This array has one or more logical volumes with "
    "ATTR_NAME_LOGICAL_DRIVE_TYPE set to ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP";
constexpr const char* kBackupType = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP";

// Both shared filters judge the same target in each row, which also shows that neither reacts to
// the condition of the other: a failed cache volume leaves the backup answer at available, and the
// other way round.
TEST(VolumeKeyFilters, CacheVolumeAndBackupSetCases)
{
    // The enumerators are indexes into the targets array in the loop below, so both have to keep
    // the same order.
    enum Target {
        Volume0,
        Volume1,
        Array,
        Controller,
        Drive
    };
    const struct {
        const char* name;
        std::function<void(RekeyTree&)> change;
        Target target;
        const char* cacheVolume;
        const char* notBackup;
    } cases[] = {
        {"plain volume", [](RekeyTree&) {}, Volume0, "available", "available"},
        // The cache volume is found by its number anywhere below the controller.
        {"cache volume OK",
         [](RekeyTree& t) {
             // Volume 0 lies inside the array, while volume 3 hangs directly below the controller,
             // so a search limited to the array would miss the cache volume.
             SetAll(t.volumes[0], {{"ATTR_NAME_CACHE_LUN", "3"}});
         },
         Volume0, "available", "available"},
        {"cache volume failed",
         [](RekeyTree& t) {
             SetAll(t.volumes[0], {{"ATTR_NAME_CACHE_LUN", "3"}});
             // Only the cache volume fails; volume 0 keeps its OK status. The refusal must
             // therefore come from following the cache number to the other volume.
             SetAll(t.volumes[3], {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
         },
         Volume0, kCacheVolumeNotOk, "available"},
        {"cache LUN names no volume",
         [](RekeyTree& t) {
             // No volume 9 exists in the tree. A number that leads nowhere counts as no cache
             // volume and does not block the operation.
             SetAll(t.volumes[0], {{"ATTR_NAME_CACHE_LUN", "9"}});
         },
         Volume0, "available", "available"},
        {"backup volume",
         [](RekeyTree& t) {
             SetAll(t.volumes[1], {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", kBackupType}});
         },
         Volume1, "available", kBackupDrive},
        {"array with a backup volume",
         [](RekeyTree& t) {
             // The array has no drive type of its own here. The filter has to look through its
             // volumes, and it answers with the array's text instead of the single drive's.
             SetAll(t.volumes[1], {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", kBackupType}});
         },
         Array, "available", kBackupArray},
        {"controller above a backup volume",
         [](RekeyTree& t) {
             // The same backup volume does not block the controller as a target, so this filter
             // judges volumes and arrays but does not search a whole controller.
             SetAll(t.volumes[1], {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", kBackupType}});
         },
         Controller, "available", "available"},
        {"physical drive", [](RekeyTree&) {}, Drive, "available", "available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new tree, because the change functions modify devices in place and
        // would otherwise affect the cases after them.
        RekeyTree tree;
        c.change(tree);
        const Core::DevicePtr targets[] = {tree.volumes[0], tree.volumes[1], tree.array, tree.controller, tree.drive};
        EXPECT_EQ(RekeyAnswer(FilterIsCacheVolumeStatusOK().Apply(targets[c.target])), c.cacheVolume);
        EXPECT_EQ(RekeyAnswer(FilterIsNotBackupSet().Apply(targets[c.target])), c.notBackup);
    }
}

// Each row names a change, a target and the complete answer expected from the operation's own
// filter. Some rows meet two conditions at once and so fix which reason is reported first.
TEST(VolumeRekeyFilter, ReasonsPerTarget)
{
    // The order must match the targets array in the loop at the end. That array leaves out volume
    // 2, so Volume3 is index 2 there and not 3.
    enum Target {
        Volume0,
        Volume1,
        Volume3,
        Array,
        Controller,
        Drive,
        Drive4KN
    };
    // This builds a change function from a picker and a list of attributes. Both are captured by
    // value, since the parameters are gone by the time the loop runs the function.
    const auto set = [](auto pick, Attributes attributes) {
        return [pick, attributes](RekeyTree& t) { SetAll(pick(t), attributes); };
    };
    // The picker stores the index and not the device, because the tree it applies to is created
    // later, once for each case.
    const auto volume = [](std::size_t n) { return [n](RekeyTree& t) { return t.volumes[n]; }; };
    const auto controller = [](RekeyTree& t) { return t.controller; };
    const auto array = [](RekeyTree& t) { return t.array; };
    // Volume 3 is switched off as well. Otherwise the controller would still have an encrypted
    // volume below it, although the array had none.
    const auto plaintextOnly = [](RekeyTree& t) {
        for (const Core::DevicePtr& v : t.volumes)
            SetAll(v, {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF"}});
    };
    const Attributes oneButton = {
        {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"}};
    const Attributes failed = {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}};
    const char* failedReason =
        "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK | The logical drive status is "
        "bad - ATTR_NAME_STATUS is FAILED | Replace the failed drives/Run Heal Array";
    const char* notApplicable = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE | Rekeying a physical drive is offered "
                                "once physical drives can be transformed";
    const struct {
        const char* name;
        std::function<void(RekeyTree&)> change;
        Target target;
        const char* expected;
    } cases[] = {
        {"encrypted volumes", [](RekeyTree&) {}, Controller, "available"},
        {"array of encrypted volumes", [](RekeyTree&) {}, Array, "available"},
        {"volume without an array", [](RekeyTree&) {}, Volume3, "available"},
        {"no encrypted volume on the controller", plaintextOnly, Controller, kNoEncryptedOnController},
        {"no encrypted volume in the array", plaintextOnly, Array, kNoEncryptedOnController},
        {"plaintext volume", [](RekeyTree&) {}, Volume0, "available"},
        {"volume not encrypted", plaintextOnly, Volume0,
         "ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES | The logical drive is not encrypted"},
        // The second encrypted drive decides; a failed plaintext drive does not.
        {"second encrypted volume failed", set(volume(1), failed), Controller, failedReason},
        {"plaintext volume failed", set(volume(2), failed), Controller, "available"},
        {"encryption not supported",
         set(controller, {{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE"}}), Volume0,
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED | Encryption is not supported on this controller"},
        {"one-button set-up", set(controller, oneButton), Controller,
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE | The controller has been set up in One "
         "Button encryption mode | Disable One Button Encryption by performing a factory reset"},
        {"encryption off comes before one-button",
         [oneButton](RekeyTree& t) {
             // Both refusal conditions hold at once here, and the expected text is the one for
             // disabled encryption, so that check has to come before the one-button check.
             SetAll(t.controller, oneButton);
             SetAll(t.controller, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}});
         },
         Controller, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED | Encryption is not enabled on the controller"},
        {"volume in a cache array", set(array, {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}}), Volume1,
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE | The array type is not supported for this "
         "operation - ATTR_NAME_ARRAY_TYPE is CACHE, SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or "
         "SPLIT_MIRROR_SET_BACKUP_ORPHAN"},
        {"array initializing", set(array, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}}),
         Array,
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE | A volume is initializing - "
         "ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE | Wait for the initialization to "
         "complete"},
        {"array erasing", set(array, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"}}), Volume0,
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE | The volume is erasing - ATTR_NAME_STATUS = "
         "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE | Wait for the erase to complete or cancel it"},
        {"parity initialization", set(volume(0), {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"}}), Volume0,
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE | One or more volumes have a Rapid Parity "
         "Initialization in progress | Wait for the RPI to complete"},
        {"volatile keys",
         set(volume(1), {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"}}),
         Array,
         "ATTR_VALUE_UNAVAILABLE_REASON_ONE_OR_MORE_VOLUMES_ARE_VOLATILE | The encrypted volume have volatile keys "
         "enabled"},
        {"volatile keys switched off",
         set(volume(1), {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE"},
                         {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"}}),
         Volume1, "available"},
        {"key backup running",
         set(volume(1), {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS"}}),
         Volume1, "ATTR_VALUE_UNAVAILABLE_REASON_VOLATILE_KEY_BACKUP_ACTIVE | DEK backup or restore is in progress"},
        {"backup volume", set(volume(0), {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", kBackupType}}), Volume0, kBackupDrive},
        {"failed cache volume",
         [](RekeyTree& t) {
             // Volume 2 is used as the cache volume, and the primary association is what makes the
             // rekey filter examine it. The next case repeats the setup without the association
             // and expects the failed volume to be ignored.
             SetAll(t.volumes[0], {{"ATTR_NAME_CACHE_LUN", "2"},
                                   {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}});
             SetAll(t.volumes[2], {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
         },
         Volume0, kCacheVolumeNotOk},
        // Without the primary association the cache volume is not looked at.
        {"failed cache volume of no primary",
         [](RekeyTree& t) {
             SetAll(t.volumes[0], {{"ATTR_NAME_CACHE_LUN", "2"}});
             SetAll(t.volumes[2], {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
         },
         Volume0, "available"},
        {"controller cache bad", set(controller, {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_FAILED"}}),
         Volume0,
         "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK | The cache status is bad - ATTR_NAME_CACHE_STATUS is not "
         "(OK | NOT_CONFIGURED)"},
        {"controller locked, nothing encrypted",
         [plaintextOnly](RekeyTree& t) {
             // The lock by itself does not decide the answer: with every volume in plaintext, the
             // reason is still the missing encrypted volumes.
             SetAll(t.controller,
                    {{"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}});
             plaintextOnly(t);
         },
         Controller, kNoEncryptedOnController},
        {"physical drive", [](RekeyTree&) {}, Drive, notApplicable},
        {"physical drive, encryption off",
         set(controller, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}}), Drive,
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED | Encryption is not enabled on the controller"},
        {"4K-native drive, encryption not supported",
         set(controller, {{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE"}}), Drive4KN,
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RekeyTree tree;
        c.change(tree);
        const Core::DevicePtr targets[] = {tree.volumes[0], tree.volumes[1], tree.volumes[3], tree.array,
                                           tree.controller, tree.drive,      tree.drive4kn};
        // The filter is taken from the operation itself, so the rows test the combination a rekey
        // really uses and not the single filters. The temporary operation lives until the
        // comparison is finished.
        EXPECT_EQ(RekeyAnswer(WriteSetEncryptionRekey().pFilterImpl()->Apply(targets[c.target])), c.expected);
    }
}

// Every encrypted volume of the array in list order, a volume without the
// volatile-keys attribute included; plaintext ones skipped.
TEST(VolumeRekeyVisit, ArraySendsOneUnitRekeyPerEncryptedVolume)
{
    // Login sessions are kept per process and outlive the device tree, so one left by an earlier
    // test could let this rekey through. The test clears them again at its end for the same
    // reason.
    Encryption::ResetSessionsForTests();
    Core::DevicePtr root = Schema::ModRoot::Create();
    // The plain pointer is kept to read the password and the recorded commands later. Ownership
    // passes to the DevicePtr on the next line, so it must not be deleted here.
    auto* scripted = new ScriptedEncryptionController;
    Core::DevicePtr controller(scripted);
    root->AddChild(controller);
    SetAll(controller, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                        {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"},
                        {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
                        {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}});
    Schema::BmicTransport limits("", 32, 128);
    PhysicalDriveMap drives(limits);
    Core::DevicePtr array(new Schema::Array(0, LogicalDriveMap(limits), drives, drives, drives, drives, drives,
                                            Schema::LogicalDriveAddressList(), 0, std::uint8_t{0}));
    controller->AddChild(array);
    // Encrypted, plaintext, encrypted: the gap in the middle shows that the visit goes on after a
    // skipped volume and sends real volume numbers rather than a running count.
    const char* encryption[] = {"ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF",
                                "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"};
    // Declared outside the loop so that it still refers to the last volume, number 2, afterwards.
    Core::DevicePtr volume;
    for (std::uint16_t n = 0; n < 3; ++n) {
        volume = Core::DevicePtr(new Schema::LogicalDrive(n, "ld"));
        SetAll(volume,
               {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}, {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", encryption[n]}});
        array->AddChild(volume);
    }
    // Volume 2 states that its keys are not volatile, while volume 0 has no such attribute. Both
    // have to be rekeyed, so a missing attribute must be treated like FALSE.
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE"));
    std::string password = scripted->password;
    // The operation below is run without a password argument, so it depends on the session stored
    // by this login.
    ASSERT_TRUE(Encryption(controller).VerifyPassword(Encryption::kCryptoOfficer, password));

    EXPECT_EQ(RekeyAnswer(WriteSetEncryptionRekey().pFilterImpl()->Apply(array)), "available");
    EXPECT_TRUE(array->PerformOperation(Core::DeviceOperationPtr(new WriteSetEncryptionRekey)).IsSuccess());
    // Each command is written as key type, index and drive type. The index is the logical drive
    // number, so the expected list names volumes 0 and 2 and has no entry for the plaintext volume
    // 1.
    std::vector<std::string> sent;
    for (const ScriptedEncryptionController::SetCommand& c : scripted->SentWith(16))
        sent.push_back(std::to_string(*Structures::ReadField("ENCRYPTION_REKEY", "dwKeyType", c.data)) + "/" +
                       std::to_string(*Structures::ReadField("ENCRYPTION_REKEY", "dwIndex", c.data)) + "/" +
                       std::to_string(*Structures::ReadField("ENCRYPTION_REKEY", "dwDriveType", c.data)));
    EXPECT_EQ(sent, (std::vector<std::string>{"2/0/0", "2/2/0"}));
    Encryption::ResetSessionsForTests();
}

// --- On the simulated controller ----------------------------------------------

constexpr const char* kRekeyMachine = "data/volume_rekey_machine.json";
constexpr const char* kRekeyOfficer = "Crypto-Officer1!";
constexpr const char* kRekeyUser = "Plain-User-77!";
constexpr const char* kStatus = "ATTR_NAME_STATUS";
// These three values are the stages of a rekey as the tree shows them: requested at first, then
// running, then back to OK.
constexpr const char* kRequested = "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED";
constexpr const char* kRekeying = "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING";
constexpr const char* kOk = "ATTR_VALUE_STATUS_OK";

std::string RekeyOutcome(const Core::OperationReturn& result)
{
    // The result is reduced to one word or one reason, checked from the most specific source down.
    // A failure or unavailability reason comes from the operation itself, and a sense key means
    // that the controller rejected a command that was sent.
    if (result.IsSuccess())
        return "ok";
    for (const char* name : {"ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_NAME_UNAVAILABLE_REASON"})
        if (result.HasAttribute(name))
            return result.GetValueFor(name);
    // Tests rely on the difference between "refused" and a reason text: the first proves that the
    // command reached the controller.
    if (result.HasAttribute("ATTR_NAME_SCSI_SENSE_KEY"))
        return "refused";
    return result.GetValueFor("ATTR_NAME_STATUS");
}

// The status of a logical drive in a tree dump of the one-controller machine.
std::string DumpedVolumeStatus(const std::string& dump, int number)
{
    // The closing quote belongs to the pattern, so a search for drive 1 does not stop at drive 10.
    // Any AC number matches, and the first hit in the dump is used.
    std::smatch id;
    const std::regex pattern("<Attribute ATTR_NAME_UNIQUE_ID=\"AC:[0-9]+,LD:" + std::to_string(number) + "\"");
    // A drive that is not in the dump gives an empty text, which fails the caller's comparison
    // with a status and does not stop the run.
    if (!std::regex_search(dump, id, pattern))
        return "";
    // The whole matched attribute text, and not just the number, is used to find the device in the
    // dump.
    return DumpedDeviceAttribute(dump, id.str(), kStatus);
}

class VolumeRekeyMachine : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Encryption::ResetSessionsForTests();
        // Each test starts with its own state directory, so a rekey or a spent login attempt never
        // carries over. The path is kept because the second process has to open the same state.
        state_ = SimTest::FreshStateDirectory();
        OpenMachine(kRekeyMachine, state_);
    }
    void TearDown() override
    {
        // Sessions are dropped before the base class takes the machine down, so none is left for
        // the next test.
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

    // A new tree is built from the machine's present state. Devices fetched earlier keep their old
    // attributes, and several tests use that on purpose to get past the filter and let the engine
    // itself refuse.
    void Reread() { root_ = BuildTree(); }

    bool LogIn(int role, std::string password) { return Encryption(Controller("1")).VerifyPassword(role, password); }

    // The encryption set commands sent since the last clear, by sub-function.
    std::vector<std::uint32_t> Sets()
    {
        // Read commands with the same opcode are left out, so status queries do not disturb the
        // expected lists. In those lists 20 is a password check and 16 a rekey.
        std::vector<std::uint32_t> sent;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Bmic(0x1E))
            if (r.write)
                sent.push_back(r.target32);
        return sent;
    }

    std::string VolumeStatus(int number) { return LogicalDrive("1", number)->GetValueFor(kStatus); }

    // Moves the machine's clock so that a second process, which runs on the
    // real one, is `secondsAhead` seconds later than this process.
    void ClockBehindRealTime(std::uint64_t secondsAhead)
    {
        const auto real =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // File time counts 100 ns from 1601; Unix time from 1970.
        const std::uint64_t realFileMs = static_cast<std::uint64_t>(real) + 11644473600000ull;
        // The simulated clock counts units of 100 ns, so dividing by 10,000 gives milliseconds,
        // the unit of the real time above.
        const std::uint64_t fakeMs = sim_->clock().GetSystemTimeAsFileTime() / 10000;
        // The clock can only be moved forward. If it were already past the goal, the unsigned
        // subtraction below would wrap to a huge step. A failed ASSERT leaves only this helper,
        // not the test that called it.
        ASSERT_LT(fakeMs, realFileMs - secondsAhead * 1000);
        // With secondsAhead at 30, the machine's clock ends 30,000 ms before the real one, so a
        // process started now sees about 30 seconds more of any rekey begun here.
        sim_->clock().Advance(realFileMs - secondsAhead * 1000 - fakeMs);
    }

    std::string state_;
};

// An array rekey is a series of single commands, one for each encrypted volume. The test makes the
// engine refuse at different places in that series and counts the commands sent to see where the
// operation stopped.
TEST_F(VolumeRekeyMachine, ArrayRekeyRunsInListOrderAndStopsAtTheFirstRefusal)
{
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, kRekeyOfficer));
    const Core::DevicePtr array = Find(Controller("1"), "ATTR_VALUE_TYPE_ARRAY");
    ASSERT_EQ(RekeyAnswer(WriteSetEncryptionRekey().pFilterImpl()->Apply(array)), "available");
    // Volume 0 starts a rekey of its own; the array's tree does not know yet,
    // so its first command is refused and the other two are not sent.
    ASSERT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(LogicalDrive("1", 0))), "ok");
    // The log is cleared after the setup, so that Sets() returns only the commands of the call
    // being tested.
    sim_->machine().Log().Clear();
    // The tree is deliberately not read again before this call. With current attributes the filter
    // would refuse first and the engine's own answer would never be seen.
    EXPECT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(array)), "refused");
    EXPECT_EQ(Sets(), (std::vector<std::uint32_t>{16}));
    // Only a new tree shows what the commands did. Volume 0 now waits for its rekey, and volume 1
    // was not touched.
    Reread();
    EXPECT_EQ(VolumeStatus(0), kRequested);
    EXPECT_EQ(VolumeStatus(1), kOk);
    // Now the array is refused before anything is sent.
    sim_->machine().Log().Clear();
    EXPECT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(Find(Controller("1"), "ATTR_VALUE_TYPE_ARRAY"))),
              "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
    EXPECT_TRUE(Sets().empty());

    // Once volume 0 is done, the array rekeys all three, in list order: with
    // volume 1 started behind the tree's back, 0 goes through and stops at 1.
    sim_->clock().Advance(61 * 1000);
    // The 61 seconds are enough for a rekey to finish, and the new tree makes the filter offer the
    // array again.
    Reread();
    EXPECT_EQ(VolumeStatus(0), kOk);
    ASSERT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(LogicalDrive("1", 1))), "ok");
    sim_->machine().Log().Clear();
    EXPECT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(Find(Controller("1"), "ATTR_VALUE_TYPE_ARRAY"))), "refused");
    // The first 16 is volume 0, which is accepted, and the second is volume 1, which is refused. A
    // third would mean that the operation had gone on after a failure. What was already started is
    // not undone, as the status of volume 0 shows below.
    EXPECT_EQ(Sets(), (std::vector<std::uint32_t>{16, 16}));
    Reread();
    EXPECT_EQ(VolumeStatus(0), kRequested);
    EXPECT_EQ(VolumeStatus(2), kOk);

    // The last run starts 30 s before the real clock, on which a second
    // process reads the state.
    ClockBehindRealTime(30);
    // The clock may just have jumped further than a session lasts, so the login is repeated before
    // the next rekey.
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, kRekeyOfficer));
    Reread();
    sim_->machine().Log().Clear();
    ASSERT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(Find(Controller("1"), "ATTR_VALUE_TYPE_ARRAY"))), "ok");
    EXPECT_EQ(Sets(), (std::vector<std::uint32_t>{16, 16, 16}));

    // Requested, then running, then done on the machine's clock; the
    // plaintext array is untouched.
    Reread();
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(VolumeStatus(n), kRequested) << n;
    // Volume 3 belongs to the array that is not encrypted and was not the target, so its status
    // must not change.
    EXPECT_EQ(VolumeStatus(3), kOk);
    // A separate wait attribute goes with the requested status; once the rekey is running, the
    // running attribute takes that role.
    EXPECT_EQ(LogicalDrive("1", 0)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT_TRUE");
    // Two seconds are enough to move from requested to running, while the rekey itself still has
    // most of its time ahead.
    sim_->clock().Advance(2 * 1000);
    Reread();
    EXPECT_EQ(VolumeStatus(2), kRekeying);
    EXPECT_EQ(LogicalDrive("1", 2)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING"),
              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE");

    // The second process sees them running.
    const std::string dump = TreeDumpOf(std::filesystem::absolute(kRekeyMachine).string(), state_);
    // An empty result here means that the dump itself failed. Checking this first keeps such a
    // failure from looking like a wrong volume status.
    ASSERT_FALSE(ControllerInDump(dump, "1").empty());
    // The rekeys began about 30 seconds before the real time on which the second process works,
    // which is past the waiting stage and before the end.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(DumpedVolumeStatus(dump, n), kRekeying) << n;
    EXPECT_EQ(DumpedVolumeStatus(dump, 3), kOk);

    // Together with the two seconds above, 62 seconds have now passed on the simulated clock, so
    // all three volumes are finished.
    sim_->clock().Advance(60 * 1000);
    Reread();
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(VolumeStatus(n), kOk) << n;
}

// The test goes through the ways a rekey can get its login: none, a wrong password, a stored
// session, an expired session, and a password given for one operation. The logged commands show in
// each case whether anything reached the controller.
TEST_F(VolumeRekeyMachine, SessionStepAndOneShotLogin)
{
    // This device is kept through the first part of the test without reading the tree again, so
    // its attributes stay as they were at the start.
    const Core::DevicePtr volume = LogicalDrive("1", 0);
    // Nobody logged in: the tree asks for a password, and for the role since
    // the user may rekey.
    EXPECT_EQ(
        ChoiceMarks(WriteSetEncryptionRekey().GetCapability(volume), "ATTR_NAME_ENCRYPTION_MYROLE"),
        (std::vector<std::string>{"ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO default", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"}));
    // With neither a session nor a password, the operation fails before it sends anything.
    EXPECT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(volume)),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    EXPECT_EQ(
        RekeyOutcome(Run<WriteSetEncryptionRekey>(volume, {{"ATTR_NAME_ENCRYPTION_PASSWORD", "Wrong-Guess-11!"}})),
        "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    // One entry for two attempts: the call without a password sent nothing, and the wrong password
    // was checked once with no rekey after it.
    EXPECT_EQ(Sets(), (std::vector<std::uint32_t>{20}));

    // A stored session serves; the tree is then empty. Twenty minutes on, it
    // has timed out and nothing is sent.
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, kRekeyOfficer));
    // An empty capability tree means that there is nothing left to ask, because the stored session
    // already supplies the login.
    const Common::shared_ptr<Core::Capability> tree = WriteSetEncryptionRekey().GetCapability(volume);
    EXPECT_EQ(tree->SubCapabilitiesBegin(), tree->SubCapabilitiesEnd());
    // The clock moves by exactly the timeout, so a session of that age already counts as expired
    // and not as just valid.
    sim_->clock().Advance(Encryption::kSessionTimeoutSeconds * 1000);
    sim_->machine().Log().Clear();
    EXPECT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(volume)),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    // Expiry is noticed before any command goes out, so the stored password is not sent once more.
    EXPECT_TRUE(Sets().empty());
    // With the session expired, the role choice is offered again, as it was before the first
    // login.
    EXPECT_NE(ChoiceMarks(WriteSetEncryptionRekey().GetCapability(volume), "ATTR_NAME_ENCRYPTION_MYROLE").size(), 0u);

    // A password given while a session is stored is verified, serves the
    // rekey and logs out again.
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, kRekeyOfficer));
    // Cleared after the login, because its own password check would otherwise appear as a further
    // 20 in the list below.
    sim_->machine().Log().Clear();
    EXPECT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(
                  volume, {{"ATTR_NAME_ENCRYPTION_PASSWORD", kRekeyUser},
                           {"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"}})),
              "ok");
    // The given password is checked first and the rekey follows in the same operation, although a
    // valid session was stored.
    EXPECT_EQ(Sets(), (std::vector<std::uint32_t>{20, 16}));
    // The one-time login also ends the officer's stored session, so a later operation has to log
    // in again. The login status disappears from the controller as well.
    EXPECT_FALSE(Encryption(Controller("1")).HasSessionCredentials());
    EXPECT_FALSE(Controller("1")->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));

    // The user's attempts spent: refused before any password is sent. (The
    // array of volume 0 transforms until its rekey is done.)
    sim_->clock().Advance(61 * 1000);
    // Volume 0 has finished its rekey, and the new tree shows this. Without it, the filter would
    // refuse volume 1 because of the transforming array, and no password would be tried.
    Reread();
    // The three results are ignored, since these calls only serve to use up the user's attempts.
    for (int i = 0; i < 3; ++i)
        Run<WriteSetEncryptionRekey>(LogicalDrive("1", 1),
                                     {{"ATTR_NAME_ENCRYPTION_PASSWORD", "Wrong-Guess-11!"},
                                      {"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"}});
    // The tree is read again so that the next call is judged on what the controller reports after
    // the failed attempts.
    Reread();
    sim_->machine().Log().Clear();
    // The password is correct this time, and the refusal is still expected: once the attempts are
    // spent, it is not checked any more.
    EXPECT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(
                  LogicalDrive("1", 1), {{"ATTR_NAME_ENCRYPTION_PASSWORD", kRekeyUser},
                                         {"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"}})),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED");
    EXPECT_TRUE(Sets().empty());
}

TEST_F(VolumeRekeyMachine, ControllerAndDriveRekeysReachTheEngine)
{
    // The clock is set before the login, since a jump afterwards could expire the session. The
    // rekeys then start ten minutes before real time, long enough to be finished when the second
    // process looks.
    ClockBehindRealTime(600);
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, kRekeyOfficer));
    sim_->machine().Log().Clear();
    ASSERT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(Controller("1"))), "ok");
    Reread();
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(VolumeStatus(n), kRequested) << n;
    // Volume 4 is on the same controller and keeps its status, so a controller rekey does not
    // touch every volume below it.
    EXPECT_EQ(VolumeStatus(4), kOk);
    // The filter never offers a physical drive, and its visit obeys it.
    const Core::DevicePtr drive =
        Find(Controller("1"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE",
             "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE");
    // The drive is dereferenced further down, so the test has to stop here if the machine has no
    // encrypted physical drive.
    ASSERT_TRUE(drive);
    EXPECT_EQ(RekeyOutcome(Run<WriteSetEncryptionRekey>(drive)), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    // The controller rekey is a single command for all its encrypted volumes, unlike the array
    // rekey with one for each. No second entry appears, so the physical drive was refused without
    // a command.
    EXPECT_EQ(Sets(), (std::vector<std::uint32_t>{16}));
    // Sent directly, the engine takes it: a new key waits to be saved.
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // This call goes around the operation and its filter. The cast relies on the search above,
    // which asked for a physical drive. The result starts as a success and is passed in, so a
    // failure shows up as a change to it.
    Encryption(Controller("1"))
        .RekeyPhysicalDrive(static_cast<Schema::PhysicalDrive&>(*drive).GetDriveNumber(), result);
    EXPECT_TRUE(result.IsSuccess());
    Reread();
    // The drive is looked up again, because the earlier pointer belongs to the old tree and would
    // not show the pending key.
    EXPECT_EQ(Find(Controller("1"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE",
                   "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE")
                  ->GetValueFor("ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING"),
              "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING_TRUE");

    // Ten minutes later, as a new process sees it, the rekey is done.
    const std::string dump = TreeDumpOf(std::filesystem::absolute(kRekeyMachine).string(), state_);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(DumpedVolumeStatus(dump, n), kOk) << n;
}

// The calls go straight to the Encryption object, without a filter in front, so each "refused" is
// the engine's own answer to a command.
TEST_F(VolumeRekeyMachine, EngineRefusesUnitsThatCannotTakeANewKey)
{
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, kRekeyOfficer));
    Encryption encryption(Controller("1"));
    const auto logicalDrive = [&encryption](std::uint32_t number) {
        // Every call gets a new result that starts as a success, so an earlier refusal cannot show
        // up in a later answer.
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        encryption.RekeyLogicalDrive(number, result);
        return RekeyOutcome(result);
    };
    const auto physicalDrive = [&encryption](std::uint32_t number) {
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        encryption.RekeyPhysicalDrive(number, result);
        return RekeyOutcome(result);
    };
    EXPECT_EQ(logicalDrive(3), "refused"); // plaintext
    EXPECT_EQ(logicalDrive(9), "refused"); // no such volume
    EXPECT_EQ(physicalDrive(0), "refused"); // plaintext drive
    // Drive 6 is accepted once and then refused, which shows that the engine remembers a running
    // rekey and does not queue a second one. Volume 2 repeats the same pattern below.
    EXPECT_EQ(physicalDrive(6), "ok");
    EXPECT_EQ(physicalDrive(6), "refused"); // already rekeying
    EXPECT_EQ(logicalDrive(2), "ok");
    EXPECT_EQ(logicalDrive(2), "refused");
    // A controller rekey needs every encrypted volume free.
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Volume 2 is still rekeying from the step above, and this one busy volume is enough to have
    // the whole controller request rejected.
    encryption.RekeyController(result);
    EXPECT_EQ(RekeyOutcome(result), "refused");
    sim_->clock().Advance(61 * 1000);
    // The same volume is accepted again after 61 seconds, so the refusals above were due to the
    // running rekey and not to the volume.
    EXPECT_EQ(logicalDrive(2), "ok");

    // Slot 2 backs up the volatile keys of its volume.
    std::string password = kRekeyOfficer;
    // This controller gets a login of its own before its volume is addressed, so that the refusal
    // below concerns the volume's state and not a missing session.
    ASSERT_TRUE(Encryption(Controller("2")).VerifyPassword(Encryption::kCryptoOfficer, password));
    Core::OperationReturn busy("ATTR_VALUE_STATUS_SUCCESS");
    Encryption(Controller("2")).RekeyLogicalDrive(7, busy);
    EXPECT_EQ(RekeyOutcome(busy), "refused");
}

} // namespace
} // namespace Operations::Test
