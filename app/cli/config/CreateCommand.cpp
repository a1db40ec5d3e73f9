// The "create" command: picks the branch its "type" names, and the
// logical-drive branch, which checks what it can judge from the typed
// values alone and asks its questions before the create operation runs.
#include "app/cli/config/CCreateOp.h"
#include "app/cli/config/CreateCommands.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/ControllerWarnings.h"
#include "devicemodel/core/Device.h"

#include <cctype>

namespace VWDCML_PRIVATE {

namespace {

// Drives the create command from its typed pairs to the point where the device work starts.
// StorageCLI::Create reads the leading "type" pair, removes it and hands the same StorageUTILS to
// one branch. The logical drive branch moves the remaining pairs into a CreateParameterTexts, so
// whatever is left in the list afterwards counts as unused. Its checks run in a fixed order and
// share one failed flag, so the first refusal or declined question silences the later ones. Only
// when they have passed is a CCreateOp built from the texts and run on the first device.
const char kCreateOnOffOptions[] = "\nAvailable options are:\n   on\n   off\n";

const char kCreateSizeQuestion[] =
    "To avoid wasting drive capacity, select physical drives that are the same size for the "
    "new array. Continue (y/n)?";
const char kCreateRapidParityQuestion[] =
    "The new drive will not be available to the operating system until the parity initialization process "
    "completes.  The array's physical drives will be overwritten as part of the parity initialization process. Any "
    "existing data will be lost.\n\nContinue(y/n)?";
const char kCreateNoDriveParameters[] =
    "If you target an array when creating a logical drive, you cannot specify any physical drive parameters. This is "
    "because the logical drive will be created using the physical drives contained in the array.";

// Judges the whole-megabyte part, so the caller cuts off any fraction first. Whether a number fits
// the array is left to the creation step, which passes it to the facade.
bool IsCreateSizeWord(const std::string& size)
{
    return size == "?" || size == "default" || size == "max" || size == "min" || size == "maxmbr" ||
           AllCharsMatch(isdigit, size);
}

// The two accepted words are looked up from the volatile key values, and the same pair also serves
// the overprovisioning option. A "?" is neither of them, which is how a query reaches the Answer
// functions above.
bool IsCreateOnOrOff(const std::string& value)
{
    return value == CMFacade::AttributeNameToCLIParameter("ATTR_VALUE_VOLATILE_KEY_TRUE") ||
           value == CMFacade::AttributeNameToCLIParameter("ATTR_VALUE_VOLATILE_KEY_FALSE");
}

// Overprovisioning optimization other than on/off: answers "?" or refuses.
void AnswerOverprovisioning(const CLIPrinter& printer, const Core::DevicePtr& controller, const std::string& value)
{
    // Support is tested before the value, so an unsupported controller gives this error for "?"
    // and for a misspelt word alike.
    if (!controller->HasAttributeWithValue("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED",
                                           "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_SUPPORTED_TRUE")) {
        printer.PrintError("Overprovisioning optimization is not supported on this controller.");
        return;
    }
    if (value == "?")
        printer.PrintLine(kCreateOnOffOptions);
    else
        printer.PrintError(std::string("Invalid parameters. ssdoverprovisioningoptimization\n") + kCreateOnOffOptions);
}

// Volatile encryption keys other than on/off: a query is answered only where
// the crypto officer could set them.
void AnswerVolatileKeys(const CLIPrinter& printer, const Core::DevicePtr& controller, const std::string& value)
{
    // A wrong word is refused whatever state the controller is in; the encryption checks below
    // apply to "?" and stop at the first one that fails.
    if (value != "?")
        printer.PrintError(std::string("Invalid parameters. volatileencryptionkeys\n") + kCreateOnOffOptions);
    else if (!controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED",
                                                "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"))
        printer.PrintError("Encryption not supported.");
    else if (!controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        printer.PrintError("Encryption not enabled.");
    else if (!controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
                                                "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO"))
        printer.PrintError("This option/operation requires the crypto user to login.");
    else
        printer.PrintLine(kCreateOnOffOptions);
}

} // namespace

