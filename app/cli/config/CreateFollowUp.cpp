// What the create command applies once the logical drive exists: the SSD
// I/O path of its array, the full-stripe check against the controller's
// transformation memory, the array accelerator and volatile encryption keys.
#include "app/cli/config/CCreateOp.h"
#include "app/cli/config/CDeleteOp.h"

#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace {

// Finishes a logical drive that already exists, so a failure here no longer undoes the creation,
// except when the user rejects the full stripe size and the drive is deleted again. The steps work
// on the texts held by the operation object and share its notStored_ list, where a setting that
// could not be applied is entered with the attribute and value that would prove it.
// ReportSettingsNotStored belongs after the others: it reads the devices again, drops the entries
// that turn out to be in place and names the rest in one message.
const char kManageAcceleration[] = "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION";
const char kAccelerationMode[] = "ATTR_NAME_ACCELERATION_MODE";
const char kAccelerated[] = "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH";
const char kIndependent[] = "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT";
const char kDriveOptions[] = "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS";
const char kArrayAccelerator[] = "ATTR_NAME_ARRAY_ACCELERATOR";
const char kVolatileKeys[] = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE";

const char kFullStripeQuestion[] =
    "The logical drive full stripe size exceeds the transformation capabilities of this controller: Operations such "
    "as expansion and migration will not be available for this logical drive or its parent array. Continue? (y/n)";
const char kNotLoggedIn[] =
    "Turning on/off volatile encryption keys require that the crypto user be logged in. Please login and use the "
    "\"modify\" command to set the volatile encryption keys on your newly created logical drive. For example \"ld 1 "
    "modify volatileencryptionkeys=on\" or \"ld 1 modify volatileencryptionkeys=off\"";

void Reenumerate(const Core::DevicePtr& device)
{
    Core::Device::ReenumeratePredicate predicate;
    device->Reenumerate(predicate);
}

} // namespace

// Returns true once the change has been sent to the array, whether or not it succeeded; a failure
// is entered in notStored_. False means that the mode was left alone, because it cannot be
// changed, already fits, was only checked, or the user declined.
bool CCreateOp::ApplySsdIoPath(const Core::DevicePtr& controller, const Core::DevicePtr& array)
{
    // Has to precede the reads below, so that the mode and the offered operations are those after
    // the drive's creation.
    Reenumerate(controller);
    const std::string& path = texts_.ssdIoPath;
    const std::string mode = array->GetValueFor(kAccelerationMode);
    // Without the operation nothing can be changed, and only two cases get a message: a wish other
    // than "disable" or "default" on an array in independent mode, and "disable" combined with
    // rapid parity initialization.
    if (!array->HasOperation(kManageAcceleration)) {
        if (path != "disable" && path != "default" && mode == kIndependent)
            printer2_.PrintLine("Invalid parameters. ssdorrinpath - Ignoring");
        else if (path == "disable" && texts_.parityInitializationMethod == "rapid")
            printer2_.PrintLine(
                WordWrap("The QSN SSD Orrin Path could not be set. " + LookupCLIString("STR_MSG_LD_RPI_IN_PROGRESS"),
                         "Warning: "));
        return false;
    }
    // "current" keeps the array as it is; the capability offers only the
    // other mode, so asking it would refuse a value the command accepted.
    if (path == "current" || (path == "enable" && mode == kAccelerated) || (path == "disable" && mode == kIndependent))
        return false;
    // The mode belongs to the array and not to the new drive, so switching it on also affects the
    // drives already there. A "no" keeps the drive and skips only this setting.
    if (mode == kIndependent && path == "enable" && !forced_ &&
        !PromptUser("This will cause the QSN SSD Orrin Path setting to be changed for the entire array. Continue? "
                    "(y/n)",
                    true, nullptr))
        return false;
    ParameterList parameters;
    parameters.PushBack(ParameterList::value_type(kAccelerationMode, path));
    // The facade replaces the typed word in the list with the attribute value, which is why the
    // result is read back from the list's first entry.
    if (!facade_.AnswerParameterQuery(array, kManageAcceleration, parameters))
        return false;
    const std::string converted = parameters.begin()->second;
    // "default" is put through the check but never sent, and a mode that the array already has
    // needs no operation.
    if (path == "default" || mode == converted)
        return false;
    const Core::DeviceOperationPtr operation = array->GetOperation(kManageAcceleration);
    operation->AddArgument(Core::DeviceOperation::ActionSet, kAccelerationMode, Core::AttributeValue(converted));
    const Core::OperationReturn result = array->PerformOperation(operation);
    facade_.CheckOperationReturn(result);
    if (!result.IsSuccess())
        notStored_.push_back({"ssdorrinpath=" + path, kAccelerationMode, converted, true});
    return true;
}

