/*
 * Runs the whole create command against one device and returns false on every path, so no
 * operation is handed back for the base to run. Refusals come first: the drive type query, then
 * HBA mode. After that SelectTargetArray settles the array and CreateLogicalDrive makes the drive
 * and gives its number, by which the drive is looked up again. The later steps need that drive, so
 * they run last and end with the report of settings that were not stored.
 */
#include "app/cli/config/CCreateOp.h"

#include "app/cli/facade/DeviceQueries.h"
#include "common/SecureZero.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

CCreateOp::CCreateOp(const CreateParameterTexts& texts, const CLIPrinter& printer)
    : CPerformOp(printer), texts_(texts), printer2_(printer), facade_(printer)
{}

CCreateOp::~CCreateOp()
{
    // The bytes are overwritten before clear(), because clear() sets the length to zero and need
    // not touch the buffer.
    std::string& password = texts_.encryptionPassword;
    Common::SecureZero(password.data(), password.size());
    password.clear();
}

void CCreateOp::ReportHbaMode(const Core::DevicePtr& controller) const
{
    facade_.ReportHbaModeError(controller);
}

bool CCreateOp::Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>&)
{
    const Core::DevicePtr controller = FindNamedControllerAncestor(device);
    if (!texts_.driveType.empty() && !facade_.AnswerDriveTypeQuery(controller, texts_.driveType, false))
        return false;
    // Converted only now, because the query above takes the word as typed.
    texts_.driveType = CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", texts_.driveType);

    if (CMFacade::IsHbaModeActive(controller) || controller->IsAttributeTrue("ATTR_NAME_HBA_MODE_ENABLED") ||
        GetPortDevice(device)->HasAttributeWithValue("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA")) {
        ReportHbaMode(controller);
        return false;
    }

    // A copy, so that `device` still names the target as given when the volatile keys are applied.
    Core::DevicePtr target = device;
    if (!SelectTargetArray(target))
        return false;
    std::string number;
    const bool created = CreateLogicalDrive(target, number);
    if (!created) {
        // Only an array this command built goes: an empty array the drives
        // selected was there before and stays.
        if (createdArray_) {
            // CreateLogicalDrive also returns false when the drive was made but something else
            // failed, so the array goes only if no logical drive is found on it.
            Core::DeviceFinder finder(target);
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
            if (!finder.FindFirst(Core::DeviceFinder::Subtree))
                CMFacade::RunDeleteArray(target);
        }
        return false;
    }

    const bool pathChanged = ApplySsdIoPath(controller, target);
    // Such a controller never takes caching settings.
    if (controller->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA") &&
        controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"))
        texts_.arrayAccelerator.clear();
    if (number.empty())
        return false;
    Core::DeviceFinder finder(target);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", number));
    const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!drive || !KeepDespiteFullStripe(controller, target, drive))
        return false;
    ApplyArrayAccelerator(controller, target, drive, pathChanged);
    ApplyVolatileKeys(controller, device, drive);
    ReportSettingsNotStored(drive);
    return false;
}

} // namespace VWDCML_PRIVATE