void StorageCLI::Create()
{
    StorageUTILS& utilities = *utilities_;
    ParameterList& parameters = utilities.parameters;
    std::string type;
    // "type" counts only as the first pair. In any other position, or with an unknown word, type
    // stays empty and the command ends with the error below.
    if (!parameters.IsEmpty() && parameters.begin()->first == "type") {
        const std::string& value = parameters.begin()->second;
        if (value == "logicaldrive" || value == "ldcache" || value == "arrayr0")
            type = value;
    }
    if (type.empty()) {
        utilities.printer.PrintError("Expecting \"type=logicaldrive\" | \"type=ldcache\" | \"type=arrayr0\"");
        return;
    }
    // The branches must not see the "type" pair, because the unused-parameter check would find it
    // left over. The type was copied into its own string above, so it outlives the erased pair.
    parameters.Erase(parameters.begin());
    // Taken before the branch runs, since the controller to read again is looked up from it
    // afterwards.
    const Core::DevicePtr target = utilities.devices.begin()->second.first;
    if (type == "logicaldrive") {
        CreateLogicalDriveCommand(utilities);
        return;
    }
    const bool completed =
        type == "ldcache" ? CreateCachingLogicalDriveCommand(utilities) : CreateArrayAndRaid0Command(utilities);
    // A stopped run may have left arrays that exist only in the device
    // model; reading the controller again drops them.
    if (!completed) {
        Core::Device::ReenumeratePredicate predicate;
        FindNamedControllerAncestor(target)->Reenumerate(predicate);
    }
}

