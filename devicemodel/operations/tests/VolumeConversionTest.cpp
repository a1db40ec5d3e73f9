// Units made encrypted and made plaintext again, on a simulated controller
// with encryption on, a local key and both passwords (its user may convert
// units): two arrays holding plaintext and encrypted volumes, an encrypted
// and a plaintext spare drive. A second process (the tree dump) sees what
// the conversions left.
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionSetupOperations.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/operations/tests/OutcomeText.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

// Passed both to OpenMachine in the fixture and to TreeDumpOf, so the second process loads the
// same machine description as the test.
constexpr const char* kConversionMachine = "data/volume_conversion_machine.json";
constexpr const char* kConversionOfficer = "Crypto-Officer1!";
constexpr const char* kConversionUser = "Plain-User-77!";
// The name and value that an encode of a volume or of an array's volumes has to be given. Leaving
// them out ends the run with ARGUMENT_MISSING before any login.
constexpr const char* kKeepData = "ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA";
constexpr const char* kKeepTrue = "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE";
constexpr const char* kEncryption = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION";
constexpr const char* kOn = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON";
constexpr const char* kOff = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF";

// Reason | explanation | advice; "-" when available. An expectation of a
// reason alone (another filter's answer) is compared with the reason alone.
std::string ConversionAnswer(const Core::FilterReturn& answer, const std::string& expected)
{
    // An available answer gives "-" whatever was expected, so a filter that wrongly allows a unit
    // shows up as "-" against the expected reason.
    if (answer.IsAvailable())
        return "-";
    const std::string reason = answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    // The shape of the expectation decides how much is compared. The "locked controller" case
    // expects a bare reason, so its explanation and advice are not checked; a string with
    // separators checks all three parts.
    if (expected.find(" | ") == std::string::npos)
        return reason;
    // Empty parts keep their separators, which is why many expectations end in " | ". A 4K-native
    // drive has neither explanation nor advice and gives "reason |  | ".
    return reason + " | " + answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT") + " | " +
           answer.GetValueFor("ATTR_NAME_FIX_ADVICE");
}

