// Submitted pages checked and moved into arguments, on the default machine's
// tree with a few attributes set by hand: the confirmation exchange, the
// refusals that no confirmation waives, and the rows whose transfer rewrites
// what the page offered.
#include "app/webui/DriveNames.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/tests/DefaultMachineFixture.h"

namespace WebUiTest {
namespace {

using VWDOPL::TextPairs;

// The generic handler with its argument list in view; every handler takes
// the rows of its id, so the generic one stands for all.
struct Probe : VWDOPL::OPLOperationHandler {
    using OPLOperationHandler::OPLOperationHandler;
    // Gives a reference into the handler, so a caller that outlives the handler has to copy the
    // list, as Submit does.
    const TextPairs& Arguments() const { return arguments_; }
};

// What one submission left behind, copied out of the handler and the page so that it can be
// compared after both are gone.
struct Outcome {
    bool result = false;
    // "TYPE line,line" per message.
    std::vector<std::string> notes;
    std::string status;
    TextPairs arguments;
    // The caller's pairs as they stand after the call. ApplyParameters edits the list it is given:
    // it takes a final confirmation off and may append a marker pair for the next round.
    TextPairs submitted;
};

// Sends submissions through a handler and records the result. A test sets the attributes a check
// looks at, calls Submit, often once without and once with the confirmation, and compares the
// Outcome. Attributes stay set on the devices for the rest of a test, so the order of the Set
// calls matters.
class ParameterTransfer : public DefaultMachineFixture {
protected:
    // The first controller becomes the master device now, so that the
    // selections of the tests do not read it again over the attributes they
    // set.
    void SetUp() override
    {
        DefaultMachineFixture::SetUp();
        ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    }

    void Set(const Core::DevicePtr& device, const char* name, const std::string& value)
    {
        device->SetAttribute(Core::NamedAttribute(name, value));
    }
    void Set(const std::string& id, const char* name, const std::string& value)
    {
        Set(Manager().GetDevice(id), name, value);
    }

