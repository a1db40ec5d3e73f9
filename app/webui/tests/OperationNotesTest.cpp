// Page notes on the default machine, with the attributes a row reads set by
// hand: which notes, of which type, in which order.
#include "app/webui/OperationNotes.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/tests/DefaultMachineFixture.h"
#include "app/webui/tests/ScriptedOperation.h"

#include <algorithm>

namespace WebUiTest {
namespace {

using VWDOPL_PRIVATE::GetOPLState;

// The notes of the id's page on the device, "TYPE line" joined by ", ".
// The page starts with a stale note, which must never survive.
// `capability` is a text as ScriptedOperation reads it.
std::string PageNotes(const std::string& id, const Core::DevicePtr& device, const std::string& capability = {},
                      VWDOPL::OperationControls controls = {})
{
    // The assignment replaces the whole list, so each call names exactly one device, and nothing
    // that an earlier call in the same test put there remains.
    GetOPLState().operationDevices = {device->GetValueFor("ATTR_NAME_UNIQUE_ID")};
    VWDOPL::OperationPage page = VWDOPL::MakeOperationPage(id);
    // Because the list is not empty to begin with, an expected "" proves that the handler cleared
    // the list, not merely that it added nothing. A handler that appended would show "NOTE STALE"
    // in front.
    page->Notes = {VWDOPL::OperationMessage("NOTE", "STALE")};
    // The controls have to be on the page before FillDetails runs. The encryption, expansion and
    // join pages take their limits or ids from them, and the tests expect fewer notes, or none,
    // when they are absent.
    page->Controls = std::move(controls);
    VWDOPL::CreateOperationHandler(id)->FillDetails(page, ParseCapability(capability));
    std::string text;
    for (const VWDOPL::OperationMessage& note : page->Notes) {
        // Notes are parted by ", " and the lines of one note by a single blank, so
        // "CONFIRMCRITICAL A B, CONFIRMNOTE C" is two notes, the first with two lines. Bars inside
        // a line are part of its text and pass through as they are.
        text += (text.empty() ? "" : ", ") + note.NoteType;
        for (const std::string& line : note.NoteContent)
            text += " " + line;
    }
    return text;
}

// Adds two ready devices and two shorthands to the default machine. The tests change attributes
// directly on the machine's devices and then compare the text of a page built for one of them, so
// within a test the order of the changes matters: a setting stays until it is overwritten or
// removed.
class OperationNotes : public DefaultMachineFixture {
protected:
    void SetUp() override
    {
        // The base has to run first, since the lines below use its manager and its id lists. They
        // also presume at least two controllers and one drive: index 1 and front() are not valid
        // on shorter lists.
        DefaultMachineFixture::SetUp();
        spareController_ = Manager().GetDevice(controllers_[1]);
        drive_ = Manager().GetDevice(drives_.front());
    }

    std::string Notes(const std::string& id, const Core::DevicePtr& device, const std::string& capability = {},
                      VWDOPL::OperationControls controls = {})
    {
        // Only forwards to the free function, which stays outside the fixture because
        // LastLogicalDriveNotes, with another base class, calls it too.
        return PageNotes(id, device, capability, std::move(controls));
    }

    // A null value removes the attribute. Absent and present are different inputs for some notes,
    // whatever the value is, so the tests need both.
    static void Set(const Core::DevicePtr& device, const char* name, const char* value)
    {
        if (value == nullptr)
            device->RemoveAttribute(name);
        else
            device->SetAttribute(Core::NamedAttribute(name, value));
    }