// The names of a tree's parameters, and the values offered for each.
std::string ConversionTree(const Core::Capability& node)
{
    // Parameters and values are written in tree order, so the comparisons below also fix the order
    // in which they are offered.
    std::string text;
    for (auto child = node.SubCapabilitiesBegin(); child != node.SubCapabilitiesEnd(); ++child) {
        const Core::Capability& parameter = **child;
        const std::string name = parameter.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        text += name;
        // A length range follows the name directly, as in "ATTR_NAME_ENCRYPTION_PASSWORD 8..16".
        if (parameter.HasAttribute("ATTR_NAME_MINIMUM_VALUE"))
            text += " " + parameter.GetValueFor("ATTR_NAME_MINIMUM_VALUE") + ".." +
                    parameter.GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
        // How many values may be given, in the same min..max form. An array with two candidates
        // shows "1..2"; one with none shows "1..0".
        if (parameter.HasAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"))
            text += " " + parameter.GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") + ".." +
                    parameter.GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM");
        text += " [";
        for (auto value = parameter.SubCapabilitiesBegin(); value != parameter.SubCapabilitiesEnd(); ++value) {
            // An offered value is stored under the parameter's own name. A child with no text
            // there still adds a space, so the password prints "[  ]" with two spaces, while a
            // parameter without children prints "[ ]".
            text += " " + (*value)->GetValueFor(name);
            // The default value is starred. A parameter can have values and no star, as the data
            // choice of a spare drive does.
            if ((*value)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
                text += "*";
        }
        text += " ] ";
    }
    return text;
}

// What the table cases changed, to be put back after each: the devices
// outlive a rebuilt tree.
struct ConversionUndo {
    Core::DevicePtr device;
    std::string name;
    // Tells an attribute that was missing from one that was empty: the first has to be removed
    // again, the second written back.
    bool present;
    std::string value;
};
// Kept at file level because SetOn is a free function called from the table's lambdas, which have
// no access to protected fixture members.
std::vector<ConversionUndo> gConversionUndo;

// Changes one attribute of a device in the tree and notes its former state for
// UndoConversionChanges. The simulated controller is not told, so this affects what the filters
// read and not what the controller would accept.
void SetOn(const Core::DevicePtr& device, const char* name, const char* value)
{
    // Stops a null device from being dereferenced. The assertion returns from SetOn only, so the
    // caller carries on with the test already marked as failed.
    ASSERT_TRUE(device) << name;
    // Has to come before the write, or the new value would be saved as the old one.
    gConversionUndo.push_back({device, name, device->HasAttribute(name), device->GetValueFor(name)});
    device->SetAttribute(Core::NamedAttribute(name, value));
}

void UndoConversionChanges()
{
    // Newest first, so that an attribute set twice ends at its first value. With OK changed to
    // FAILED and then to something else, the records hold OK and FAILED; undoing writes FAILED and
    // then OK.
    for (auto it = gConversionUndo.rbegin(); it != gConversionUndo.rend(); ++it) {
        if (it->present)
            it->device->SetAttribute(Core::NamedAttribute(it->name, it->value));
        else
            it->device->RemoveAttribute(it->name);
    }
    // Makes a second call harmless: the table tests undo after each case and TearDown undoes once
    // more.
    gConversionUndo.clear();
}

// Opens the machine with a fresh state directory for each test, and finds its volumes, arrays and
// drives by number. Volumes 0 and 1 are plaintext and share an array with the encrypted volume 2;
// plaintext volume 3 and encrypted volume 4 are in the other array. Drive 4 is the encrypted spare
// and drive 5 the plaintext one.
class VolumeConversion : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        // Sessions are held outside the fixture and outlast an Encryption object, so a login left
        // by an earlier test could otherwise let a run here go ahead without a password.
        Encryption::ResetSessionsForTests();
        state_ = SimTest::FreshStateDirectory();
        OpenMachine(kConversionMachine, state_);
    }
    void TearDown() override
    {
        // Also covers changes made outside the tables, such as the failed volume in the parameters
        // test, and those of a case that ended early.
        UndoConversionChanges();
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

public:
    // The table cases reach the tree through these.
    using ConfigurationMachine::Controller;

    // Builds the tree again from the controller's present state and returns the controller. Until
    // it is called, attributes show what the last build found, even after a conversion has started
    // or the clock has moved.
    Core::DevicePtr Reread()
    {
        root_ = BuildTree();
        return Controller("1");
    }

    Core::DevicePtr Volume(int number) { return LogicalDrive("1", number); }
    // Names an array by one of its volumes, so ArrayOf(0) and ArrayOf(2) are the same array. The
    // result is dereferenced unchecked: the volume has to exist and lie in an array.
    Core::DevicePtr ArrayOf(int volume) { return *FindArraysAbove(Volume(volume)).Begin(); }
    Core::DevicePtr Drive(int number)
    {
        // By its unique identifier, which a case that changes the type keeps.
        Core::DeviceFinder finder(Controller("1"));
        // The identifier is the controller's own followed by the drive number, for drive 5
        // "<controller id>,PD:5".
        finder.AddCriterion(
            Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", Controller("1")->GetValueFor("ATTR_NAME_UNIQUE_ID") +
                                                            ",PD:" + std::to_string(number)));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }
    std::string IdOf(int volume) { return Volume(volume)->GetValueFor("ATTR_NAME_UNIQUE_ID"); }

    // Leaves a stored session behind although the Encryption object is a temporary. Later runs use
    // that session and need no password.
    bool LogInAsOfficer()
    {
        std::string password = kConversionOfficer;
        return Encryption(Controller("1")).VerifyPassword(Encryption::kCryptoOfficer, password);
    }

    // The unit commands (sub-function 16) the controller received.
    std::size_t UnitCommands() const
    {
        // Counts from the last clearing of the log. A command the controller refused is counted
        // too, since the log holds what was received.
        return sim_->machine()
            .Log()
            .Find([](const Sim::CommandRecord& r) { return r.opcode == 0x1E && r.write && r.target32 == 16; })
            .size();
    }
    // The wider count: writes with this opcode whatever their sub-function, so logins are included
    // as well as the unit commands.
    std::size_t EncryptionWrites() const
    {
        return sim_->machine()
            .Log()
            .Find([](const Sim::CommandRecord& r) { return r.opcode == 0x1E && r.write; })
            .size();
    }

    // Looks the device up by the identifier attribute as the dump writes it, and returns its
    // encryption value as the second process saw it.
    std::string DumpedEncryption(const std::string& dump, const std::string& uniqueId)
    {
        return DumpedDeviceAttribute(dump, "<Attribute ATTR_NAME_UNIQUE_ID=\"" + uniqueId + "\"", kEncryption);
    }

    // Handed to the tree dump as well, which is how the second process finds the state this one
    // left.
    std::string state_;
};