    // Drives that none of the drive checks notices.
    Ids Plain(Ids ids)
    {
        // Gives all drives the same size and harmless flags, so a test can then change one
        // attribute and know which warning it causes. The ids are returned so that the call can
        // wrap a list where it is declared.
        for (const std::string& id : ids) {
            Set(id, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
            Set(id, "ATTR_NAME_MARKETING_BLOCKS", "500");
            Set(id, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_FALSE");
            Set(id, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE");
        }
        return ids;
    }

    // Runs one submission as the page would send it, with a new handler each time. Without a page
    // it makes a fresh one; a test that follows an exchange over several submissions passes the
    // same page again, so that the page's state carries over.
    Outcome Submit(const std::string& id, const std::string& device, TextPairs pairs,
                   VWDOPL::OperationPage page = VWDOPL::OperationPage())
    {
        EXPECT_TRUE(VWDOPL::SelectDevice(device));
        // The handler finds its target in this global list, so it must name the same device as the
        // selection above.
        VWDOPL_PRIVATE::GetOPLState().operationDevices = {device};
        if (!page)
            page = VWDOPL::MakeOperationPage(id);
        Probe handler(id);
        Outcome outcome;
        // Both arguments are changed by the call: the pairs may lose or gain entries, and the page
        // receives the notes and the status.
        outcome.result = handler.ApplyParameters(pairs, page);
        for (const VWDOPL::OperationMessage& note : page->ValidationNotes) {
            std::string lines;
            // The lines of a note are joined by commas, so a "CONFIRM" note with the lines x and y
            // reads "CONFIRM x,y".
            for (const std::string& line : note.NoteContent)
                lines += (lines.empty() ? "" : ",") + line;
            outcome.notes.push_back(note.NoteType + " " + lines);
        }
        outcome.status = page->Status;
        outcome.arguments = handler.Arguments();
        outcome.submitted = pairs;
        return outcome;
    }

    // The confirmation goes to the end of the list because it only counts as the last pair.
    static TextPairs Confirmed(TextPairs pairs)
    {
        pairs.emplace_back("Confirmed", "Yes");
        return pairs;
    }

    // Takes the first logical drive of the array without checking that there is one, so it needs
    // an array that holds at least one.
    std::string LogicalDrive() { return IdOf(*Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array_).Begin()); }
};

using Notes = std::vector<std::string>;

TEST_F(ParameterTransfer, OnlyAFinalYesWaivesTheConfirmations)
{
    const std::string drive = LogicalDrive();
    const std::string id = "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE";
    // Each round of questions ends with one CONFIRMNOTE, after the notes that ask.
    const Notes asked = {"CONFIRM STR_WARNING_EXTENT", "CONFIRMNOTE STR_CONFIRM_CONTINUE"};
    struct Case {
        TextPairs pairs;
        bool runs;
    };
    // Only the first case runs. "No" and the lower-case "yes" do not count, a "Yes" ahead of the
    // size is not the final pair, and the last case has no confirmation at all.
    const Case cases[] = {
        {{{"ATTR_NAME_SIZE", "10"}, {"Confirmed", "Yes"}}, true},
        {{{"ATTR_NAME_SIZE", "10"}, {"Confirmed", "No"}}, false},
        {{{"ATTR_NAME_SIZE", "10"}, {"Confirmed", "yes"}}, false},
        {{{"Confirmed", "Yes"}, {"ATTR_NAME_SIZE", "10"}}, false},
        {{{"ATTR_NAME_SIZE", "10"}}, false},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Submit(id, drive, c.pairs);
        const std::string label = ::testing::PrintToString(c.pairs);
        EXPECT_EQ(outcome.result, c.runs) << label;
        if (c.runs) {
            EXPECT_TRUE(outcome.notes.empty()) << label;
            EXPECT_EQ(outcome.arguments, (TextPairs{{"ATTR_NAME_SIZE", "10"}})) << label;
        } else {
            EXPECT_EQ(outcome.notes, asked) << label;
            EXPECT_EQ(outcome.status, "ConfirmNeeded") << label;
            // A submission that still has to be confirmed leaves no arguments behind, so nothing
            // half-checked can be executed.
            EXPECT_TRUE(outcome.arguments.empty()) << label;
        }
        // A final confirmation pair never reaches the operation or the page.
        EXPECT_NE(outcome.submitted.back(), (std::pair<std::string, std::string>("Confirmed", c.pairs.back().second)))
            << label;
    }
}

TEST_F(ParameterTransfer, ACleanSubmissionClearsOldNotesAndKeepsTheStatus)
{
    // The page looks as if an earlier round had left a question open: an old note and the status
    // that goes with it.
    const VWDOPL::OperationPage page = VWDOPL::MakeOperationPage("OPERATION_WRITE_SCRIPTED");
    page->ValidationNotes = {VWDOPL::OperationMessage("CONFIRM", "STR_OLD")};
    page->Status = "ConfirmNeeded";
    // An id without a row passes every pair, attribute or not, in order.
    const TextPairs pairs = {{"b", "1"}, {"ATTR_NAME_A", "2"}, {"b", "3"}};
    Probe handler("OPERATION_WRITE_SCRIPTED");
    // The same handler is used twice. The second call must replace the arguments of the first,
    // leaving three pairs and not six.
    for (int call = 0; call < 2; ++call) {
        TextPairs submitted = pairs;
        EXPECT_TRUE(handler.ApplyParameters(submitted, page));
        EXPECT_EQ(handler.Arguments(), pairs) << "call " << call;
    }
    EXPECT_TRUE(page->ValidationNotes.empty());
    // Success does not reset the status, so the status alone does not tell whether a submission
    // went through; the return value does.
    EXPECT_EQ(page->Status, "ConfirmNeeded");
}

TEST_F(ParameterTransfer, MissingPairsAndUnknownIdsAreRefusedInEverySubmission)
{
    const std::string drive = LogicalDrive();
    const Notes refused = {"ERROR STR_ERROR_INVALID_PARAMS"};
    struct Case {
        const char* id;
        std::string device;
        TextPairs pairs;
    };
    // In turn: a move without a drive id, a move to an id no device has, a list in which one of
    // two ids is unknown, and two submissions without any pair. One bad id in "a|nowhere" is
    // enough to refuse the whole list.
    const Case cases[] = {
        {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE", drive, {{"ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"}}},
        {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE",
         drive,
         {{"ATTR_NAME_MOVE_TYPE", "X"}, {"ATTR_NAME_UNIQUE_ID", "nowhere"}}},
        {"OPERATION_WRITE_CREATE_ARRAY", controllers_[0], {{"ATTR_NAME_UNIQUE_ID", drives_[0] + "|nowhere"}}},
        {"OPERATION_WRITE_MANAGE_DATA_DRIVES", IdOf(array_), {}},
        {"OPERATION_WRITE_ERASE_DRIVE", drives_[0], {}},
    };
    for (const Case& c : cases) {
        // Each case is sent bare and confirmed and must give the same error both times, so a
        // confirmation cannot carry an invalid submission through.
        for (const TextPairs& pairs : {c.pairs, Confirmed(c.pairs)}) {
            const Outcome outcome = Submit(c.id, c.device, pairs);
            EXPECT_FALSE(outcome.result) << c.id;
            EXPECT_EQ(outcome.notes, refused) << c.id << ::testing::PrintToString(pairs);
            // An error asks for a corrected submission, whereas a question would set
            // "ConfirmNeeded".
            EXPECT_EQ(outcome.status, "ResubmitNeeded") << c.id;
            EXPECT_TRUE(outcome.arguments.empty()) << c.id;
        }
    }
}

TEST_F(ParameterTransfer, CreateArrayAsksAboutSizesAndBootDrivesThenPassesIdsAndInterface)
{
    const Ids drives = Plain({drives_[0], drives_[1]});
    // The second drive gets 600 against the 500 of the first, and the boot flag below. Each of the
    // two changes accounts for one of the two questions expected.
    Set(drives[1], "ATTR_NAME_MARKETING_BLOCKS", "600");
    Set(drives[1], "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
    // The page sends all chosen drives in a single pair, with the ids joined by "|".
    const TextPairs pairs = {{"ATTR_NAME_UNIQUE_ID", drives[0] + "|" + drives[1]}};

    const Outcome asked = Submit("OPERATION_WRITE_CREATE_ARRAY", controllers_[0], pairs);
    EXPECT_EQ(asked.notes, (Notes{"CONFIRM STR_WARNING_MIXED_CAP_CREATE", "CONFIRM STR_WARNING_BOOT_DRIVE_IN_ARRAY",
                                  "CONFIRMNOTE STR_CONFIRM_CONTINUE"}));
    EXPECT_EQ(asked.status, "ConfirmNeeded");

    // Once confirmed, the joined pair is split into one pair per drive, in the order chosen, and
    // the interface of the first drive is added at the end.
    const Outcome confirmed = Submit("OPERATION_WRITE_CREATE_ARRAY", controllers_[0], Confirmed(pairs));
    EXPECT_TRUE(confirmed.result);
    EXPECT_EQ(confirmed.arguments,
              (TextPairs{{"ATTR_NAME_UNIQUE_ID", drives[0]},
                         {"ATTR_NAME_UNIQUE_ID", drives[1]},
                         {"ATTR_NAME_INTERFACE", Manager().GetDevice(drives[0])->GetValueFor("ATTR_NAME_INTERFACE")}}));

    // This drive has no boot flag and no second drive to differ from, so the question that comes
    // first belongs to the operation itself.
    const Outcome raid0 =
        Submit("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", controllers_[0], {{"ATTR_NAME_UNIQUE_ID", drives[0]}});
    EXPECT_EQ(raid0.notes.front(), "CONFIRM STR_CONFIRM_CREATE_ARRAY_AND_RAID0|1");
}

TEST_F(ParameterTransfer, LogicalDriveStripsAreBlocksAndLargeFullStripesWarn)
{
    const std::string array = IdOf(array_);
    // The cache size and the stripe limit are attributes of the controller, so they are set on the
    // array's parent and not on the array.
    const Core::DevicePtr controller = array_->GetParent();
    Set(controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "1024");
    Set(controller, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", "1");
    const std::string warning = "CONFIRM STR_WARNING_TRANSFORMATIONS_NOT_AVAILABLE";
    struct Case {
        const char* cache;
        TextPairs pairs;
        bool warns;
    };
    // Six data drives, RAID 5, strip 256 KiB: a full stripe of 5 x 512 x 2
    // blocks.
    const TextPairs raidFirst = {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_STRIPE_SIZE", "256"}};
    // The same two pairs in the other order. Pairs are handled from first to last, so the strip is
    // checked before the level is known and no full stripe can be worked out.
    const TextPairs raidAfter = {{"ATTR_NAME_STRIPE_SIZE", "256"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}};
    // The full stripe above comes to 5 x 512 x 2 = 5120. That is more than a cache of 1024, which
    // warns, and less than one of 1000000, which does not.
    const Case cases[] = {
        {"1024", raidFirst, true},
        {"1000000", raidFirst, false},
        // The level after the strip is not known to it: no full stripe.
        {"1024", raidAfter, false},
        // Creating needs a transformation cache to compare with.
        {"0", raidFirst, false},
    };
    for (const Case& c : cases) {
        Set(controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", c.cache);
        const Outcome outcome = Submit("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array, c.pairs);
        // A case counts as warned only with exactly two notes, the warning first and the closing
        // note after it.
        EXPECT_EQ(outcome.notes.size() == 2 && outcome.notes[0] == warning, c.warns)
            << c.cache << ::testing::PrintToString(outcome.notes);
    }
    // Migrating compares a cache of 0 as well, and without a cache the
    // largest safe full stripe.
    Set(controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "0");
    EXPECT_EQ(Submit("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", LogicalDrive(), raidFirst).notes.front(), warning);
    // Removing the attribute is not the same as setting it to 0. With no cache size to compare,
    // the stripe of 5120 is held against the safe limit, still 1 from the start of the test, and
    // warns again.
    controller->RemoveAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE");
    EXPECT_EQ(Submit("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", LogicalDrive(), raidFirst).notes.front(), warning);
    // The limit is now above 5120, so the last of the comparisons passes and no question is left.
    Set(controller, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", "1000000");
    EXPECT_TRUE(Submit("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", LogicalDrive(), raidFirst).notes.empty());

    // The strip is submitted in KiB and passed on in blocks of 512 bytes: 256 x 1024 / 512 = 512.
    const Outcome confirmed = Submit("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array, Confirmed(raidFirst));
    EXPECT_EQ(confirmed.arguments,
              (TextPairs{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_STRIPE_SIZE", "512"}}));
}

TEST_F(ParameterTransfer, RefusalsStandEvenAfterAConfirmation)
{
    const Ids data = VWDOPL::GetDataDriveIds(array_);
    // The swap below needs two drives.
    ASSERT_GE(data.size(), 2u);
    // The array's own drives with the first two swapped and the rest in place. It is the same set
    // in another order, which must count as no change, so the check may not depend on the order of
    // the ids.
    const std::string reordered = data[1] + "|" + data[0] + [&] {
        std::string rest;
        for (std::size_t i = 2; i < data.size(); ++i)
            rest += "|" + data[i];
        return rest;
    }();
    const Ids spares = Plain({drives_.back(), drives_[drives_.size() - 2]});
    Set(spares[0], "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
    // The boot flag would bring up a question of its own. The expected notes hold the error alone,
    // so a refusal must not be mixed with questions that a "Yes" could answer.
    Set(spares[1], "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
    struct Case {
        const char* id;
        TextPairs pairs;
        Notes notes;
        const char* status;
    };
    // The second case reaches the refusal of the first through another operation, with the
    // transformation type naming the move. The third is refused because one of the two spares has
    // failed.
    const Case cases[] = {
        {"OPERATION_WRITE_MOVE_ARRAY",
         {{"ATTR_NAME_UNIQUE_ID", reordered}},
         {"ERROR STR_MOVE_ARRAY_NO_CHANGES_MADE"},
         "ResubmitNeeded"},
        {"OPERATION_WRITE_MANAGE_DATA_DRIVES",
         {{"ATTR_NAME_TRANSFORMATION_TYPE", "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY"},
          {"ATTR_NAME_UNIQUE_ID", reordered}},
         {"ERROR STR_MOVE_ARRAY_NO_CHANGES_MADE"},
         "ResubmitNeeded"},
        {"OPERATION_WRITE_MANAGE_SPARE_DRIVE",
         {{"ATTR_NAME_UNIQUE_ID", spares[0] + "|" + spares[1]}},
         {"ERROR STR_WARNING_FAILED_SPARE"},
         "ResubmitNeeded"},
    };
    for (const Case& c : cases) {
        // The confirmed copy must fail exactly like the bare one, with the same notes and no
        // arguments.
        for (const TextPairs& pairs : {c.pairs, Confirmed(c.pairs)}) {
            const Outcome outcome = Submit(c.id, IdOf(array_), pairs);
            EXPECT_FALSE(outcome.result) << c.id;
            EXPECT_EQ(outcome.notes, c.notes) << c.id;
            EXPECT_EQ(outcome.status, c.status) << c.id;
            EXPECT_TRUE(outcome.arguments.empty()) << c.id;
        }
    }
}

TEST_F(ParameterTransfer, OddDrivesForAMirrorMigrateOrAreRefused)
{
    // The first array holds a RAID 10 logical drive over six data drives.
    const Core::DevicePtr controller = array_->GetParent();
    const Ids added = Plain({drives_.back(), drives_[drives_.size() - 2]});
    // Adds one or two drives to the array. The type "X" is only a placeholder that has to be
    // passed through.
    auto expand = [&](std::size_t count, bool confirmed = false) {
        TextPairs pairs = {{"ATTR_NAME_EXPAND_TYPE", "X"},
                           {"ATTR_NAME_UNIQUE_ID", count == 1 ? added[0] : added[0] + "|" + added[1]}};
        return Submit("OPERATION_WRITE_EXPAND_ARRAY", IdOf(array_), confirmed ? Confirmed(pairs) : pairs);
    };
    // The array's own drives are made plain as well, so that no comparison between old and new
    // drives adds a note.
    Plain(VWDOPL::GetDataDriveIds(array_));
    Set(controller, "ATTR_NAME_PARITY_RAID_SUPPORTED", "ATTR_VALUE_PARITY_RAID_SUPPORTED_TRUE");
    Set(controller, "ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_FALSE");
    EXPECT_EQ(expand(1).notes, (Notes{"CONFIRM STR_EXPAND_ARRAY_MIGRATE_RAID5", "CONFIRMNOTE STR_CONFIRM_CONTINUE"}));
    // Six drives and two more make eight, which still pair up for a mirror, so nothing is asked.
    // One more makes seven, and the mirror can only be kept by migrating to another level.
    EXPECT_TRUE(expand(2).result);
    // Only this attribute changes, and with it the level that the question offers for the odd
    // count.
    Set(controller, "ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_TRUE");
    EXPECT_EQ(expand(1).notes.front(), "CONFIRM STR_EXPAND_ARRAY_MIGRATE_RAIDVPX");

    // Without parity the odd count is refused; the drive checks after it
    // would only offer a confirmation past the refusal.
    Set(controller, "ATTR_NAME_PARITY_RAID_SUPPORTED", "ATTR_VALUE_PARITY_RAID_SUPPORTED_FALSE");
    Set(controller, "ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_FALSE");
    // The one drive now also has two marks that would each raise a question. The error has to be
    // the only note all the same.
    Set(added[0], "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
    Set(added[0], "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
    for (bool confirmed : {false, true}) {
        const Outcome outcome = expand(1, confirmed);
        EXPECT_EQ(outcome.notes, (Notes{"ERROR STR_EXPAND_ARRAY_EVEN_REQUIRED"})) << confirmed;
        // This refusal has a status of its own, unlike the "ResubmitNeeded" of the other refusals.
        EXPECT_EQ(outcome.status, "ExecutedWithError");
        EXPECT_TRUE(outcome.arguments.empty());
    }
    // The first drive still has both marks here. With an even count they are only questions, so
    // the confirmation lets the expansion through.
    const Outcome two = expand(2, true);
    EXPECT_EQ(two.arguments, (TextPairs{{"ATTR_NAME_EXPAND_TYPE", "X"},
                                        {"ATTR_NAME_UNIQUE_ID", added[0]},
                                        {"ATTR_NAME_UNIQUE_ID", added[1]}}));
}

TEST_F(ParameterTransfer, RowsThatRewriteWhatThePageOffered)
{
    const Ids data = VWDOPL::GetDataDriveIds(array_);
    ASSERT_EQ(data.size(), 6u);
    Set(controller_, "ATTR_NAME_SSD_CACHING_VERSION", "2");
    // `pairs` is what the page sends and `arguments` what the operation must receive, compared in
    // full and in order.
    struct Case {
        const char* id;
        std::string device;
        TextPairs pairs;
        TextPairs arguments;
    };
    // The combined choice is split at "_WITH_", and the level comes before the policy in the
    // arguments. Of the repeated "b" only the last value, "3", is kept. Clearing drops what was
    // submitted and passes the forced flag alone, while enabling encryption keeps the submitted
    // pair and adds one. The choice without plaintext becomes two attributes, enabled and no mixed
    // volumes.
    const Case cases[] = {
        // Shrinking names the drives that go, and the operation takes them.
        {"OPERATION_WRITE_SHRINK_ARRAY",
         IdOf(array_),
         {{"ATTR_NAME_SHRINK_TYPE", "T"}, {"ATTR_NAME_UNIQUE_ID", data[2] + "|" + data[3]}},
         {{"ATTR_NAME_SHRINK_TYPE", "T"}, {"ATTR_NAME_UNIQUE_ID", data[2]}, {"ATTR_NAME_UNIQUE_ID", data[3]}}},
        {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
         IdOf(array_),
         {{"STR_RAID_AND_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0"},
          {"ATTR_NAME_SIZE", "9"}},
         {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"},
          {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
          {"ATTR_NAME_SIZE", "9"}}},
        // A level the page offered without a policy.
        {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
         IdOf(array_),
         {{"STR_RAID_AND_CACHE_WRITE_POLICY", "ATTR_VALUE_RAID_1"}},
         {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}}},
        {"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS",
         controllers_[0],
         {{"b", "1"}, {"a", "2"}, {"b", "3"}},
         {{"a", "2"}, {"b", "3"}}},
        {"OPERATION_WRITE_CLEAR_CONFIGURATION",
         controllers_[0],
         {{"ATTR_NAME_X", "1"}},
         {{"ATTR_NAME_CLEAR_CONFIGURATION_FORCED", "ATTR_VALUE_CLEAR_CONFIGURATION_FORCED_TRUE"}}},
        {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION",
         controllers_[0],
         {{"ATTR_NAME_X", "1"}},
         {{"ATTR_NAME_X", "1"}, {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}}},
        {"OPERATION_WRITE_SET_ENCRYPTION_MODE",
         controllers_[0],
         {{"ATTR_NAME_ENCRYPTION_ENABLED", "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT"}},
         {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
          {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"}}},
    };
    for (const Case& c : cases) {
        // All cases are sent confirmed, because some of these operations ask first and would
        // otherwise return no arguments.
        const Outcome outcome = Submit(c.id, c.device, Confirmed(c.pairs));
        EXPECT_TRUE(outcome.result) << c.id;
        EXPECT_EQ(outcome.arguments, c.arguments) << c.id;
    }
    // Sends the second case again without the confirmation, to show the question that the loop had
    // waived.
    const Outcome raid0 = Submit("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", IdOf(array_), cases[1].pairs);
    EXPECT_EQ(raid0.notes.front(), "CONFIRM STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0");
}

TEST_F(ParameterTransfer, ErasesAreAlwaysConfirmed)
{
    const Ids drive = Plain({drives_[0]});
    VWDOPL::SelectDevice(drive[0]);
    // This flag is what brings the third note of the overwrite case.
    Set(drive[0], "ATTR_NAME_SANITIZE_WHITELISTED_DRIVE", "ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE");
    struct Case {
        const char* type;
        const char* pattern;
        Notes notes;
    };
    // The expected name is built by the library's own function, since it includes a time for the
    // given erase pattern. It is the second line of its note, hence the comma in front of it
    // below.
    const std::string name = VWDOPL_PRIVATE::PhysicalDriveNameWithSanitizeTime(Manager().GetDevice(drive[0]),
                                                                               "ATTR_VALUE_ERASE_PATTERN_OVERWRITE");
    // A data drive and a spare get different warnings, and only the overwrite pattern adds the
    // sanitize notes. The middle case has no warning of its own but still has to be confirmed.
    const Case cases[] = {
        {"ATTR_VALUE_DRIVE_TYPE_DATA", "ATTR_VALUE_ERASE_PATTERN_1", {"CONFIRMCRITICAL STR_WARNING_ERASE_APD"}},
        {"ATTR_VALUE_DRIVE_TYPE_OTHER", "ATTR_VALUE_ERASE_PATTERN_1", {}},
        {"ATTR_VALUE_DRIVE_TYPE_SPARE",
         "ATTR_VALUE_ERASE_PATTERN_OVERWRITE",
         {"CONFIRMCRITICAL STR_WARNING_ERASE_UPD", "CONFIRMCRITICAL STR_WARNING_ERASE_SANITIZE",
          "CONFIRM STR_WARNING_ERASE_SANITIZE_NO_WHITELIST," + name}},
    };
    for (const Case& c : cases) {
        Set(drive[0], "ATTR_NAME_DRIVE_TYPE", c.type);
        const TextPairs pairs = {{"ATTR_NAME_ERASE_PATTERN", c.pattern}};
        const Outcome outcome = Submit("OPERATION_WRITE_ERASE_DRIVE", drive[0], pairs);
        // A copy, because the closing note is added to it; the case with no warnings then expects
        // that note alone.
        Notes expected = c.notes;
        expected.push_back("CONFIRMNOTE STR_CONFIRM_CONTINUE");
        EXPECT_EQ(outcome.notes, expected) << c.type;
        EXPECT_EQ(outcome.status, "ConfirmNeeded");
        // The erase passes its pairs on unchanged once confirmed.
        EXPECT_EQ(Submit("OPERATION_WRITE_ERASE_DRIVE", drive[0], Confirmed(pairs)).arguments, pairs);
    }
    // The drive is still a spare from the last case. The page for several drives names its pattern
    // by group and not by attribute, and has a warning of its own.
    EXPECT_EQ(
        Submit("OPERATION_WRITE_ERASE_DRIVES", drive[0], {{"STR_SEL_ERASE_TYPE_GROUP0", "ATTR_VALUE_ERASE_PATTERN_1"}})
            .notes,
        (Notes{"CONFIRMCRITICAL STR_WARNING_ERASE_MULTI_UPD", "CONFIRMNOTE STR_CONFIRM_CONTINUE"}));
}

TEST_F(ParameterTransfer, EncryptionSetUpsTakeTheirSubmissionsInTurn)
{
    // The page offers the encryption choice.
    const VWDOPL::OperationPage page = VWDOPL::MakeOperationPage("OPERATION_WRITE_SET_ENCRYPTION_MODE");
    VWDOPL::OperationControl enabled;
    enabled.SetName("ATTR_NAME_ENCRYPTION_ENABLED");
    // One page serves all submissions of this test, because the exchange runs over several rounds.
    page->Controls = {enabled};
    const std::string id = "OPERATION_WRITE_SET_ENCRYPTION_MODE";

    // Express: the one-button confirmation adds the marker pair, which
    // comes back with the confirmation and asks for the agreement.
    TextPairs pairs = {{"ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO"},
                       {"ATTR_NAME_ENCRYPTION_ENCODE_DATA", "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE"}};
    Outcome first = Submit(id, controllers_[0], pairs, page);
    EXPECT_EQ(first.notes, (Notes{"CONFIRMCRITICAL STR_NOTE_SET_ENCRYPTION_ONE_BUTTON",
                                  "WARNING STR_NOTE_LOCAL_EXPRESS_ENCODE_TRUE", "CONFIRMNOTE STR_CONFIRM_CONTINUE"}));
    // An assertion, because the next round is built from this list. The marker comes back as the
    // page would send it, followed by the confirmation.
    ASSERT_EQ(first.submitted.back(), (std::pair<std::string, std::string>("ConfirmSetup", "")));
    // Submission two ends with "ConfirmSetup" and "Yes". Both are taken off, so the pairs equal
    // the original ones again, and the agreement is asked for instead of running the operation.
    Outcome second = Submit(id, controllers_[0], Confirmed(first.submitted), page);
    EXPECT_EQ(second.status, "AgreementNeeded");
    EXPECT_EQ(second.submitted, pairs);
    // Now there is no marker, only the pairs and "Yes", and the operation runs with neither helper
    // pair among its arguments.
    Outcome third = Submit(id, controllers_[0], Confirmed(second.submitted), page);
    EXPECT_TRUE(third.result);
    EXPECT_EQ(third.arguments, pairs);

    // A locally kept key: record it first; only the key name is escaped.
    Set(controllers_[0], "ATTR_NAME_MARKETING_NAME", "P1");
    Set(controllers_[0], "ATTR_NAME_SLOT", "3");
    Set(controllers_[0], "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "SN9");
    std::string system;
    // Looks up the system name by going through all variables; if the name occurred twice, the
    // last value would win.
    for (const auto& [name, value] : VWDOPL::GetVariables())
        system = name == "SystemName" ? value : system;
    // The key name contains "|" and "%" on purpose. "|" separates the parts of a note's text, so
    // an unescaped "a|b%" would be read as two parts; escaped, it is a%7Cb%25.
    pairs = {{"ATTR_NAME_ENCRYPTION_ENABLED", "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT"},
             {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
             {"ATTR_NAME_KEK_NAME", "a|b%"}};
    first = Submit(id, controllers_[0], pairs, page);
    EXPECT_EQ(first.notes.front(),
              "CONFIRMCRITICAL STR_NOTE_SET_ENCRYPTION_KEK_RECORD_PLUS_INFO|" + system + "|P1|3|SN9|a%7Cb%25");
    // The same three rounds as in the express set-up, so a locally kept key also needs both the
    // confirmation and the agreement.
    second = Submit(id, controllers_[0], Confirmed(first.submitted), page);
    EXPECT_EQ(second.status, "AgreementNeeded");
    third = Submit(id, controllers_[0], Confirmed(second.submitted), page);
    EXPECT_TRUE(third.result);
    // The page's single choice turns into two arguments. The second one says that plaintext
    // volumes are allowed, the opposite of the choice without plaintext.
    EXPECT_EQ(third.arguments[1],
              (std::pair<std::string, std::string>("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                                   "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE")));
}

TEST_F(ParameterTransfer, SettingsRowsConfirmOnlyRealChanges)
{
    // The mode in force is the one submitted below, so that case changes nothing and must run
    // without a question.
    Set(controllers_[0], "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY");
    Set(controllers_[0], "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT",
        "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE");
    Set(controllers_[0], "ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE");
    Set(controllers_[0], "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "1");
    struct Case {
        const char* id;
        TextPairs pairs;
        Notes notes;
    };
    // The cases come in two kinds: those with no notes run at once, and the others ask. Zero retry
    // attempts is a valid entry but has to be confirmed, and of the two write cache settings only
    // switching it off asks.
    const Case cases[] = {
        {"OPERATION_WRITE_SET_PORT_MODE", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY"}}, {}},
        {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE",
         {{"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE"},
          {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "0"}},
         {"CONFIRM STR_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_0", "CONFIRMNOTE STR_CONFIRM_CONTINUE"}},
        // The no-battery write cache switched off is read from the page.
        {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
         {{"ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"}},
         {"CONFIRMCRITICAL STR_WARNING_DISABLE_NBWC", "CONFIRMNOTE STR_CONFIRM_CONTINUE"}},
        {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
         {{"ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED"}},
         {}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Submit(c.id, controllers_[0], c.pairs);
        EXPECT_EQ(outcome.notes, c.notes) << c.id;
        // The expected result follows from the expected notes: a submission runs at once exactly
        // when it raises none.
        EXPECT_EQ(outcome.result, c.notes.empty()) << c.id;
    }
    // Confirmed, the accelerator's switch still reaches the operation.
    EXPECT_EQ(Submit("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", controllers_[0], Confirmed(cases[2].pairs)).arguments,
              cases[2].pairs);
}

} // namespace
} // namespace WebUiTest
