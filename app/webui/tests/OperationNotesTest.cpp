// Page notes on the default machine, with the attributes a row reads set by
// hand: which notes, of which type, in which order.
#include "app/webui/OperationHandler.h"
#include "app/webui/OperationNotes.h"
#include "app/webui/tests/OPLFixture.h"

namespace WebUiTest {
namespace {

using VWDOPL_PRIVATE::GetOPLState;

class OperationNotes : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Start();
        RecordWholeTree();
        const Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_GE(controllers.size(), 2u);
        controller_ = Manager().GetDevice(controllers[0]);
        spareController_ = Manager().GetDevice(controllers[1]);
        array_ = *Find("ATTR_VALUE_TYPE_ARRAY", controller_).Begin();
        drive_ = *Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", controller_).Begin();
    }

    // The notes of the id's page on the device, "TYPE line" joined by ", ".
    // The page starts with a stale note, which must never survive.
    std::string Notes(const std::string& id, const Core::DevicePtr& device)
    {
        GetOPLState().operationDevices = {IdOf(device)};
        VWDOPL::OperationPage page = VWDOPL::MakeOperationPage(id);
        page->Notes = {VWDOPL::OperationMessage("NOTE", "STALE")};
        VWDOPL::CreateOperationHandler(id)->FillDetails(page, Common::shared_ptr<Core::Capability>());
        std::string text;
        for (const VWDOPL::OperationMessage& note : page->Notes) {
            text += (text.empty() ? "" : ", ") + note.NoteType;
            for (const std::string& line : note.NoteContent)
                text += " " + line;
        }
        return text;
    }

    static void Set(const Core::DevicePtr& device, const char* name, const char* value)
    {
        if (value == nullptr)
            device->RemoveAttribute(name);
        else
            device->SetAttribute(Core::NamedAttribute(name, value));
    }

    Core::DevicePtr controller_;
    Core::DevicePtr spareController_;
    Core::DevicePtr array_;
    Core::DevicePtr drive_;
};

TEST_F(OperationNotes, CreationPages)
{
    const char* kPsr = "ATTR_NAME_PREDICTIVE_SPARE_REBUILD";
    const char* kEnabled = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED";
    const char* kMultiPath = "ATTR_NAME_MULTI_PATH_SUPPORTED";
    struct Case {
        const char* id;
        // Set on the device before the page is built (name, value; a null
        // value removes it).
        std::vector<std::pair<const char*, const char*>> attributes;
        bool onController;
        const char* notes;
    };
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
        {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", {{"ATTR_NAME_FREE_BLOCKS", nullptr}}, false, "NOTE STR_NOTE_LD_ALIGNMENT"},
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
        const Core::DevicePtr device = c.onController ? controller_ : array_;
        for (const auto& [name, value] : c.attributes)
            Set(device, name, value);
        EXPECT_EQ(Notes(c.id, device), c.notes) << c.id;
    }
}

TEST_F(OperationNotes, AnExposedDriveIsWarnedAboutLast)
{
    // Selecting may read the controller again: the attributes come after.
    ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(drive_)));
    array_ = Manager().GetDevice(IdOf(array_));
    Set(array_, "ATTR_NAME_FREE_BLOCKS", "4294967297");
    Set(Manager().GetDevice(IdOf(drive_)), "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
    EXPECT_EQ(Notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array_),
              "NOTE STR_NOTE_LD_ALIGNMENT, NOTE STR_NOTE_ABOVE_502GB, NOTE STR_NOTE_ABOVE_2TB, "
              "WARNING STR_NOTE_DRIVE_EXPOSED_TO_OS");
}

TEST_F(OperationNotes, SparePagesReadTheArraysController)
{
    const char* kPsr = "ATTR_NAME_PREDICTIVE_SPARE_REBUILD";
    const char* kEnabled = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED";
    Set(controller_, kPsr, kEnabled);
    Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", nullptr);
    // The controller holds logical drives: no exit warning.
    EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_SPARE_DRIVE", array_),
              "WARNING STR_WARNING_ENABLE_PSA_MODE, NOTE STR_NOTE_ENABLE_PSA_MODE, NOTE STR_NOTE_WASTE_PD");
    Set(controller_, "ATTR_NAME_MULTI_PATH_SUPPORTED", "x");
    Set(controller_, kPsr, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED");
    EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_SPARE_DRIVE", array_),
              "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES, NOTE STR_NOTE_WASTE_PD");

    // A controller without logical drives also gets the exit warning; a
    // device right below it stands in for the page's device.
    const Core::DeviceList children = spareController_->ChildrenSnapshot();
    ASSERT_FALSE(children.IsEmpty());
    const Core::DevicePtr child = *children.Begin();
    Set(spareController_, kPsr, kEnabled);
    Set(spareController_, "ATTR_NAME_MULTI_PATH_SUPPORTED", "x");
    EXPECT_EQ(Notes("OPERATION_WRITE_MANAGE_SPARE_DRIVE", child),
              "WARNING STR_WARNING_ENABLE_PSA_MODE, NOTE STR_NOTE_ENABLE_PSA_MODE, "
              "WARNING STR_WARNING_DISABLE_PSA_MODE_EXIT_TKV, NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES, "
              "NOTE STR_NOTE_WASTE_PD");
}

} // namespace
} // namespace WebUiTest