// One row of a filter table. The target is a function and not a device, because it has to be
// looked up in the tree built for that row, after the change was made.
struct ConversionCase {
    const char* name;
    std::function<void(VolumeConversion&)> change; // applied to the fresh tree
    std::function<Core::DevicePtr(VolumeConversion&)> target;
    const char* expected;
};

// Shared by both tables, as encoding and disabling give the same answer when encryption is off.
constexpr const char* kDisabled =
    "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED | Encryption is not enabled on the controller | "
    "Initialize/Enable encryption on the controller";

// Asks the encode filter directly, without running the operation. Rows with two faults at once fix
// which reason is told when several apply.
TEST_F(VolumeConversion, EncodeReasons)
{
    // The number is captured by value, since the returned function is called long after this one
    // has ended.
    auto volume = [](int n) { return [n](VolumeConversion& t) { return t.Volume(n); }; };
    auto array = [](int n) { return [n](VolumeConversion& t) { return t.ArrayOf(n); }; };
    auto drive = [](int n) { return [n](VolumeConversion& t) { return t.Drive(n); }; };
    auto none = [](VolumeConversion&) {};
    auto disable = [](VolumeConversion& t) {
        SetOn(t.Controller("1"), "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
    };
    // Volumes are also judged by their array, as the erasing row shows. An array is available
    // while at least one volume can be encoded: when volume 3 fails, its array has no candidate
    // left and answers "already encrypted or not applicable".
    const ConversionCase cases[] = {
        {"plaintext volume", none, volume(0), "-"},
        {"encrypted volume", none, volume(2),
         "ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT | The volume is already encrypted | "},
        {"encryption off", disable, volume(0), kDisabled},
        // Told over the earlier reason, whose advice stays.
        {"failed volume, encryption off",
         [](VolumeConversion& t) {
             SetOn(t.Controller("1"), "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
             SetOn(t.Volume(0), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
         },
         volume(0),
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK | The volume status is not OK - ATTR_NAME_STATUS "
         "!= OK | Initialize/Enable encryption on the controller"},
        {"cache array, encryption off",
         [](VolumeConversion& t) {
             SetOn(t.Controller("1"), "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
             // The array type supplies the reason and explanation, while the advice still comes
             // from the encryption check.
             SetOn(t.ArrayOf(0), "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
         },
         array(0),
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE | Cannot encode this array type - "
         "ATTR_NAME_ARRAY_TYPE is CACHE, SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or "
         "SPLIT_MIRROR_SET_BACKUP_ORPHAN | Initialize/Enable encryption on the controller"},
        {"volume of an erasing array",
         [](VolumeConversion& t) { SetOn(t.ArrayOf(0), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"); },
         volume(0),
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE | An array has an erasing logical drive | "
         "Wait for the erase to complete, or cancel the erase"},
        {"array with a plaintext volume", none, array(0), "-"},
        {"array whose plaintext volume failed",
         [](VolumeConversion& t) { SetOn(t.Volume(3), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"); }, array(3),
         "ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT | All volumes are already encrypted or not applicable | "},
        {"one-button set-up",
         [](VolumeConversion& t) {
             SetOn(t.Controller("1"), "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
                   "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE");
         },
         array(0),
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE | The controller has been set up in One "
         "Button encryption mode | Disable One Button Encryption by performing a factory reset"},
        {"locked controller",
         [](VolumeConversion& t) {
             SetOn(t.Controller("1"), "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED",
                   "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE");
         },
         volume(0), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED"},
        {"plaintext drive", none, drive(5), "-"},
        {"encrypted drive", none, drive(4),
         "ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT | The physical drive is already encrypted | "},
        {"failed drive, encryption off",
         [](VolumeConversion& t) {
             SetOn(t.Controller("1"), "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
             // A failed drive is told as NOT_APPLICABLE with the drive wording, again over the
             // advice left by the encryption check.
             SetOn(t.Drive(5), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
         },
         drive(5),
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE | The physical drive status is not OK - ATTR_NAME_STATUS != OK "
         "| Initialize/Enable encryption on the controller"},
        {"4K-native drive",
         [](VolumeConversion& t) { SetOn(t.Drive(5), "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"); },
         drive(5), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE |  | "},
        {"failed 4K-native drive",
         [](VolumeConversion& t) {
             SetOn(t.Drive(5), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
             // With both faults the answer takes the volume wording, unlike a failed drive of the
             // usual type. Encryption is on here, so no earlier advice remains and the last part
             // is empty.
             SetOn(t.Drive(5), "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
         },
         drive(5),
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK | The volume status is not OK - ATTR_NAME_STATUS "
         "!= OK | "},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row starts from the controller's own values; its change is then laid over the new
        // tree.
        Reread();
        c.change(*this);
        // The target is looked up only now, after the change. The temporary operation lives to the
        // end of the full expression, so its filter can be used within it.
        EXPECT_EQ(ConversionAnswer(WriteSetEncryptionEncode().pFilterImpl()->Apply(c.target(*this)), c.expected),
                  c.expected)
            << c.name;
        // Rebuilding alone would not be enough, because the devices are kept: a status of FAILED
        // would carry over into the next row.
        UndoConversionChanges();
    }
}

// The counterpart for the disable filter, where encrypted units are available and plaintext ones
// are refused. A plaintext unit is told as NOT_APPLICABLE, where encoding an encrypted one says
// ALREADY_CIPHERTEXT.
TEST_F(VolumeConversion, DisableReasons)
{
    auto volume = [](int n) { return [n](VolumeConversion& t) { return t.Volume(n); }; };
    auto array = [](int n) { return [n](VolumeConversion& t) { return t.ArrayOf(n); }; };
    auto drive = [](int n) { return [n](VolumeConversion& t) { return t.Drive(n); }; };
    auto none = [](VolumeConversion&) {};
    // The array rows mirror the encode table: volume 4 is the only encrypted one in its array, so
    // once it fails the answer is "No volumes are encrypted".
    const ConversionCase cases[] = {
        {"encrypted volume", none, volume(2), "-"},
        {"plaintext volume", none, volume(0),
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE | The volume is not encrypted | "},
        {"encryption off",
         [](VolumeConversion& t) {
             SetOn(t.Controller("1"), "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
         },
         drive(4), kDisabled},
        {"volume of a cache array",
         [](VolumeConversion& t) { SetOn(t.ArrayOf(2), "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"); },
         volume(2),
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE | Cannot encode an array type - "
         "ATTR_NAME_ARRAY_TYPE is CACHE, SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or "
         "SPLIT_MIRROR_SET_BACKUP_ORPHAN | "},
        {"initialising array",
         [](VolumeConversion& t) {
             // The array's own status blocks it here, although its encrypted volume 4 is still fit
             // to be disabled.
             SetOn(t.ArrayOf(4), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE");
         },
         array(4),
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE | The array has an initializing logical "
         "drive | Wait for the initialization to complete"},
        {"array with an encrypted volume", none, array(4), "-"},
        {"array whose encrypted volume failed",
         [](VolumeConversion& t) { SetOn(t.Volume(4), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"); }, array(4),
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE | No volumes are encrypted | "},
        {"encrypted drive", none, drive(4), "-"},
        {"plaintext drive", none, drive(5),
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE | The physical drive is not encrypted | "},
        {"4K-native drive",
         [](VolumeConversion& t) { SetOn(t.Drive(4), "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"); },
         drive(4), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE |  | "},
        {"one-button set-up",
         [](VolumeConversion& t) {
             SetOn(t.Controller("1"), "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
                   "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE");
         },
         volume(2),
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE | The controller has been set up in One "
         "Button encryption mode | Disable One Button Encryption by performing a factory reset"},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reread();
        c.change(*this);
        EXPECT_EQ(ConversionAnswer(WriteSetEncryptionDisableOnUnit().pFilterImpl()->Apply(c.target(*this)), c.expected),
                  c.expected)
            << c.name;
        UndoConversionChanges();
    }
}

TEST_F(VolumeConversion, ParametersOfferTheArraysOwnCandidatesAndALoginOnlyWithoutSession)
{
    // The officer's role is the default, so a run that gives only a password logs in as the
    // officer.
    const std::string login = "ATTR_NAME_ENCRYPTION_MYROLE [ ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO* "
                              "ATTR_VALUE_ENCRYPTION_MYROLE_USER ] ATTR_NAME_ENCRYPTION_PASSWORD 8..16 [  ] ";
    const std::string keep =
        "ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA [ ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE "
        "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE* ] ";
    // The upper limit equals the number of candidates: volumes 0 and 1 give 1..2, and the
    // encrypted volume 2 is left out.
    EXPECT_EQ(ConversionTree(*WriteSetEncryptionEncode().GetCapability(ArrayOf(0))),
              keep + login + "ATTR_NAME_UNIQUE_ID 1..2 [ " + IdOf(0) + " " + IdOf(1) + " ] ");
    // A drive offers only the choice that does not keep data, without marking it as default, and
    // no list of units.
    EXPECT_EQ(ConversionTree(*WriteSetEncryptionEncode().GetCapability(Drive(5))),
              "ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA [ ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE ] " +
                  login);
    // Disabling has no choice of data to make. Only volume 2 is encrypted in this array, hence
    // 1..1.
    EXPECT_EQ(ConversionTree(*WriteSetEncryptionDisableOnUnit().GetCapability(ArrayOf(0))),
              login + "ATTR_NAME_UNIQUE_ID 1..1 [ " + IdOf(2) + " ] ");

    ASSERT_TRUE(LogInAsOfficer());
    // With a session the role and password are no longer asked for, and a single volume then has
    // no parameters at all.
    EXPECT_EQ(ConversionTree(*WriteSetEncryptionDisableOnUnit().GetCapability(Volume(2))), "");
    EXPECT_EQ(ConversionTree(*WriteSetEncryptionDisableOnUnit().GetCapability(ArrayOf(4))),
              "ATTR_NAME_UNIQUE_ID 1..1 [ " + IdOf(4) + " ] ");
    // An array with nothing left to encode offers no unit.
    SetOn(Volume(3), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
    // The data choice is still offered, but the unit list is empty and its limits become 1..0.
    EXPECT_EQ(ConversionTree(*WriteSetEncryptionEncode().GetCapability(ArrayOf(3))),
              keep + "ATTR_NAME_UNIQUE_ID 1..0 [ ] ");
}

TEST_F(VolumeConversion, LoginStepsAndRefusalsSendNothingTheyShouldNot)
{
    // The write counts below start from here.
    sim_->machine().Log().Clear();
    const std::vector<std::pair<std::string, std::string>> keep = {{kKeepData, kKeepTrue}};
    // No choice of data: refused before any login.
    EXPECT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionEncode>(Volume(0))),
              "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA");
    // With the data choice given, the run gets as far as the login and fails for lack of both a
    // session and a password.
    EXPECT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionEncode>(Volume(0), keep)),
              "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    // The guess has 15 characters, within the 8..16 offered, and reaches the controller: it is the
    // single write counted below.
    EXPECT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionDisableOnUnit>(
                  Volume(2), {{"ATTR_NAME_ENCRYPTION_PASSWORD", "Wrong-Guess-11!"}})),
              "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    // The filter answers a run that skipped it.
    const Core::OperationReturn refused = Run<WriteSetEncryptionEncode>(
        Volume(2), {{kKeepData, kKeepTrue}, {"ATTR_NAME_ENCRYPTION_PASSWORD", kConversionOfficer}});
    // The filter's reason takes the place of an operation failure reason, and its explanation
    // comes along in the result.
    EXPECT_EQ(StatusAndFirstReason(refused), "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT");
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), "The volume is already encrypted");
    EXPECT_EQ(EncryptionWrites(), 1u); // the one refused password

    // Identifiers outside the array's candidates are passed over: an
    // encrypted volume of the array, a plaintext one of the other array.
    sim_->machine().Log().Clear();
    // With all three identifiers passed over no unit remains, and that makes the argument invalid.
    // Passing over some of them is no error as long as one candidate is left.
    EXPECT_EQ(StatusAndFirstReason(
                  Run<WriteSetEncryptionEncode>(ArrayOf(0), {{kKeepData, kKeepTrue},
                                                             {"ATTR_NAME_ENCRYPTION_PASSWORD", kConversionOfficer},
                                                             {"ATTR_NAME_UNIQUE_ID", IdOf(2)},
                                                             {"ATTR_NAME_UNIQUE_ID", IdOf(3)},
                                                             {"ATTR_NAME_UNIQUE_ID", "no such unit"}})),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
    EXPECT_EQ(UnitCommands(), 0u);
    EXPECT_EQ(EncryptionWrites(), 1u); // the login it made, and ended
    // A login made from a run's own password is not kept as a session.
    EXPECT_FALSE(Reread()->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));

    // A stored session wins over a password and stays; once it has timed
    // out the run fails even with a password.
    ASSERT_TRUE(LogInAsOfficer());
    // The wrong password would fail if it were tried; the run succeeds because the stored session
    // is used in its place.
    EXPECT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionDisableOnUnit>(
                  Volume(2), {{"ATTR_NAME_ENCRYPTION_PASSWORD", "Wrong-Guess-11!"}})),
              "ok");
    EXPECT_EQ(Reread()->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    // Moves the clock past the life of the session without waiting in real time.
    sim_->clock().Advance(1201 * 1000);
    Reread();
    // The password is the right one, yet no new login is made from it. The expired session is
    // reported as a timeout, distinct from never having logged in.
    EXPECT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionEncode>(
                  Volume(3), {{kKeepData, kKeepTrue}, {"ATTR_NAME_ENCRYPTION_PASSWORD", kConversionOfficer}})),
              "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
}

TEST_F(VolumeConversion, EncodedVolumesBecomeEncryptedOnTheClockAndPlaintextAgain)
{
    // Taken before any conversion, and used later both as arguments and to find the volumes in the
    // dumps.
    const std::string first = IdOf(0), second = IdOf(1), other = IdOf(3), encrypted = IdOf(2);
    sim_->machine().Log().Clear();
    // A one-shot login as the user, who holds the conversion capability.
    ASSERT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionEncode>(
                  ArrayOf(0), {{kKeepData, kKeepTrue},
                               {"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"},
                               {"ATTR_NAME_ENCRYPTION_PASSWORD", kConversionUser},
                               {"ATTR_NAME_UNIQUE_ID", encrypted},
                               {"ATTR_NAME_UNIQUE_ID", first},
                               {"ATTR_NAME_UNIQUE_ID", other},
                               {"ATTR_NAME_UNIQUE_ID", second}})),
              "ok");
    // Four identifiers were given, but only the two plaintext volumes of this array are sent.
    // Volumes 2 and 3 are dropped without failing the run.
    EXPECT_EQ(UnitCommands(), 2u);
    EXPECT_FALSE(Reread()->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    // Success means the controller took the command, not that the volume is converted: it still
    // reads as plaintext.
    EXPECT_EQ(Volume(0)->GetValueFor(kEncryption), kOff);
    sim_->clock().Advance(2 * 1000);
    Reread();
    EXPECT_EQ(Volume(1)->GetValueFor(kEncryption), kOff);
    // Together with the first step this makes 12,000 on the clock. Both volumes are still
    // plaintext at 2,000 and encrypted by now.
    sim_->clock().Advance(10 * 1000);
    Reread();
    EXPECT_EQ(Volume(0)->GetValueFor(kEncryption), kOn);
    EXPECT_EQ(Volume(1)->GetValueFor(kEncryption), kOn);
    // Its identifier was in the arguments too, so this shows that it was really passed over.
    EXPECT_EQ(Volume(3)->GetValueFor(kEncryption), kOff);
    std::string dump = TreeDumpOf(kConversionMachine, state_);
    // An empty dump would make the lookups below fail for a misleading reason, so the test stops
    // here.
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(DumpedEncryption(dump, first), kOn);
    EXPECT_EQ(DumpedEncryption(dump, second), kOn);
    EXPECT_EQ(DumpedEncryption(dump, other), kOff);

    // Back to plaintext under a stored session, which stays.
    ASSERT_TRUE(LogInAsOfficer());
    ASSERT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionDisableOnUnit>(Volume(0))), "ok");
    sim_->clock().Advance(2 * 1000);
    Reread();
    // While the conversion back is running the volume still counts as encrypted; only the running
    // mark shows that something is under way.
    EXPECT_EQ(Volume(0)->GetValueFor(kEncryption), kOn);
    EXPECT_TRUE(Volume(0)->IsAttributeTrue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING"));
    // A unit already converting is refused by the controller.
    Core::OperationReturn again("ATTR_VALUE_STATUS_SUCCESS");
    // Sent through Encryption directly, so that the controller answers and not the filter. The
    // result starts as a success, which only a refusal can turn into something else. The leading 0
    // goes with volumes; drives are addressed with 1.
    Encryption(Controller("1")).DisableOnUnit(0, 0, again);
    EXPECT_NE(StatusAndFirstReason(again), "ok");
    sim_->clock().Advance(10 * 1000);
    Reread();
    // The refused second command did not disturb the conversion already running.
    EXPECT_EQ(Volume(0)->GetValueFor(kEncryption), kOff);
    EXPECT_EQ(Controller("1")->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"),
              "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    dump = TreeDumpOf(kConversionMachine, state_);
    EXPECT_EQ(DumpedEncryption(dump, first), kOff);
    // Only the first volume was turned back; the other one from the same array run stays
    // encrypted.
    EXPECT_EQ(DumpedEncryption(dump, second), kOn);
    // And the plaintext volume can be encoded again.
    EXPECT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionEncode>(Volume(0), {{kKeepData, kKeepTrue}})), "ok");
}

TEST_F(VolumeConversion, DrivesConvertBothWays)
{
    ASSERT_TRUE(LogInAsOfficer());
    const std::string plainId = Drive(5)->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const std::string encryptedId = Drive(4)->GetValueFor("ATTR_NAME_UNIQUE_ID");
    // No data choice is given and the run still succeeds, whereas a volume without it is refused
    // with ARGUMENT_MISSING.
    ASSERT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionEncode>(Drive(5))), "ok");
    ASSERT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionDisableOnUnit>(Drive(4))), "ok");
    Reread();
    // Both commands were accepted, but until the clock moves the drives keep their former state,
    // even in a new tree.
    EXPECT_FALSE(Drive(5)->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"));
    EXPECT_TRUE(Drive(4)->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"));
    // The controller refuses a drive that is already converting.
    Core::OperationReturn again("ATTR_VALUE_STATUS_SUCCESS");
    // Goes past the filter, as with the volume above, so the refusal is the controller's own.
    Encryption(Controller("1")).EncodeUnit(1, 5, false, again);
    EXPECT_NE(StatusAndFirstReason(again), "ok");
    sim_->clock().Advance(12 * 1000);
    Reread();
    EXPECT_TRUE(Drive(5)->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"));
    EXPECT_FALSE(Drive(4)->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"));
    const std::string dump = TreeDumpOf(kConversionMachine, state_);
    // The second process has to agree for both directions, the newly encrypted drive here and the
    // plaintext one below.
    EXPECT_EQ(DumpedDeviceAttribute(dump, "<Attribute ATTR_NAME_UNIQUE_ID=\"" + plainId + "\"",
                                    "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"),
              "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE");
    EXPECT_EQ(DumpedDeviceAttribute(dump, "<Attribute ATTR_NAME_UNIQUE_ID=\"" + encryptedId + "\"",
                                    "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"),
              "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE");
}

TEST_F(VolumeConversion, AUnitTheControllerRefusesStopsTheArrayRun)
{
    ASSERT_TRUE(LogInAsOfficer());
    // Starts the first conversion and deliberately leaves the tree unread, since a reread would
    // bring in what the controller now knows.
    ASSERT_EQ(StatusAndFirstReason(Run<WriteSetEncryptionEncode>(Volume(0), {{kKeepData, kKeepTrue}})), "ok");
    // The tree still shows the first volume plaintext; the controller,
    // already converting it, refuses, and the second is not sent.
    sim_->machine().Log().Clear();
    const Core::OperationReturn result = Run<WriteSetEncryptionEncode>(
        ArrayOf(0), {{kKeepData, kKeepTrue}, {"ATTR_NAME_UNIQUE_ID", IdOf(0)}, {"ATTR_NAME_UNIQUE_ID", IdOf(1)}});
    EXPECT_NE(StatusAndFirstReason(result), "ok");
    // The one command is the refused one for the first volume. Two would mean that the run went on
    // after the failure.
    EXPECT_EQ(UnitCommands(), 1u);
    // Zero means no conversion was started on the second volume.
    EXPECT_EQ(SimLogicalDrive(0, 1).detail.encodeStartedAt, 0u);
    // A run that fails leaves the stored session as it was.
    EXPECT_EQ(Reread()->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
}

TEST_F(VolumeConversion, TheControllerRefusesConversionsItCannotDo)
{
    // Sets the states in the simulated controller itself and not in the tree, because this test is
    // about the controller's answers.
    sim_->machine().Change([](Sim::MachineDescription& machine) {
        Sim::ArrayController& c = *machine.adapters.at(0).controller;
        c.FindLogicalDrive(2)->detail.additionalEncryptionFlags = 0x04; // a volatile-key backup running
        c.FindLogicalDrive(4)->detail.encryptionFlags |= 0x02; // waiting for its key
    });
    ASSERT_TRUE(LogInAsOfficer());
    // Sends the commands without an operation around it, so no filter can refuse them first.
    Encryption encryption(Controller("1"));
    const struct {
        const char* name;
        std::function<void(Core::OperationReturn&)> send;
        bool accepted;
    } cases[] = {
        {"volatile action busy", [&](Core::OperationReturn& r) { encryption.DisableOnUnit(0, 2, r); }, false},
        {"key waiting", [&](Core::OperationReturn& r) { encryption.DisableOnUnit(0, 4, r); }, false},
        {"plaintext drive", [&](Core::OperationReturn& r) { encryption.DisableOnUnit(1, 5, r); }, false},
        {"encrypted drive", [&](Core::OperationReturn& r) { encryption.EncodeUnit(1, 4, false, r); }, false},
        {"no such drive", [&](Core::OperationReturn& r) { encryption.EncodeUnit(1, 40, false, r); }, false},
        // A volume just created is marked to stay plaintext.
        {"plaintext volume", [&](Core::OperationReturn& r) { encryption.DisableOnUnit(0, 3, r); }, true},
    };
    // The rows share one controller and are not undone in between. The accepted one comes last, so
    // it cannot affect the refusals.
    for (const auto& c : cases) {
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        c.send(result);
        EXPECT_EQ(result.IsSuccess(), c.accepted) << c.name;
    }
    // The accepted command leaves the volume with no encryption flags, so it remains plaintext. A
    // plaintext drive given the same command is refused.
    EXPECT_EQ(SimLogicalDrive(0, 3).detail.encryptionFlags, 0u);

    // A role without the conversion capability is refused.
    sim_->machine().Change([](Sim::MachineDescription& machine) {
        // Taken away after the login, so the refusal below shows that the capability is judged
        // when the command arrives and not only when the session begins.
        machine.adapters.at(0).controller->encryption->roleWords[0] &= ~0x40u;
    });
    Core::OperationReturn refused("ATTR_VALUE_STATUS_SUCCESS");
    // Volume 0 is plaintext and was not touched by the rows above, which leaves the missing
    // capability as the cause of the refusal.
    encryption.EncodeUnit(0, 0, true, refused);
    EXPECT_FALSE(refused.IsSuccess());
    // The refusal also has to leave the volume alone: no conversion was started.
    EXPECT_EQ(SimLogicalDrive(0, 0).detail.encodeStartedAt, 0u);
}

} // namespace
} // namespace Operations::Test