// Returns true to keep the drive and false after deleting it. If the drive or controller lacks an
// attribute needed for the sum, there is nothing to compare and the drive stays.
bool CCreateOp::KeepDespiteFullStripe(const Core::DevicePtr& controller, const Core::DevicePtr& array,
                                      const Core::DevicePtr& drive)
{
    if (!drive->HasAttribute("ATTR_NAME_STRIPE_SIZE") || !drive->HasAttribute("ATTR_NAME_RAID") ||
        !controller->HasAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"))
        return true;
    const std::string raid = drive->GetValueFor("ATTR_NAME_RAID");
    // Only RAID 50 and 60 are split into parity groups here; for other levels the group count is
    // passed as 0.
    const int groups =
        raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60"
            ? static_cast<int>(Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT")))
            : 0;
    const unsigned long long strip = Common::StringToUInt64(drive->GetValueFor("ATTR_NAME_STRIPE_SIZE"));
    const long long counted = CMFacade::CountArrayDataDrives(GetOwningArray(drive));
    // A negative count must not reach the unsigned arithmetic, where -1 would turn into the
    // largest 64-bit number.
    const unsigned long long drives = counted > 0 ? static_cast<unsigned long long>(counted) : 0;
    unsigned long long fullBlocks = drives * strip;
    const unsigned long long full =
        Common::StringToUInt64(CMFacade::ComputeFullStripeSize(raid, fullBlocks, strip, drives, groups));

    const unsigned long long cache =
        Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"));
    // The memory has to hold two full stripes. With a full stripe of 1024, a cache of 2047 fails
    // and 2048 passes; a maximum safe size of 1536 would then fail it again, since 2 * 1024 is
    // above 1536.
    bool safe = cache >= 2 * full;
    if (controller->HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"))
        safe =
            safe && 2 * full <= Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"));
    // A cache size of 0 is not treated as a limit, so the drive is kept without a question. The
    // order matters: the prompt appears only when none of the earlier conditions holds.
    if (cache == 0 || safe || forced_ || PromptUser(kFullStripeQuestion, true, nullptr))
        return true;

    CDeleteOp(printer2_).RunOn(drive);
    // The array is read again after the deletion, so that the model no longer shows the drive when
    // the array itself is deleted.
    Reenumerate(array);
    // The array goes too when this command built it: it was made for this
    // drive alone.
    if (createdArray_)
        CMFacade::RunDeleteArray(array);
    return false;
}

// Sets caching when the array's I/O path permits it. An array on the accelerated path gets a
// message for "enable", while "default" and "disable" pass silently.
void CCreateOp::ApplyArrayAccelerator(const Core::DevicePtr& controller, const Core::DevicePtr& array,
                                      const Core::DevicePtr& drive, bool pathChanged)
{
    const std::string& accelerator = texts_.arrayAccelerator;
    if (accelerator.empty())
        return;
    const bool accelerated = array->HasAttributeWithValue(kAccelerationMode, kAccelerated);
    // Normally caching is set only if the path was neither changed nor accelerated. Typing
    // "disable" for the path together with "enable" for caching is the exception: the path change
    // is then no obstacle, so caching is applied even with pathChanged true.
    const bool applied = (!pathChanged && !accelerated) ||
                         ((accelerator == "enable" || accelerator == "default") && texts_.ssdIoPath == "disable");
    if (applied) {
        Reenumerate(controller);
        // "default" is no value the drive can hold, so it is compared and reported as "enable".
        const std::string typed = accelerator == "default" ? std::string("enable") : accelerator;
        const std::string wanted = CMFacade::CLIValueToAttributeValue(kArrayAccelerator, typed);
        // The creation may have set it already; asking again could only fail.
        if (controller->HasOperation("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR") &&
            !drive->HasAttributeWithValue(kArrayAccelerator, wanted)) {
            StorageUTILS utilities(printer2_);
            if (!utilities.ModifyArrayAccelerator(drive, accelerator))
                notStored_.push_back({"caching=" + typed, kArrayAccelerator, wanted});
            array->Refresh();
        }
    } else if (accelerated && accelerator == "enable") {
        printer2_.PrintLine("Caching cannot be enabled on this logical drive because the QSN SSD Orrin Path feature is "
                            "currently enabled on the array. - Ignoring caching=enable");
    }
}

// Needs encryptionUser to be filled, which CreateLogicalDrive does with "crypto" when a password
// came without a user. A failure is not reported here; ApplyVolatileKeys then goes on to its
// not-logged-in message.
bool CCreateOp::LogIn(const Core::DevicePtr& controller)
{
    const Core::DeviceOperationPtr login = controller->GetOperation("OPERATION_WRITE_SET_ENCRYPTION_LOGIN");
    login->AddArgument(
        Core::DeviceOperation::ActionSet, "ATTR_NAME_ENCRYPTION_MYROLE",
        Core::AttributeValue(CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_MYROLE", texts_.encryptionUser)));
    login->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CURRENT_PASSWORD",
                       Core::AttributeValue(texts_.encryptionPassword));
    return controller->PerformOperation(login).IsSuccess();
}

void CCreateOp::SetVolatileKeys(const Core::DevicePtr& given, const Core::DevicePtr& drive)
{
    if (!drive->HasOperation(kDriveOptions)) {
        printer2_.PrintUnsupportedOperation(drive, kDriveOptions);
        AddVolatileKeysNotStored();
        return;
    }
    const Core::DeviceOperationPtr operation = drive->GetOperation(kDriveOptions);
    // Switching on may offer a backup action, found under the TRUE value of the volatile key
    // capability. It is added only if the first sub-capability lists it, and the null and empty
    // tests must come before that one is dereferenced. Switching off skips the search.
    if (texts_.volatileKeys == "on") {
        Core::CapabilityFinder finder(operation->GetCapability(given));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_VOLATILE_KEY"));
        CMFacade::CapabilityPtr on;
        CMFacade::GetParameterRange(on, finder.FindFirst(), "ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE");
        if (on && on->SubCapabilitiesBegin() != on->SubCapabilitiesEnd() &&
            CMFacade::CapabilityHasInstanceWith(*on->SubCapabilitiesBegin(), "ATTR_NAME_VOLATILE_KEY_ACTION",
                                                "ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP"))
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_VOLATILE_KEY_ACTION",
                                   Core::AttributeValue("ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP"));
    }
    operation->AddArgument(
        Core::DeviceOperation::ActionSet, "ATTR_NAME_VOLATILE_KEY",
        Core::AttributeValue(CMFacade::CLIValueToAttributeValue("ATTR_NAME_VOLATILE_KEY", texts_.volatileKeys)));
    const Core::OperationReturn result = drive->PerformOperation(operation);
    facade_.CheckOperationReturn(result);
    if (!result.IsSuccess())
        AddVolatileKeysNotStored();
}

// The drive shows its state under another attribute than the one the operation sets, so the value
// to look for later is named separately. Any word but "on" is taken as "off", relying on
// CreateLogicalDriveCommand to have turned other words away.
void CCreateOp::AddVolatileKeysNotStored()
{
    const char* held = texts_.volatileKeys == "on" ? "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"
                                                   : "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE";
    notStored_.push_back({"volatileencryptionkeys=" + texts_.volatileKeys, kVolatileKeys, held, false});
}

void CCreateOp::ApplyVolatileKeys(const Core::DevicePtr& controller, const Core::DevicePtr& given,
                                  const Core::DevicePtr& drive)
{
    if (texts_.volatileKeys.empty())
        return;
    bool loggedIn = controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
                                                      "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    bool openedHere = false;
    // A password is used only when the crypto user is not logged in yet. If the controller offers
    // no login operation, the setting is tried anyway, and SetVolatileKeys reports a drive that
    // does not support it.
    if (!loggedIn && !texts_.encryptionPassword.empty()) {
        if (!controller->HasOperation("OPERATION_WRITE_SET_ENCRYPTION_LOGIN")) {
            loggedIn = true;
        } else if (LogIn(controller)) {
            openedHere = true;
            loggedIn = true;
            // The drive's operations are looked up next in SetVolatileKeys, so the devices are
            // read again now that the session is open.
            Reenumerate(controller);
        }
    }
    if (loggedIn) {
        SetVolatileKeys(given, drive);
        // A session this command opened ends with it; one the user opened
        // before stays.
        if (openedHere && controller->HasOperation("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"))
            controller->PerformOperation(controller->GetOperation("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"));
        return;
    }
    // The drive stays as created; only this setting is given up and entered for the final report.
    printer2_.PrintError(kNotLoggedIn);
    AddVolatileKeysNotStored();
    if (controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
                                          "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"))
        printer2_.PrintLine(WordWrap(
            "Warning: Turning on/off volatile encryption keys is not supported in express local encryption mode.", ""));
}

// Speaks up only if a step entered a setting or the creation itself came back with a warning. It
// prints an error, so the command counts as failed although the drive exists.
void CCreateOp::ReportSettingsNotStored(const Core::DevicePtr& drive)
{
    if (!settingsWarned_ && notStored_.empty())
        return;
    // What the drive holds now decides, read afresh.
    Reenumerate(FindNamedControllerAncestor(drive));
    const Core::DevicePtr array = GetOwningArray(drive);
    // An entry is dropped when its holder, the array or the drive, now shows the wanted value.
    // Entries without an attribute or without a holder cannot be proved and stay.
    std::erase_if(notStored_, [&](const SettingNotStored& setting) {
        const Core::DevicePtr holder = setting.ofArray ? array : drive;
        return !setting.attribute.empty() && holder && holder->HasAttributeWithValue(setting.attribute, setting.value);
    });
    // The label goes with the creation; the drive tells whether it is there
    // (the controller may have shortened it).
    const std::string& label = texts_.logicalDriveLabel;
    const std::string stored = Common::TrimRight(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME"));
    // A stored name that begins the typed label counts as stored: "Database" passes for
    // "Database01", while "Data2" does not. The empty name is tested separately, because an empty
    // string is found at the start of any label.
    if (settingsWarned_ && !label.empty() && (stored.empty() || label.rfind(stored, 0) != 0))
        notStored_.insert(notStored_.begin(), {"logicaldrivelabel=" + label, "", "", false});
    std::string message = GetCLIDeviceName(drive, 0) + " was created, but ";
    if (notStored_.empty()) {
        message += "not all of its settings were stored.";
    } else {
        message += "these settings were not stored:";
        for (std::size_t i = 0; i < notStored_.size(); ++i)
            message += (i == 0 ? " " : ", ") + notStored_[i].typed;
        message += ".";
    }
    printer2_.PrintError(message);
}

} // namespace VWDCML_PRIVATE
