// The "flash" command: one firmware image file sent to a controller, a
// physical drive or an enclosure processor (SEP). The firmware operations
// are offered on no device until this command enables the one it needs.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/firmware/FileImage.h"
#include "app/cli/show/CommandFlags.h"
#include "app/client/WebRoot.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/flash/ImageBuffer.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace VWDCML_PRIVATE {

namespace {

constexpr const char* kDriveDownload = "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE";
constexpr const char* kDeferredUpdate = "OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE";
constexpr const char* kSepFirmware = "OPERATION_WRITE_FLASH_SEP_FIRMWARE";
constexpr const char* kSesDownload = "OPERATION_WRITE_FLASH_SES_FIRMWARE";
constexpr const char* kControllerFirmware = "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE";

constexpr const char* kDriveQuestion =
    "WARNING: Please make sure you understand the risks inherent to flashing a physical drive. Attempting to "
    "flash a physical drive with incorrect parameters may make the drive unusable. Proceed at your own risk. "
    "Continue? (y/n)";
constexpr const char* kSepQuestion =
    "WARNING: Please make sure you understand the risks inherent to flashing a SEP. Attempting to flash an "
    "active/online SEP with incorrect parameters may make the device unusable. Proceed at your own risk. "
    "Continue? (y/n)";
constexpr const char* kNotDeferrable =
    "Invalid parameters. Deferred flashing is not available for 4KN drives, drives in HBA mode, or drives in "
    "pending HBA mode. Please specify immediate='enable' and retry.";

// What the parameters chose; `failed` once an error or a query was printed.
struct FlashChoice {
    std::string operation;
    std::string mode;
    std::string transferSize;
    std::string immediate;
    bool failed = false;
};

void PrintOptions(const CLIPrinter& printer, std::initializer_list<const char*> options)
{
    printer.PrintLine("Available options are:");
    for (const char* option : options)
        printer.PrintLine(std::string("   ") + option);
}

// A query is answered and still fails the command: nothing is flashed.
void FailAfterQuery(FlashChoice& choice)
{
    SetCommandErrorFlag();
    choice.failed = true;
}

void Fail(const CLIPrinter& printer, FlashChoice& choice, const std::string& message)
{
    printer.PrintError(message);
    choice.failed = true;
}

std::string ValueOr(const Core::DevicePtr& device, const char* name, const char* fallback)
{
    const std::string value = device ? device->GetValueFor(name) : std::string();
    return value.empty() ? fallback : value;
}

// The controller applies a deferred update at its next boot; drives it
// does not manage as array drives cannot take one.
bool DeferredUpdatePossible(const Core::DevicePtr& drive)
{
    const std::string driveType = ValueOr(drive, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    const Core::DevicePtr port = GetPortDevice(drive);
    const std::string portMode = ValueOr(port, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_UNKNOWN");
    const std::string pending = ValueOr(port, "ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN");
    if (driveType == "ATTR_VALUE_DRIVE_TYPE_4KN" || driveType == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE" ||
        driveType == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING")
        return false;
    if (portMode == "ATTR_VALUE_PORT_MODE_HBA" || pending == "ATTR_VALUE_PENDING_PORT_MODE_HBA")
        return false;
    return !(driveType == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" &&
             (portMode == "ATTR_VALUE_PORT_MODE_MIXED" || pending == "ATTR_VALUE_PENDING_PORT_MODE_MIXED"));
}

bool CheckMode(const CLIPrinter& printer, FlashChoice& choice)
{
    const std::string& mode = choice.mode;
    if (mode == "5" || mode == "7" || mode == "e" || mode == "e+f")
        return true;
    if (mode != "?")
        printer.PrintError("Invalid parameters. mode ");
    PrintOptions(printer, {"5", "7", "E", "E+F"});
    FailAfterQuery(choice);
    return false;
}

// Only a piece length written as it prints: a sign, blanks, leading zeros
// or a value beyond 32 bits would reach the drive as some other size, and
// pieces of 0 bytes carry no image.
bool IsPieceLength(const std::string& text)
{
    if (text.empty() || text.size() > 10 || text.front() == '0' ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::stoull(text) <= 0xFFFFFFFFull;
}

void TakeTransferSize(ParameterList& parameters, const CLIPrinter& printer, FlashChoice& choice)
{
    choice.transferSize = TakeParameterValue(parameters, "transfersize", "");
    if (choice.transferSize.empty())
        return;
    if (choice.mode == "5")
        Fail(printer, choice, "Invalid parameters. transfersize should not be specified with mode 5");
    else if (!IsPieceLength(choice.transferSize))
        Fail(printer, choice, "Invalid parameters. transfersize invalid");
}

void ChooseDriveFlash(ParameterList& parameters, const Core::DevicePtr& drive, const CLIPrinter& printer,
                      FlashChoice& choice)
{
    const bool deferrable = DeferredUpdatePossible(drive);
    choice.immediate = TakeParameterValue(parameters, "immediate", "");
    if (choice.immediate == "enable") {
        choice.operation = kDriveDownload;
        choice.mode = TakeParameterValue(parameters, "mode", "7");
    } else if (choice.immediate == "disable") {
        choice.operation = kDeferredUpdate;
        choice.mode = TakeParameterValue(parameters, "mode", "e");
        if (choice.mode == "e+f")
            return Fail(printer, choice, "Invalid parameters. mode E+F not valid for deferred flashing");
        if (!deferrable)
            return Fail(printer, choice, kNotDeferrable);
    } else if (choice.immediate.empty()) {
        choice.operation = kDeferredUpdate;
        choice.mode = TakeParameterValue(parameters, "mode", "e");
        // Download and activation at once needs no deferred update.
        if (choice.mode == "e+f")
            choice.operation = kDriveDownload;
        else if (!deferrable)
            return Fail(printer, choice, kNotDeferrable);
    } else {
        if (choice.immediate != "?")
            printer.PrintError("Invalid parameters. immediate ");
        choice.mode = TakeParameterValue(parameters, "mode", "");
        if (!deferrable || choice.mode == "e+f")
            PrintOptions(printer, {"enable"});
        else
            PrintOptions(printer, {"disable", "enable"});
        return FailAfterQuery(choice);
    }
    if (!CheckMode(printer, choice))
        return;
    TakeTransferSize(parameters, printer, choice);
    if (!choice.failed)
        Core::EnableOperation("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", choice.operation);
}

void ChooseSepFlash(ParameterList& parameters, const Core::DevicePtr& sep, const CLIPrinter& printer,
                    FlashChoice& choice)
{
    choice.mode = TakeParameterValue(parameters, "mode", "");
    if (choice.mode.empty()) {
        choice.operation = kSepFirmware;
        choice.immediate = TakeParameterValue(parameters, "immediate", "disable");
        if (choice.immediate == "?") {
            PrintOptions(printer, {"disable", "enable"});
            FailAfterQuery(choice);
        } else if (choice.immediate != "enable" && choice.immediate != "disable") {
            Fail(printer, choice, "Invalid parameters. immediate ");
        }
    } else {
        choice.operation = kSesDownload;
        if (CheckMode(printer, choice)) {
            TakeTransferSize(parameters, printer, choice);
            if (!TakeParameterValue(parameters, "immediate", "").empty())
                Fail(printer, choice, "Invalid parameters. immediate= should not be specified with mode=");
        }
    }
    Core::EnableOperation("ATTR_VALUE_TYPE_SEP", choice.operation);
    sep->Refresh();
}

// The arguments of the chosen operation beyond the image, and the question
// to ask before it runs (empty: none).
std::string AddFlashArguments(Core::DeviceOperation& operation, const FlashChoice& choice)
{
    const std::string name = operation.GetName();
    if (name == kSepFirmware) {
        operation.AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_RESET_SEP",
                              Core::AttributeValue(choice.immediate == "enable" ? "ATTR_VALUE_RESET_SEP_TRUE"
                                                                                : "ATTR_VALUE_RESET_SEP_FALSE"));
        return kSepQuestion;
    }
    if (name != kDriveDownload && name != kDeferredUpdate && name != kSesDownload)
        return std::string();
    // "e+f" asks for the deferred download followed by its activation.
    const int mode = choice.mode == "e+f" ? 0xEF : ParseHexByte(choice.mode);
    operation.AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE",
                          Core::AttributeValue(mode));
    if (!choice.transferSize.empty())
        operation.AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE",
                              Core::AttributeValue(choice.transferSize));
    return name == kSesDownload ? kSepQuestion : kDriveQuestion;
}

// The image, or nothing after its error was printed.
std::unique_ptr<StorageCLI::FileImage> LoadImage(const std::string& path, const CLIPrinter& printer)
{
    using FileImage = StorageCLI::FileImage;
    const std::string tooLarge = "Invalid parameters. file is larger than any firmware image (" +
                                 std::to_string(FileImage::kMaxLength) + " bytes).";
    if (!FileExists(path)) {
        printer.PrintError("Invalid parameters.  Regular file does not exist.");
        return nullptr;
    }
    auto image = std::make_unique<FileImage>(path);
    if (image->GetLoadFailure() == FileImage::LoadFailure::kTooLarge) {
        printer.PrintError(tooLarge);
        return nullptr;
    }
    if (image->GetLoadFailure() == FileImage::LoadFailure::kEmpty) {
        printer.PrintError("Invalid parameters. file is empty.");
        return nullptr;
    }
    if (image->GetData() == nullptr || image->GetSize() == 0) {
        printer.PrintError("Invalid parameters. file cannot be opened.");
        return nullptr;
    }
    if (!image->HasSegmentTable())
        return image;
    switch (image->JoinSegments()) {
    case FileImage::SegmentJoin::kBeyondFile:
        printer.PrintError("Invalid parameters. The file's segment table lists bytes beyond its end.");
        return nullptr;
    case FileImage::SegmentJoin::kTooLarge:
        printer.PrintError(tooLarge);
        return nullptr;
    default:
        return image;
    }
}

} // namespace

void StorageCLI::Flash()
{
    ParameterList& parameters = utilities_->parameters;
    const std::string path = TakeParameterValue(parameters, "file", "");
    // One device: a target of several was refused before the command ran.
    const Core::DevicePtr device =
        utilities_->devices.IsEmpty() ? Core::DevicePtr() : utilities_->devices.begin()->second.first;
    FlashChoice choice;
    if (device && (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") ||
                   CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"))) {
        ChooseDriveFlash(parameters, device, printer_, choice);
    } else if (device && CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_SEP")) {
        ChooseSepFlash(parameters, device, printer_, choice);
    } else if (device && CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        choice.operation = kControllerFirmware;
        Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", choice.operation);
    } else {
        printer_.PrintError(
            "Invalid target syntax. Flashing is only supported for controllers, physical drives, or SEPs.");
        return;
    }
    const bool forced = TakeFlagParameter(parameters, "forced");
    bool stop = choice.failed;
    if (stop || utilities_->CheckUnusedParameters(stop))
        return;
    if (path.empty()) {
        printer_.PrintError("Invalid parameters. file must be specified.");
        return;
    }
    if (!device->HasOperation(choice.operation)) {
        printer_.PrintUnsupportedOperation(device, choice.operation);
        return;
    }
    const Core::DeviceOperationPtr operation = device->GetOperation(choice.operation);
    const std::unique_ptr<FileImage> image = LoadImage(path, printer_);
    if (!operation || !image)
        return;

    // The operation object is the device's own and is reused by the next
    // command: no argument of this one may stay behind.
    OperationArgumentGuard guard(operation);
    operation->ClearArguments();
    // The image travels as its holder, never as an address in text: a text
    // address from outside the process is refused by the operation.
    Operations::ImageBuffer holder{image->GetData(), image->GetSize()};
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BUFFER_ADDRESS", Core::AttributeValue(&holder));
    const std::uint32_t size = image->GetSize();
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BUFFER_SIZE",
                           Core::AttributeValue(Common::UIntToString(&size)));
    const std::string question = AddFlashArguments(*operation, choice);
    if (!question.empty() && !forced && !PromptUser(question, true, nullptr))
        return;

    printer_.PrintLine("Flashing in progress...");
    const Core::OperationReturn result = device->PerformOperation(operation);
    if (result.IsSuccess()) {
        printer_.PrintLine("Done.");
    } else if (result.HasAttribute("ATTR_NAME_FIRMWARE_REVISION")) {
        // Every piece was taken, yet the device did not switch to the image:
        // it was cut short or not one the device can run.
        std::string revision = result.GetValueFor("ATTR_NAME_FIRMWARE_REVISION");
        revision.erase(revision.find_last_not_of(' ') + 1);
        printer_.PrintError("The device did not activate the new firmware. It still runs revision " + revision +
                            ".");
    } else {
        facade_.CheckOperationReturn(result);
    }
}

} // namespace VWDCML_PRIVATE