// Each Take call removes its pair from the list, so all of them must come before
// CheckUnusedParameters. The existing questions are skipped when "forced" is given, but syntax and
// target errors are not.
void CreateLogicalDriveCommand(StorageUTILS& utilities)
{
    ParameterList& parameters = utilities.parameters;
    const CLIPrinter& printer = utilities.printer;
    CreateParameterTexts texts;
    // Declared after texts and so destroyed before it, on every return path, while the string it
    // points to still exists.
    SecretWipe wipe{&texts.encryptionPassword};

    // Two fallbacks are in use. "default" travels on as a word, and the creation step leaves such
    // a value out of the operation; an empty string means the option was not typed, and the later
    // steps skip it.
    texts.raidLevel = TakeParameterValue(parameters, "raid", "default");
    texts.parityGroupCount = TakeParameterValue(parameters, "numberparitygroups", "default");
    texts.parityInitializationMethod = TakeParameterValue(parameters, "parityinitializationmethod", "default");
    const std::string stripeSize = TakeParameterValue(parameters, "stripesize", "");
    texts.ssdIoPath = TakeParameterValue(parameters, "ssdorrinpath", "default");
    texts.plainTextVolume = TakeParameterValue(parameters, "plaintextvolume", "");
    texts.encryptionPassword = TakeSecretParameter(parameters, "password");
    texts.encryptionUser = TakeParameterValue(parameters, "user", "");
    texts.overprovisioning = TakeParameterValue(parameters, "ssdoverprovisioningoptimization", "");
    texts.volatileKeys = TakeParameterValue(parameters, "volatileencryptionkeys", "");
    texts.logicalDriveLabel = TakeParameterValue(parameters, "logicaldrivelabel", "");
    const bool forced = TakeFlagParameter(parameters, "forced");

    // The old name wins: a "stripsize" beside it is left over and refused.
    if (!stripeSize.empty()) {
        texts.stripSize = stripeSize;
        if (stripeSize != "default")
            printer.Print("Warning: stripesize is deprecated. Use stripsize instead.\n");
    } else {
        texts.stripSize = TakeParameterValue(parameters, "stripsize", "default");
    }
    texts.sectors = TakeParameterValue(parameters, "sectors", "default");
    texts.size = TakeParameterValue(parameters, "size", "default");
    texts.arrayAccelerator = TakeParameterValue(parameters, "arrayaccelerator", "");
    // "caching" is read only if "arrayaccelerator" gave nothing. When both are typed, "caching"
    // stays in the list for the unused-parameter check to find.
    if (texts.arrayAccelerator.empty()) {
        texts.arrayAccelerator = TakeParameterValue(parameters, "caching", "default");
        if (texts.arrayAccelerator.empty())
            texts.arrayAccelerator = TakeParameterValue(parameters, "arrayaccelerator", "default");
    }
    const std::string typedDrives = TakeParameterValue(parameters, "drives", "");
    texts.driveType = TakeParameterValue(parameters, "drivetype", "");

    // A malformed list is reported by the parser itself, so the command's error state is what
    // tells whether to go on.
    texts.drives = ParseDriveList(printer, typedDrives, true);
    if (!IsCommandErrorFree())
        return;

    const TargetDevice& entry = utilities.devices.begin()->second;
    const Core::DevicePtr target = entry.first;
    const Core::DevicePtr controller = FindNamedControllerAncestor(target);
    bool failed = false;
    utilities.CheckUnusedParameters(failed);

    const bool arrayTarget = CMFacade::IsDeviceOfType(target, "ATTR_VALUE_TYPE_ARRAY");
    if (!failed && !arrayTarget && !CMFacade::IsDeviceOfType(target, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        printer.PrintError("The specified target must either be a controller or an array.");
        failed = true;
    }

    // Whole megabytes count: a fraction is dropped, but it is checked, and
    // named as typed, first.
    const std::string typedSize = texts.size;
    const std::size_t point = typedSize.find('.');
    texts.size = typedSize.substr(0, point);
    texts.sizeAsTyped = typedSize;
    // The npos test must come first: npos + 1 wraps to 0, so "max" would otherwise be tested as
    // its own fraction and refused. With "10240.5" the size becomes "10240" and the fraction "5"
    // passes; with "10240.5.2" the fraction is "5.2" and its second point is refused.
    const bool fractionDigits = point == std::string::npos || AllCharsMatch(isdigit, typedSize.substr(point + 1));
    if (!failed && (!IsCreateSizeWord(texts.size) || !fractionDigits)) {
        printer.PrintError("Syntax error at \"" + typedSize +
                           "\", expecting numeric characters (implied size is MB).");
        failed = true;
    }

    // Drive parameters with an array target are an error even when forced. Otherwise the
    // controller's warnings are printed first, and the question follows only if there were some.
    if (!failed && (!texts.drives.empty() || !texts.driveType.empty()) && arrayTarget) {
        printer.PrintError(kCreateNoDriveParameters);
        failed = true;
    } else if (!failed && !forced && PrintControllerConfigurationWarnings(CLIPrinter(), controller, false) &&
               !PromptUser(kExistingDataQuestion, true, nullptr)) {
        failed = true;
    }

    // The type check comes first, so nobody is asked about sizes for a list that is refused
    // anyway. With "forced", neither the check nor the question is run here.
    if (!failed && !forced && !texts.drives.empty()) {
        if (CheckArrayDriveTypes(utilities, controller, texts.drives, texts.driveType))
            failed = true;
        else if (DrivesDifferInSize(utilities, controller, texts.drives, texts.driveType) &&
                 !PromptUser(kCreateSizeQuestion, true, nullptr))
            failed = true;
    }

    // Comes after the refusals above, so the user confirms the overwriting of the drives only for
    // a command that has passed them.
    if (!failed && !forced && texts.parityInitializationMethod == "rapid" &&
        !PromptUser(kCreateRapidParityQuestion, true, nullptr))
        failed = true;
    if (failed)
        return;

    // On, off and an absent option go on to the creation. Any other text, "?" included, is
    // answered here and ends the command with nothing created.
    if (!texts.overprovisioning.empty() && !IsCreateOnOrOff(texts.overprovisioning)) {
        AnswerOverprovisioning(printer, controller, texts.overprovisioning);
        return;
    }
    if (!texts.volatileKeys.empty() && !IsCreateOnOrOff(texts.volatileKeys)) {
        AnswerVolatileKeys(printer, controller, texts.volatileKeys);
        return;
    }

    CCreateOp create(texts, printer);
    create.SetForced(forced);
    create.RunOnTarget(entry);
}

} // namespace VWDCML_PRIVATE