    // The second controller, which holds no logical drives. SparePagesReadTheArraysController uses
    // it for the exit warning that controller_ does not get.
    Core::DevicePtr spareController_;
    // Fetched once in SetUp. Selecting a device may read the controller again, so tests that
    // select take the drive anew by its id instead of going on with this pointer.
    Core::DevicePtr drive_;
};

// The cases run in order on the same two devices and nothing is undone between them. The
// multi-path attribute set by the third case, for instance, is still there for those after it. A
// new case must therefore set every attribute its notes depend on, and its place in the table can
// matter.
TEST_F(OperationNotes, CreationPages)
{
    const char* kPsr = "ATTR_NAME_PREDICTIVE_SPARE_REBUILD";
    const char* kEnabled = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED";
    // Presence counts here, not the value: with the attribute set to the FALSE value the page
    // still shows the mixed-path note, and with the attribute removed it does not. Other tests
    // simply use "x".
    const char* kMultiPath = "ATTR_NAME_MULTI_PATH_SUPPORTED";
    struct Case {
        const char* id;
        // Set on the device before the page is built (name, value; a null
        // value removes it).
        std::vector<std::pair<const char*, const char*>> attributes;
        bool onController;
        const char* notes;
    };
    // The block counts sit on the limits. 1052770304 blocks of 512 bytes are exactly 502 GiB (502
    // * 2097152) and bring no size note; one block more brings the first. 4294967297 is 2^32 + 1,
    // past 2 TiB, and would read as 1 if cut to 32 bits, losing both size notes. "  +2000000000"
    // must still be read as a number despite blanks and sign, and a missing count adds no size
    // note.
    const Case cases[] = {
        {"OPERATION_WRITE_NOT_IN_ANY_TABLE", {}, true, ""},
        {"OPERATION_WRITE_CREATE_ARRAY", {{kMultiPath, nullptr}}, true, "NOTE STR_NOTE_CREATE_ARRAY"},
        {"OPERATION_WRITE_CREATE_ARRAY",
         {{kMultiPath, "ATTR_VALUE_MULTI_PATH_SUPPORTED_FALSE"}},
         true,
         "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES, NOTE STR_NOTE_CREATE_ARRAY"},
        {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", {}, true, "NOTE STR_NOTE_CREATE_ARRAY_AND_RAID0"},
        {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
         {{"ATTR_NAME_FREE_BLOCKS", "1052770304"}},
         false,
         "NOTE STR_NOTE_LD_ALIGNMENT"},
        {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
         {{"ATTR_NAME_FREE_BLOCKS", "1052770305"}},
         false,
         "NOTE STR_NOTE_LD_ALIGNMENT, NOTE STR_NOTE_ABOVE_502GB"},
        {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
         {{"ATTR_NAME_FREE_BLOCKS", "4294967297"}},
         false,
         "NOTE STR_NOTE_LD_ALIGNMENT, NOTE STR_NOTE_ABOVE_502GB, NOTE STR_NOTE_ABOVE_2TB"},
        {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
         {{"ATTR_NAME_FREE_BLOCKS", "  +2000000000"}},
         false,
         "NOTE STR_NOTE_LD_ALIGNMENT, NOTE STR_NOTE_ABOVE_502GB"},
        {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
         {{"ATTR_NAME_FREE_BLOCKS", nullptr}},
         false,
         "NOTE STR_NOTE_LD_ALIGNMENT"},
        {"OPERATION_WRITE_SET_SPARE_MODE",
         {{kPsr, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"}},
         true,
         "WARNING STR_WARNING_ENABLE_PSA_MODE, NOTE STR_NOTE_ENABLE_PSA_MODE"},
        {"OPERATION_WRITE_SET_SPARE_MODE",
         {{kPsr, kEnabled}},
         true,
         "WARNING STR_WARNING_DISABLE_PSA_MODE, WARNING STR_WARNING_DISABLE_PSA_MODE_REBUILDS_COMPELTE"},
        {"OPERATION_WRITE_SET_SPARE_MODE", {{kPsr, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_OTHER"}}, true, ""},
        // Not a controller: no notes whatever the setting.
        {"OPERATION_WRITE_SET_SPARE_MODE", {{kPsr, kEnabled}}, false, ""},
        {"OPERATION_WRITE_CREATE_CACHING_ARRAY",
         {},
         true,
         "NOTE STR_NOTE_SELECT_DRIVES_FOR_ORRIN_CACHE, NOTE STR_NOTE_ORRIN_CACHE_ARRAY_NO_LD, "
         "NOTE STR_NOTE_ENABLE_ORRIN_CACHE_AFTER_CACHE_CREATION"},
        {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
         {},
         false,
         "NOTE STR_NOTE_ORRIN_CACHE_PERFORMACE_IMPROVEMENT, NOTE STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK, "
         "NOTE STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0"},
    };
    for (const Case& c : cases) {
        // The flag decides both where the attributes go and which device the page is for. The
        // spare mode page is run both ways with the same enabled setting: on the controller it
        // gives two warnings, on the array nothing.
        const Core::DevicePtr device = c.onController ? controller_ : array_;
        for (const auto& [name, value] : c.attributes)
            Set(device, name, value);
        // Several cases share an id, so a failure is told apart by the expected text printed
        // beside it, not by the id alone.
        EXPECT_EQ(Notes(c.id, device), c.notes) << c.id;
    }
}

TEST_F(OperationNotes, AnExposedDriveIsWarnedAboutLast)
{
    // Selecting may read the controller again: the attributes come after.
    ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(drive_)));
    // The pointer from SetUp may belong to a device object that the selection has replaced. An
    // attribute set on such an object could be missed by the page, so the array and the drive are
    // both looked up again by id before they are changed.
    array_ = Manager().GetDevice(IdOf(array_));
    Set(array_, "ATTR_NAME_FREE_BLOCKS", "4294967297");
    // The flag is set on the selected drive while the page is built for the array, so the warning
    // comes from a drive and not from the page's own device. It stands after the three size notes.
    Set(Manager().GetDevice(IdOf(drive_)), "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
    EXPECT_EQ(Notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array_),
              "NOTE STR_NOTE_LD_ALIGNMENT, NOTE STR_NOTE_ABOVE_502GB, NOTE STR_NOTE_ABOVE_2TB, "
              "WARNING STR_NOTE_DRIVE_EXPOSED_TO_OS");
}

// Each selection is tried with the controller's support off and then on. Nothing else changes
// between the two expectations, so the warning hangs on the controller's attribute.
TEST_F(OperationNotes, DrivesCutAt2TiBAreWarnedAboutOnTheSizePage)
{
    const char* kLarge = "ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED";
    const std::string plain = "NOTE STR_NOTE_LD_ALIGNMENT, NOTE STR_NOTE_ABOVE_502GB";
    const std::string warned = plain + ", WARNING STR_UI_NOTE_CAPACITY_CUT_AT_2TIB";
    // Selected drives (a new array), then the drives of a selected array.
    for (const std::string& selection : {drives_.front(), IdOf(array_)}) {
        // Selection comes first in each round, and the three devices are fetched only afterwards,
        // because selecting may replace the objects. The ids in the loop's list are strings taken
        // before the first round and stay usable.
        ASSERT_TRUE(VWDOPL::SelectDevice(selection));
        const Core::DevicePtr array = Manager().GetDevice(IdOf(array_));
        const Core::DevicePtr controller = Manager().GetDevice(IdOf(controller_));
        const Core::DevicePtr drive = Manager().GetDevice(drives_.front());
        // The free space lies between the two limits of CreationPages, above 1052770304 and below
        // 2^32. That is why the plain text has the 502 GB note but not the 2 TB one.
        Set(array, "ATTR_NAME_FREE_BLOCKS", "2000000000");
        // 4294967295 is 2^32 - 1, the largest count that fits in 32 bits. In blocks of 512 bytes
        // it is one block short of 2 TiB, the size at which a larger drive is cut.
        Set(drive, "ATTR_NAME_TOTAL_BLOCKS", "4294967295");
        Set(controller, kLarge, "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE");
        EXPECT_EQ(Notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array), warned) << selection;
        Set(controller, kLarge, "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE");
        EXPECT_EQ(Notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array), plain) << selection;
    }
}

TEST_F(OperationNotes, SparePagesReadTheArraysController)
{
    const char* kPsr = "ATTR_NAME_PREDICTIVE_SPARE_REBUILD";
    const char* kEnabled = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED";
    // The setting goes on the controller although the page is for the array. On this page the
    // enabled value brings the PSA warning and note; on the spare mode page in CreationPages the
    // same pair comes from the disabled value. The two expectations are opposite and must not be
    // aligned.
    Set(controller_, kPsr, kEnabled);
    Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", nullptr);
    // The controller holds logical drives: no exit warning.
    EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_SPARE_DRIVE", array_),
              "WARNING STR_WARNING_ENABLE_PSA_MODE, NOTE STR_NOTE_ENABLE_PSA_MODE, NOTE STR_NOTE_WASTE_PD");
    Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", "x");
    // Both inputs are now turned round: the PSA pair goes and the mixed-path note comes. The
    // WASTE_PD note stays, and closes the text in all three expectations of this test.
    Set(controller_, kPsr, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED");
    EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_SPARE_DRIVE", array_),
              "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES, NOTE STR_NOTE_WASTE_PD");

    // A controller without logical drives also gets the exit warning; a
    // device right below it stands in for the page's device.
    const Core::DeviceList children = spareController_->ChildrenSnapshot();
    // Guards the dereference of Begin() below: on an empty list there would be no child to read.
    ASSERT_FALSE(children.IsEmpty());
    const Core::DevicePtr child = *children.Begin();
    Set(spareController_, kPsr, kEnabled);
    // With both inputs present, this expectation fixes the full order: the PSA pair, the exit
    // warning, the mixed-path note and last the WASTE_PD note.
    Set(spareController_, "ATTR_NAME_MULTI_PATH_SUPPORTED", "x");
    EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_SPARE_DRIVE", child),
              "WARNING STR_WARNING_ENABLE_PSA_MODE, NOTE STR_NOTE_ENABLE_PSA_MODE, "
              "WARNING STR_WARNING_DISABLE_PSA_MODE_EXIT_TKV, NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES, "
              "NOTE STR_NOTE_WASTE_PD");
}

TEST_F(OperationNotes, DestructivePagesConfirmWithTheirQuestion)
{
    // The second array holds a RAID 10 and a RAID 0 logical drive.
    const Core::DeviceList arrays = Find("ATTR_VALUE_TYPE_ARRAY", controller_);
    // Takes the second array by position, so the test depends on the order in which Find lists the
    // arrays. The size and RAID checks that follow stop the test if another array has moved into
    // that place.
    const Core::DevicePtr mixed = *std::next(arrays.Begin());
    const Core::DeviceList volumes = Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", mixed);
    // Both logical drives are reached by position, the second with std::next further down, so the
    // count has to be settled before either is read.
    ASSERT_EQ(volumes.Size(), 2u);
    const Core::DevicePtr raid10 = *volumes.Begin();
    ASSERT_EQ(raid10->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_10");
    // Kept as a string of its own because Set takes a C string, and the pointer from c_str() is
    // good only as long as the string lives.
    const std::string number = raid10->GetValueFor("ATTR_NAME_DRIVE_NUMBER");

    EXPECT_EQ(Notes("OPERATION_WRITE_DELETE_ARRAY", array_),
              "CONFIRMCRITICAL STR_WARNING_DELETE_ARRAY, CONFIRMNOTE STR_WARNING_DELETE_ARRAY_QUESTION");
    // A device without logical drives below it, here a drive.
    EXPECT_EQ(Notes("OPERATION_WRITE_DELETE_ARRAY", drive_),
              "CONFIRMCRITICAL STR_WARNING_DELETE_ARRAY_NO_LOGICAL_DRIVE, "
              "CONFIRMNOTE STR_WARNING_DELETE_ARRAY_NO_LOGICAL_DRIVE_QUESTION");

    // The array's only redundant drive beside a RAID 0 one.
    Set(mixed, "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", number.c_str());
    // One note line carries the text key and its arguments, parted by bars: the marker LABEL, the
    // drive's id and its size in binary and decimal units. 1.46 TiB times about 1.0995 gives the
    // 1.61 TB in brackets. The same question follows both warnings below.
    const std::string raid10Question =
        "CONFIRMNOTE STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION|LABEL|" + IdOf(raid10) + "|1.46 TiB (1.61 TB)";
    EXPECT_EQ(Notes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", raid10),
              "CONFIRMCRITICAL STR_WARNING_DELETE_LOGICAL_DRIVE STR_WARNING_DELETE_LD_SPARE, " + raid10Question);
    // "99" is not this drive's number, so the page now names it as not the last deletable one, and
    // the NOT_LAST line goes in between the general line and the spare line. With the drive's own
    // number, as above, that line is left out.
    Set(mixed, "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", "99");
    EXPECT_EQ(Notes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", raid10),
              "CONFIRMCRITICAL STR_WARNING_DELETE_LOGICAL_DRIVE STR_WARNING_DELETE_LOGICAL_DRIVE_NOT_LAST "
              "STR_WARNING_DELETE_LD_SPARE, " +
                  raid10Question);
    // The RAID 0 drive itself gets no spare line.
    const Core::DevicePtr raid0 = *std::next(volumes.Begin());
    // The array still carries "99" from the step before, which is why the NOT_LAST line is
    // expected here as well. Moving this check above that step would change its text.
    EXPECT_EQ(Notes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", raid0),
              "CONFIRMCRITICAL STR_WARNING_DELETE_LOGICAL_DRIVE STR_WARNING_DELETE_LOGICAL_DRIVE_NOT_LAST, "
              "CONFIRMNOTE STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION|LABEL|" +
                  IdOf(raid0) + "|6.45 TiB (7.09 TB)");

    // The last caching logical drive names its array, as it is labelled.
    Core::DevicePtr cacheArray;
    // There is no early exit, so with several caching arrays the last one wins. The assertion
    // after the loop stops the test when there is none, before the pointer is used.
    for (const Core::DevicePtr& array : arrays) {
        if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
            cacheArray = array;
    }
    ASSERT_TRUE(cacheArray);
    // The label holds a bar, the same character that parts a line's arguments. The expected text
    // has the label unchanged, as "...LAST_CACHE_LUN|Fast|Cache".
    Set(cacheArray, "ATTR_NAME_ARRAY_LABEL", "Fast|Cache");
    const Core::DevicePtr cacheVolume = *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", cacheArray).Begin();
    EXPECT_EQ(Notes("OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", cacheVolume),
              "CONFIRMCRITICAL STR_WARNING_DISABLE_ORRIN_CACHE, CONFIRMCRITICAL "
              "STR_WARNING_DELETE_LAST_CACHE_LUN|Fast|Cache, "
              "CONFIRMNOTE STR_WARNING_DISABLE_ORRIN_CACHE_QUESTION");

    EXPECT_EQ(Notes("OPERATION_WRITE_CLEAR_CONFIGURATION", controller_),
              "CONFIRMCRITICAL STR_WARNING_CLEAR_CONFIG_1 STR_WARNING_CLEAR_CONFIG_2 STR_WARNING_CLEAR_CONFIG_3, "
              "CONFIRMNOTE STR_WARNING_CLEAR_CONFIG_QUESTION");
    EXPECT_EQ(Notes("OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", controller_),
              "CONFIRM STR_NOTE_ENABLE_HBA_RAID_CANCEL, CONFIRMNOTE STR_CONFIRM_CONTINUE");
}

// The single-drive page reads the state of its own drive. The steps change one group of attributes
// at a time, and each expectation builds on what the step before left set.
TEST_F(OperationNotes, ErasePagesWarnAboutSanitizeAndExposedDrives)
{
    // A physical drive is not told about a logical drive's data; a logical
    // drive is.
    const std::string erase = "NOTE STR_NOTE_ERASE";
    Set(drive_, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE");
    // Removed rather than set to FALSE, so the first expectation also covers a drive that has no
    // exposure attribute at all.
    Set(drive_, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", nullptr);
    EXPECT_EQ(Notes("OPERATION_WRITE_ERASE_DRIVE", drive_), erase);
    const Core::DevicePtr volume = *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller_).Begin();
    EXPECT_EQ(Notes("OPERATION_WRITE_ERASE_DRIVE", volume),
              "NOTE STR_NOTE_ERASE, NOTE STR_NOTE_ERASE_LD, NOTE STR_NOTE_ERASE_LD_2");

    // With all three attributes on, the order shows: the two sanitize warnings come before the
    // general note and the exposure warning after it.
    Set(drive_, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE");
    Set(drive_, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
    Set(drive_, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
    EXPECT_EQ(Notes("OPERATION_WRITE_ERASE_DRIVE", drive_),
              "WARNING STR_NOTE_ERASE_SANITIZE, WARNING STR_NOTE_ERASE_SANITIZE_RESTRICTED, " + erase +
                  ", WARNING STR_NOTE_ERASE_PORT_MODE_MIXED_BOOT_DRIVE");
    // On this page the boot flag only picks the wording of the exposure warning. The drive stays
    // exposed, so the last note changes its key and the rest of the text is the same.
    Set(drive_, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_FALSE");
    EXPECT_EQ(Notes("OPERATION_WRITE_ERASE_DRIVE", drive_),
              "WARNING STR_NOTE_ERASE_SANITIZE, WARNING STR_NOTE_ERASE_SANITIZE_RESTRICTED, " + erase +
                  ", WARNING STR_NOTE_ERASE_PORT_MODE_MIXED");

    // Several drives: the selection decides, each warning on its own.
    ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(drive_)));
    const Core::DevicePtr selected = Manager().GetDevice(IdOf(drive_));
    Set(selected, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE");
    // Not exposed, yet a boot target. The single-drive page words its boot warning as part of the
    // exposure one, whereas here the boot line appears without any exposure. The two sanitize
    // warnings are gone because the selected drive no longer supports it.
    Set(selected, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE");
    Set(selected, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
    EXPECT_EQ(Notes("OPERATION_WRITE_ERASE_DRIVES", selected),
              "NOTE STR_NOTE_ERASE, WARNING STR_NOTE_ERASE_DRIVES_BOOT_DRIVES");
}

TEST_F(OperationNotes, SettingsPages)
{
    const Core::DevicePtr port = *Find("ATTR_VALUE_TYPE_PORT", controller_).Begin();
    // The mode is the only thing that differs between the two port pages: the mixed mode adds the
    // HBA warning after the two notes that both modes share.
    Set(port, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY");
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_PORT_MODE", port),
              "NOTE STR_NOTE_SET_PORT_MODE, NOTE STR_NOTE_SET_PORT_MODE_REBOOT");
    Set(port, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED");
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_PORT_MODE", port),
              "NOTE STR_NOTE_SET_PORT_MODE, NOTE STR_NOTE_SET_PORT_MODE_REBOOT, WARNING STR_WARNING_SET_PORT_MODE_HBA");
    // Without the LED control there is nothing to say.
    EXPECT_EQ(Notes("OPERATION_WRITE_DEVICE_BLINK", drive_), "");

    // The adapter type is set on the controller, while the page is for the array directly below
    // it. The HBA wording is found through the device's parent, so for a logical drive, whose
    // parent is the array, the same controller setting has no effect.
    Set(controller_, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
    EXPECT_EQ(Notes("OPERATION_WRITE_DISABLE_QS_SSD_ORRIN_PATH", array_), "NOTE STR_NOTE_DISABLE_YARWICK_ORRIN_HBA");
    // Below an array the parent is no controller.
    EXPECT_EQ(
        Notes("OPERATION_WRITE_DISABLE_QS_SSD_ORRIN_PATH", *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array_).Begin()),
        "NOTE STR_NOTE_DISABLE_YARWICK");
}

TEST_F(OperationNotes, ReplacementsCountDrivesAndWarnOfWastedCapacity)
{
    // The second array has four data drives; six candidates of the
    // controller are offered for a new array.
    const Core::DevicePtr array = *std::next(Find("ATTR_VALUE_TYPE_ARRAY", controller_).Begin());
    // Four is the number that the count note tells, and also the number of candidates the smaller
    // offer contains. With another array the expected texts below would no longer fit.
    ASSERT_EQ(VWDOPL::GetDataDriveIds(array).size(), 4u);
    Ids candidates;
    for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", controller_))
        candidates.push_back(IdOf(drive));
    // Without this check resize would lengthen a short list with empty ids instead of cutting it
    // to six.
    ASSERT_GE(candidates.size(), 6u);
    candidates.resize(6);
    // Builds the capability text, where indentation is nesting: the replace type, below it the
    // interface, below that the offered drives. The candidates are captured by reference and read
    // at each call, so ids exchanged later in the test appear in the next text. `offered` must not
    // exceed the number of candidates.
    auto capability = [&](std::size_t offered, const char* type) {
        std::string text = "ATTR_NAME_REPLACE_TYPE string single\n"
                           "  ATTR_VALUE_REPLACE_TYPE_SAME_ARRAY\n"
                           "  " +
                           std::string(type) +
                           "\n"
                           "    ATTR_NAME_INTERFACE string single\n"
                           "      ATTR_VALUE_INTERFACE_SAS\n"
                           "        ATTR_NAME_UNIQUE_ID device multiple\n";
        for (std::size_t i = 0; i < offered; ++i)
            text += "          " + candidates[i] + "\n";
        return text;
    };
    // Gives the first four candidates one size and the last two the other. Four small and two
    // large drives make two size groups; equal arguments make one.
    auto sizes = [&](const char* small, const char* large) {
        for (std::size_t i = 0; i < candidates.size(); ++i)
            Set(Manager().GetDevice(candidates[i]), "ATTR_NAME_TOTAL_BLOCKS", i < 4 ? small : large);
    };
    // On other pages the presence of this attribute brings the mixed-path note. With it removed,
    // the texts hold nothing but the replacement notes.
    Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", nullptr);
    const std::string head =
        "NOTE STR_NOTE_REPLACE_ARRAY_TIME_CONSUMING, NOTE STR_NOTE_REPLACE_ARRAY_NUMBER_OF_DRIVES|4";
    const char* kNew = "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY";
    sizes("1000", "2000");
    EXPECT_EQ(Notes("OPERATION_WRITE_REPLACE_ARRAY", array, capability(6, kNew)),
              head + ", NOTE STR_NOTE_REPLACE_ARRAY_WASTING_CAPACITY");
    // Only as many candidates as drives: nothing to choose.
    EXPECT_EQ(Notes("OPERATION_WRITE_REPLACE_ARRAY", array, capability(4, kNew)), head);
    // No new array offered: no count.
    EXPECT_EQ(Notes("OPERATION_WRITE_REPLACE_ARRAY", array, capability(6, "ATTR_VALUE_REPLACE_TYPE_OTHER")),
              "NOTE STR_NOTE_REPLACE_ARRAY_TIME_CONSUMING");
    // All six candidates now have the same size. There is still a choice among them, six for four
    // places, but no larger drive could be wasted, so only the wasting note goes.
    sizes("1000", "1000");
    EXPECT_EQ(Notes("OPERATION_WRITE_REPLACE_ARRAY", array, capability(6, kNew)), head);
    // A large drive the manager does not know leaves one size group.
    sizes("1000", "2000");
    // The sizes have to be set before the ids are exchanged, since the helper looks up each
    // candidate to change it. With both 2000-block drives unknown, the four known ones all have
    // 1000 blocks.
    candidates[5] = "no such drive";
    candidates[4] = "no such drive either";
    EXPECT_EQ(Notes("OPERATION_WRITE_REPLACE_ARRAY", array, capability(6, kNew)), head);
}

TEST_F(OperationNotes, MirrorsMovesAndJoins)
{
    const Core::DeviceList arrays = Find("ATTR_VALUE_TYPE_ARRAY", controller_);
    const Core::DevicePtr cacheArray = *std::prev(arrays.End());
    // The delete note depends on this: moving the array's only logical drive leaves the array
    // empty. The note names the array by the label set on the next line, and that label is used
    // again by the join check at the end.
    ASSERT_EQ(Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", cacheArray).Size(), 1u);
    Set(cacheArray, "ATTR_NAME_ARRAY_LABEL", "A");
    const Core::DevicePtr onlyVolume = *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", cacheArray).Begin();
    EXPECT_EQ(Notes("OPERATION_WRITE_MOVE_LOGICAL_DRIVE", onlyVolume),
              "NOTE STR_NOTE_MOVE_LOGICAL_DRIVE_TIME_CONSUMING, NOTE STR_NOTE_MOVE_LOGICAL_DRIVE_DELETE_ARRAY|A");

    // The array's last logical drive decides the question: RAID 1 here.
    EXPECT_EQ(Notes("OPERATION_WRITE_SPLIT_ARRAY", cacheArray), "CONFIRMNOTE STR_WARNING_SPLIT_MIRROR_1_10");
    // A drive has no logical drives below it to take a RAID level from, so the question falls back
    // to its general wording.
    EXPECT_EQ(Notes("OPERATION_WRITE_SPLIT_ARRAY", drive_), "CONFIRMNOTE STR_WARNING_SPLIT_MIRROR");
    EXPECT_EQ(Notes("OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", drive_),
              "CONFIRM STR_WARNING_SPLIT_MIRROR_BACKUP, CONFIRMNOTE STR_WARNING_SPLIT_MIRROR_BACKUP_QUESTION");

    // The heal note gives the count the page takes: "up to" only where it
    // takes fewer.
    Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", "x");
    // The number told is the maximum in each case. With maximum and minimum both 2 the count is
    // exact; with a minimum of 1, or none given, the wording changes to "up to" and the 2 stays.
    const std::pair<const char*, const char*> heals[] = {
        {"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM=2 ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM=2", "STR_NOTE_HEAL_ARRAY|2"},
        {"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM=2 ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM=1",
         "STR_NOTE_HEAL_ARRAY_UP_TO|2"},
        {"ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM=2", "STR_NOTE_HEAL_ARRAY_UP_TO|2"},
    };
    for (const auto& [limits, note] : heals)
        EXPECT_EQ(Notes("OPERATION_WRITE_HEAL_ARRAY", array_,
                        std::string("ATTR_NAME_UNIQUE_ID device multiple ") + limits + "\n"),
                  std::string("NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES, NOTE ") + note)
            << limits;

    // Joining names both arrays; without the array choice nothing.
    Set(array_, "ATTR_NAME_ARRAY_LABEL", "B");
    // Stands for the page's choice of the other array: the control holds its id as the default
    // value, and the note looks up the label from there.
    VWDOPL::OperationControl other;
    other.SetName("ATTR_NAME_UNIQUE_ID");
    other.AddValue("DEFAULT_VALUE", IdOf(cacheArray));
    // The page's own array is named first and the chosen one second. The labels run against the
    // alphabet, B then A, so sorted or swapped names would fail.
    EXPECT_EQ(Notes("OPERATION_WRITE_JOIN_ARRAY", array_, "", {other}), "NOTE STR_NOTE_ARRAY_RESYNC|B|A");
    EXPECT_EQ(Notes("OPERATION_WRITE_JOIN_ARRAY", array_), "");
}

TEST_F(OperationNotes, TheAgreementIsShownForOurOwnControllersOnly)
{
    // Selecting the controller makes it the master device (and may read it
    // again: the attributes come after).
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    const Core::DevicePtr master = Manager().GetDevice(controllers_[0]);
    // AddEncryptionEULAMessages is given nothing but the message list, so the controller it judges
    // by has to be the master device. If another were master, the attributes set below would go to
    // the wrong one.
    ASSERT_EQ(Manager().GetMasterDevice(), master);
    auto eula = [&](const char* enabled, const char* vendor) {
        Set(master, "ATTR_NAME_ENCRYPTION_ENABLED", enabled);
        Set(master, "ATTR_NAME_CONTROLLER_VENDOR_ID", vendor);
        // Unlike a page's notes, this list is added to and not replaced: the message put in first
        // must still be at index 0 afterwards, and every count below includes it.
        VWDOPL::OperationMessages messages = {VWDOPL::OperationMessage("NOTE", "KEPT")};
        VWDOPL::AddEncryptionEULAMessages(messages);
        return messages;
    };
    const VWDOPL::OperationMessages agreement = eula("ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", " QSN ");
    ASSERT_EQ(agreement.size(), 21u);
    EXPECT_EQ(agreement[0].NoteContent[0], "KEPT");
    EXPECT_EQ(agreement[1].NoteType + " " + agreement[1].NoteContent[0], "NOTE STR_ENCRYPTION_EULA_ACCEPTED");
    EXPECT_EQ(agreement[2].NoteType + " " + agreement[2].NoteContent[0], "AGREEMENTHEADER STR_EULA_TITLE");
    EXPECT_EQ(agreement[3].NoteContent[0], "STR_EULA_PART_1");
    EXPECT_EQ(agreement[18].NoteType + " " + agreement[18].NoteContent[0], "AGREEMENT STR_EULA_PART_16");
    EXPECT_EQ(agreement[20].NoteType + " " + agreement[20].NoteContent[0], "AGREEMENTFOOTER STR_EULA_COPYRIGHT");
    // Blanks around the vendor are ignored, as " QSN " showed, but case, blanks inside, extra
    // letters and an empty text all fail to match. The size of 2 is then the kept message and a
    // single added one, with no agreement text.
    for (const char* vendor : {"qsn", "QSNX", "Q SN", ""})
        EXPECT_EQ(eula("ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", vendor).size(), 2u) << vendor;
    // "QS" is the second vendor text that is accepted, hence the full 21 messages again. With
    // encryption off, the line ahead of the agreement is a warning with another key.
    const VWDOPL::OperationMessages warning = eula("ATTR_VALUE_ENCRYPTION_ENABLED_FALSE", "QS");
    EXPECT_EQ(warning.size(), 21u);
    EXPECT_EQ(warning[1].NoteType + " " + warning[1].NoteContent[0], "WARNING STR_ENCRYPTION_EULA");
    // The agreement page carries the same messages.
    Set(master, "ATTR_NAME_CONTROLLER_VENDOR_ID", "QS");
    // 56 is exactly the length of the expected text, which ends within the second note's key, so
    // both have to be changed together. The page starts with the warning because the last call
    // above left encryption off.
    EXPECT_EQ(Notes("OPERATION_READ_SHOW_EULA", master).substr(0, 56),
              "WARNING STR_ENCRYPTION_EULA, AGREEMENTHEADER STR_EULA_TI");
}

TEST_F(OperationNotes, EncryptionPagesReadTheirControls)
{
    // This one control feeds three pages. Its limits come out as minimum then maximum, "|8|16", in
    // whichever key the page uses.
    VWDOPL::OperationControl password;
    password.SetName("ATTR_NAME_NEW_PASSWORD");
    password.AddValue("MINIMUM_VALUE", "8");
    password.AddValue("MAXIMUM_VALUE", "16");
    // This is a single note of seven lines: the limits, the opening of a list, four rules and the
    // closing of the list. PageNotes joins them with blanks, so no comma appears between them.
    const std::string rules =
        "NOTE STR_NOTE_SET_ENCRYPTION_PASSWORD_1|8|16 HTML_BEGIN_UL STR_NOTE_SET_ENCRYPTION_PASSWORD_2 "
        "STR_NOTE_SET_ENCRYPTION_PASSWORD_3 STR_NOTE_SET_ENCRYPTION_PASSWORD_4 "
        "STR_NOTE_SET_ENCRYPTION_PASSWORD_5 HTML_END_UL";
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", controller_, "", {password}), rules);
    // Without its control the rule has no limits to tell.
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", controller_), "");
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", controller_, "", {password}),
              "WARNING STR_NOTE_SET_BOOT_PASSWORD, NOTE STR_NOTE_SET_CONTROLLER_PASSWORD|8|16");

    // The mode page: password rules only before the officer's password is
    // set, and the key-name limits of both standalone choices.
    VWDOPL::OperationControl keyOn;
    keyOn.SetName("ATTR_NAME_KEK_NAME");
    keyOn.AddValue("MINIMUM_VALUE", "1");
    keyOn.AddValue("MAXIMUM_VALUE", "10");
    // A copy, so that the changed maximum leaves the first control at 10. The expected
    // "|1|10|1|20" relies on the two being independent.
    VWDOPL::OperationControl keyOff = keyOn;
    keyOff.SetValue("MAXIMUM_VALUE", "20");
    VWDOPL::OperationControl standalone;
    standalone.SetName("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
    standalone.AddValue("CURRENT_VALUE", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
    // The key-name control is listed under each value of the choice, not on the page itself, so
    // the handler has to go through the choice to find the limits.
    standalone.AddValueChildren("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", {keyOn});
    standalone.AddValueChildren("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE", {keyOff});
    Set(controller_, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
        "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
    // The key-name note tells the limits of the TRUE value first, 1 to 10, then those of the FALSE
    // value, 1 to 20. The password rules come between the two general notes.
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE", controller_, "", {standalone, password}),
              "NOTE STR_NOTE_SET_ENCRYPTION_ONE_BUTTON, " + rules +
                  ", NOTE STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE, "
                  "NOTE STR_NOTE_SET_ENCRYPTION_KEK_BOTH_MODE|1|10|1|20, NOTE STR_NOTE_SET_ENCRYPTION_KEK_RECORD");
    Set(controller_, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
        "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE");
    // Two things differ from the check above: the officer's password is set, which drops the rules
    // although the password control is still given, and the standalone control is not passed,
    // which drops both key-name notes.
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE", controller_, "", {password}),
              "NOTE STR_NOTE_SET_ENCRYPTION_ONE_BUTTON, NOTE STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE");

    // This page tells the limits under the FALSE value, 1 to 20, even though the control's current
    // value is TRUE.
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", controller_, "", {standalone}),
              "NOTE STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE, NOTE STR_NOTE_SET_ENCRYPTION_KEK|1|20, "
              "NOTE STR_NOTE_SET_ENCRYPTION_KEK_RECORD");
    // Listed only under another control's value: not this page's choice.
    VWDOPL::OperationControl outer;
    outer.SetName("ATTR_NAME_OUTER");
    outer.AddValueChildren("A", {standalone});
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", controller_, "", {outer}), "");

    // Zero has a note of its own, so the count is compared as a number of volumes and not merely
    // checked for presence.
    Set(controller_, "ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "0");
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", controller_),
              "NOTE STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES_NO_VOLUMES");
    Set(controller_, "ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "2");
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", controller_),
              "NOTE STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES");
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_REKEY", *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array_).Begin()),
              "NOTE STR_NOTE_SET_ENCRYPTION_REKEY_LUN");
    EXPECT_EQ(Notes("OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", controller_),
              "NOTE STR_NOTE_SET_ENCRYPTION_REKEY_CONTROLLER");
}

// A choice control whose offered values each list one control with the
// selection limits "min/max/inc"; a null limit text offers the value
// without listing anything under it.
VWDOPL::OperationControl LimitedChoice(const char* name, std::vector<std::pair<const char*, const char*>> options)
{
    VWDOPL::OperationControl choice;
    choice.SetName(name);
    for (const auto& [value, limits] : options) {
        // The value is offered before the null check, so an option without limits still counts as
        // offered. The handlers must cope with a choice that has nothing listed under it.
        choice.AddOperationAttribute(value);
        if (limits == nullptr)
            continue;
        // The limits are split at bars: "2|6|1" gives a minimum of 2, a maximum of 6 and an
        // increment of 1. A text with fewer than three parts makes at() throw and fails the test.
        const std::vector<std::string> numbers = VWDOPL::SplitAtBar(limits);
        VWDOPL::OperationControl drives;
        drives.SetName("ATTR_NAME_UNIQUE_ID");
        drives.PushValue("MINIMUM_SELECTION", numbers.at(0));
        drives.PushValue("MAXIMUM_SELECTION", numbers.at(1));
        drives.PushValue("INCREMENT", numbers.at(2));
        choice.AddValueChildren(value, {drives});
    }
    return choice;
}

TEST_F(OperationNotes, ExpansionsTellHowManyDrivesAGroupTakes)
{
    const char* kOriginal = "ATTR_VALUE_EXPAND_TYPE_ORIGINAL";
    const char* kParity = "ATTR_VALUE_EXPAND_TYPE_PARITY_GROUPS";
    struct Case {
        std::vector<std::pair<const char*, const char*>> options;
        bool multiPath;
        const char* notes;
    };
    // Three rules show in the table. "1|6|1" restricts nothing and gets no count; equal limits
    // such as "3|3|1" give one exact number; anything else gives all three, as in "2|4|1". A
    // single type gets an ONLY heading, two types the nested one, and then the count lines follow
    // the order in which the types are offered.
    const Case cases[] = {
        {{{kOriginal, "1|6|1"}}, false, ""},
        {{{kOriginal, "1|6|1"}}, true, ", NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES"},
        // A step of 2 is worth telling even from a minimum of 1.
        {{{kOriginal, "1|6|2"}},
         false,
         ", NOTE STR_NOTE_EXPAND_ARRAY_NDPG_ONLY STR_BREAK STR_BREAK STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|1|6|2"},
        {{{kOriginal, "2|6|2"}},
         false,
         ", NOTE STR_NOTE_EXPAND_ARRAY_NDPG_ONLY STR_BREAK STR_BREAK STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|2|6|2"},
        {{{kParity, "2|2|1"}},
         false,
         ", NOTE STR_NOTE_EXPAND_ARRAY_NPG_ONLY STR_BREAK STR_BREAK STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT|2"},
        {{{kOriginal, "3|3|1"}, {kParity, "2|4|2"}},
         false,
         ", NOTE STR_NOTE_EXPAND_ARRAY_NESTED_RAID STR_BREAK STR_BREAK "
         "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP_EXACT|3 "
         "STR_BREAK STR_BREAK STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS|2|4|2"},
        {{{kParity, "2|4|1"}, {kOriginal, "2|2|1"}},
         false,
         ", NOTE STR_NOTE_EXPAND_ARRAY_NESTED_RAID STR_BREAK STR_BREAK STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS|2|4|1 "
         "STR_BREAK STR_BREAK STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP_EXACT|2"},
        // Nothing offered, or a second type offered without its limits:
        // no counts to tell.
        {{}, false, ""},
        {{{kOriginal, "2|6|2"}, {kParity, nullptr}}, false, ""},
    };
    for (const Case& c : cases) {
        // Set or removed in every round, so no case inherits the attribute from the one before.
        // The last case leaves it removed, which the check after the loop relies on.
        Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", c.multiPath ? "x" : nullptr);
        EXPECT_EQ(
            Notes("OPERATION_WRITE_EXPAND_ARRAY", array_, "", {LimitedChoice("ATTR_NAME_EXPAND_TYPE", c.options)}),
            std::string("NOTE STR_NOTE_EXPAND_ARRAY") + c.notes)
            << c.notes;
    }
    // A page without controls has no counts either.
    EXPECT_EQ(Notes("OPERATION_WRITE_EXPAND_ARRAY", array_), "NOTE STR_NOTE_EXPAND_ARRAY");
}

TEST_F(OperationNotes, DataDriveChangesTellEachChoicesCount)
{
    const char* kMove = "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY";
    const char* kShrink = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY";
    const char* kShrinkNdpg = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG";
    const char* kShrinkNpg = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG";
    const std::string removed = "NOTE STR_NOTE_REMOVED_DRIVES_WILL_BE_IN_TRANSIENT_STATE";
    struct Case {
        std::vector<std::pair<const char*, const char*>> options;
        // Set on the array, this decides the mixed-path note: the SAS and SAS SSD cases show it
        // and the SATA cases do not, though the controller's multi-path attribute is present for
        // all of them.
        const char* interface;
        // Whether the array gets a spare drive before the page is built. In the case that sets it,
        // a move is offered, and the warning about dropped spares closes the text.
        bool spares;
        std::string notes;
    };
    // Shrink counts are worded by their limits: "2|2|1" is exact, "1|3|1" gives minimum and
    // maximum, and "1|3|2" adds the step. Unlike them, an expansion of a group names its step even
    // when it is 1. Replacing and mirroring tell the minimum alone, so "3|8|1" becomes "|3".
    const Case cases[] = {
        // The removed-drives note comes once, where the first choice asks.
        {{{kMove, "1|1|1"}, {kShrink, "1|3|1"}},
         "ATTR_VALUE_INTERFACE_SATA",
         false,
         removed + ", NOTE STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX|1|3"},
        {{{kShrink, "1|3|2"}, {kMove, "1|1|1"}},
         "ATTR_VALUE_INTERFACE_SATA",
         true,
         removed + ", NOTE STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX_INCREMENT|1|3|2, "
                   "WARNING STR_NOTE_MOVE_ARRAY_WILL_DROP_SPARES"},
        // The only shrink type speaks of drives; beside another, of its groups.
        {{{kShrinkNpg, "1|3|2"}},
         "ATTR_VALUE_INTERFACE_SATA",
         false,
         removed + ", NOTE STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX_INCREMENT|1|3|2"},
        {{{kShrinkNdpg, "2|2|1"}, {kShrinkNpg, "1|3|1"}},
         "ATTR_VALUE_INTERFACE_SATA",
         false,
         removed +
             ", NOTE STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_EXACT|2, NOTE STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_MIN_MAX|1|3"},
        {{{kShrink, "1|2|1"}, {kShrinkNpg, "2|4|2"}},
         "ATTR_VALUE_INTERFACE_SATA",
         false,
         removed + ", NOTE STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX|1|2, "
                   "NOTE STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_MIN_MAX_INCREMENT|2|4|2"},
        // Adding drives: a one-by-one expansion of a mirror goes untold.
        {{{"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", "1|4|1"},
          {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG", "1|4|1"},
          {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", "2|2|2"}},
         "ATTR_VALUE_INTERFACE_SAS",
         false,
         "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES, NOTE STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|1|4|1, "
         "NOTE STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT|2"},
        {{{"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", "2|2|1"},
          {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", "2|6|2"},
          {"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", "3|8|1"},
          {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", "4|4|1"},
          {"ATTR_VALUE_TRANSFORMATION_TYPE_OTHER", "1|1|1"}},
         "ATTR_VALUE_INTERFACE_SAS_SSD",
         false,
         // A value listed twice reads the limits of its first entry.
         "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES, NOTE STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_KTW_EXACT|2, "
         "NOTE STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_KTW_EXACT|2, NOTE STR_NOTE_REPLACE_ARRAY_NUM_DRIVES|3, "
         "NOTE STR_NOTE_MIRROR_ARRAY_NUM_DRIVES|4"},
        {{{"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", "1|6|2"}},
         "ATTR_VALUE_INTERFACE_SATA",
         false,
         "NOTE STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_KTW|1|6|2"},
    };
    Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", "x");
    for (const Case& c : cases) {
        Set(array_, "ATTR_NAME_INTERFACE", c.interface);
        // Cleared in every round, so a spare added for one case does not remain for the next. The
        // association is then built anew, with its drive already in it before it joins the array.
        array_->RemoveAssociationByName("ASSOCIATION_SPARE_DRIVE");
        if (c.spares) {
            Core::DeviceAssociationPtr spares(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
            spares->AddDevice(Manager().GetDevice(drives_.back()));
            ASSERT_TRUE(array_->AddAssociation(spares));
        }
        EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_DATA_DRIVES", array_, "",
                        {LimitedChoice("ATTR_NAME_TRANSFORMATION_TYPE", c.options)}),
                  c.notes);
    }
    // Without the choice only the multi-path note is left to say.
    Set(array_, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS");
    EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_DATA_DRIVES", array_), "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", nullptr);
    EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_DATA_DRIVES", array_), "");
}

TEST_F(OperationNotes, ShrinksTellHowManyDrivesAreLeft)
{
    // Eight data drives: the array's six and two more of the controller.
    const std::vector<std::string> members = VWDOPL::GetDataDriveIds(array_);
    ASSERT_EQ(members.size(), 6u);
    const Core::DeviceAssociationPtr data = array_->GetAssociation("ASSOCIATION_DATA_DRIVE");
    // The condition counts the array's drives afresh each round, and drives that are already
    // members are passed over, so exactly two others join. The assertion inside ends the test if
    // the list runs out before the count reaches eight.
    for (std::size_t i = 0; VWDOPL::GetDataDriveIds(array_).size() < 8; ++i) {
        ASSERT_LT(i, drives_.size());
        if (std::find(members.begin(), members.end(), drives_[i]) == members.end())
            data->AddDevice(Manager().GetDevice(drives_[i]));
    }
    const Core::DevicePtr volume = *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", array_).Begin();
    // Keeps the real RAID level, since the cases overwrite it. A case with a null level puts this
    // one back, and so does the last check.
    const std::string volumeRaid = volume->GetValueFor("ATTR_NAME_RAID");

    // One shrink choice per "type|maximum|increment".
    auto capability = [](std::vector<std::string> choices) {
        std::string text = "ATTR_NAME_SHRINK_TYPE string single\n";
        for (const std::string& choice : choices) {
            const std::vector<std::string> parts = VWDOPL::SplitAtBar(choice);
            // "ORIGINAL|2|1" becomes the value ATTR_VALUE_SHRINK_TYPE_ORIGINAL with a drive list
            // below it, at most 2 drives in steps of 1. The minimum is not given.
            text += "  ATTR_VALUE_SHRINK_TYPE_" + parts.at(0) + "\n    ATTR_NAME_UNIQUE_ID device multiple " +
                    "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM=" + parts.at(1) +
                    " ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT=" + parts.at(2) + "\n";
        }
        return text;
    };
    struct Case {
        const char* raid;
        std::vector<std::string> choices;
        std::string notes;
    };
    // The drives left are the eight present less the kind's maximum: 8 - 2 = 6, or 8 - 4 = 4. On a
    // level that is not nested, a step of 1 goes untold, while 2, or 0 when the original kind is
    // missing, is added as a line. On RAID 50 and 60 each kind has its own note; when both are
    // offered, each tells its own remainder. An unknown kind leaves just the nested heading.
    const Case cases[] = {
        {nullptr, {"ORIGINAL|2|1"}, "NOTE STR_NOTE_SHRINK_MINIMUM_DRIVES|6"},
        {nullptr, {"ORIGINAL|2|2"}, "NOTE STR_NOTE_SHRINK_MINIMUM_DRIVES|6 STR_NOTE_SHRINK_ARRAY_NOT_NESTED|2"},
        // A maximum beyond the array's drives leaves none, not a wrapped count.
        {nullptr, {"ORIGINAL|10|1"}, "NOTE STR_NOTE_SHRINK_MINIMUM_DRIVES|0"},
        // Without the original kind nothing is removed that way.
        {nullptr,
         {"REMOVE_PARITY_GROUPS|4|2"},
         "NOTE STR_NOTE_SHRINK_MINIMUM_DRIVES|8 STR_NOTE_SHRINK_ARRAY_NOT_NESTED|0"},
        {"ATTR_VALUE_RAID_50",
         {"ORIGINAL|2|1"},
         "NOTE STR_NOTE_SHRINK_ARRAY_NESTED_RAID, NOTE STR_NOTE_SHRINK_ARRAY_NDPG_ONLY STR_BREAK "
         "STR_NOTE_SHRINK_ARRAY_NOT_NESTED|1, NOTE STR_NOTE_SHRINK_MINIMUM_DRIVES|6"},
        {"ATTR_VALUE_RAID_60",
         {"REMOVE_PARITY_GROUPS|4|2"},
         "NOTE STR_NOTE_SHRINK_ARRAY_NESTED_RAID, NOTE STR_NOTE_SHRINK_ARRAY_NPG_ONLY "
         "STR_NOTE_SHRINK_ARRAY_NOT_NESTED|2, NOTE STR_NOTE_SHRINK_MINIMUM_DRIVES|4"},
        // Both kinds; the later choice of a kind overrides the earlier.
        {"ATTR_VALUE_RAID_50",
         {"ORIGINAL|1|1", "REMOVE_PARITY_GROUPS|4|4", "ORIGINAL|2|2"},
         "NOTE STR_NOTE_SHRINK_ARRAY_NESTED_RAID, NOTE STR_NOTE_SHRINK_ARRAY_NPG|4 STR_BREAK "
         "STR_NOTE_SHRINK_MINIMUM_DRIVES_NESTED|4, NOTE STR_NOTE_SHRINK_ARRAY_NDPG|2 STR_BREAK "
         "STR_NOTE_SHRINK_MINIMUM_DRIVES_NESTED|6"},
        {"ATTR_VALUE_RAID_60", {"OTHER|2|1"}, "NOTE STR_NOTE_SHRINK_ARRAY_NESTED_RAID"},
    };
    for (const Case& c : cases) {
        // Written in every round, because a nested level left by an earlier case would change the
        // wording of the next.
        Set(volume, "ATTR_NAME_RAID", c.raid ? c.raid : volumeRaid.c_str());
        EXPECT_EQ(Notes("OPERATION_WRITE_SHRINK_ARRAY", array_, capability(c.choices)),
                  "NOTE STR_NOTE_SHRINK_ARRAY, " + c.notes)
            << c.choices.front();
    }
    // An array without data drives and a capability without choices.
    array_->RemoveAssociationByName("ASSOCIATION_DATA_DRIVE");
    // The level goes back to the real one first, as the last case left RAID 60 behind, which would
    // bring the nested heading. With no drives and no choices both numbers are 0.
    Set(volume, "ATTR_NAME_RAID", volumeRaid.c_str());
    EXPECT_EQ(Notes("OPERATION_WRITE_SHRINK_ARRAY", array_),
              "NOTE STR_NOTE_SHRINK_ARRAY, NOTE STR_NOTE_SHRINK_MINIMUM_DRIVES|0 STR_NOTE_SHRINK_ARRAY_NOT_NESTED|0");
}

// Deleting an array's only logical drive takes the array and frees its
// spares; the question names the drive and its size.
class LastLogicalDriveNotes : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        // A machine of its own, where each of the two logical drives is the only one on its array.
        // That is the situation in which the deletion takes the array along.
        Start(SourcePath("app/webui/tests/data/two_controllers.json"));
        RecordWholeTree();
    }
};

TEST_F(LastLogicalDriveNotes, TheQuestionSaysWhatGoesWithTheDrive)
{
    const Core::DeviceList drives = Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    ASSERT_EQ(drives.Size(), 2u);
    // The mirror's array has a spare; the stripe's has none.
    const Core::DevicePtr mirror = *drives.Begin();
    const Core::DevicePtr stripe = *std::next(drives.Begin());
    // Both drives are taken by position, so this makes sure that the first one is the mirror. In
    // the other order the two expected warnings would be swapped.
    ASSERT_EQ(mirror->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_1");
    // The spare decides the second line of the warning, WITH_SPARES here and the shorter key for
    // the stripe. Both drives have the same size: 100 GiB times 1.0737 is 107.37 GB.
    EXPECT_EQ(PageNotes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", mirror),
              "CONFIRMCRITICAL STR_WARNING_DELETE_LOGICAL_DRIVE STR_UI_DELETE_LAST_LOGICAL_DRIVE_OF_ARRAY_WITH_SPARES, "
              "CONFIRMNOTE STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION|LABEL|" +
                  IdOf(mirror) + "|100.00 GiB (107.37 GB)");
    EXPECT_EQ(PageNotes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", stripe),
              "CONFIRMCRITICAL STR_WARNING_DELETE_LOGICAL_DRIVE STR_UI_DELETE_LAST_LOGICAL_DRIVE_OF_ARRAY, "
              "CONFIRMNOTE STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION|LABEL|" +
                  IdOf(stripe) + "|100.00 GiB (107.37 GB)");
}

} // namespace
} // namespace WebUiTest
