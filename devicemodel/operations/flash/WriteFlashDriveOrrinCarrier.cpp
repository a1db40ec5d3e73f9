#include "devicemodel/operations/flash/WriteFlashDriveOrrinCarrier.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/IndexedControllerCommand.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/operations/flash/OwningArrayController.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

constexpr std::uint32_t kCarrierTarget = 0x10000;

} // namespace

std::uint32_t WriteFlashDriveOrrinCarrier::CarrierParameter(std::uint16_t driveNumber)
{
    return static_cast<std::uint32_t>(driveNumber) << 24 | kCarrierTarget;
}

Common::shared_ptr<Core::Capability> WriteFlashDriveOrrinCarrier::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(FirmwareFileParameter());
    return root;
}

Core::OperationReturn WriteFlashDriveOrrinCarrier::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const auto image = HeldImage(*this, kMaxImageLength, result);
    if (!image)
        return result;
    const auto controller = OwningArrayController(drive.GetSharedThis());
    if (!controller)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    short number = 0;
    const auto driveNumber = static_cast<std::uint16_t>(Common::ParseInt16(drive.GetValueFor("ATTR_NAME_DEVICE_NUMBER"), number));
    IndexedSetCommand<Interface::SysMod::FlashDriveOrrinCarrierTrait> flash(
        CarrierParameter(driveNumber), static_cast<std::uint8_t>(driveNumber >> 8), *image,
        static_cast<std::uint32_t>(image->size()));
    Interface::SysMod::ExecuteBmicAndReportFailure(flash, *controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteFlashDriveOrrinCarrier::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashDriveOrrinCarrierFilter);
}

Core::FilterReturn WriteFlashDriveOrrinCarrierFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    const auto controller = OwningArrayController(device);
    const std::string family =
        controller ? controller->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY") : std::string();
    if (family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR" &&
        family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL") {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED");
        answer.SetUnavailableComment("The operation is only supported for FW families FELDSPAR and CORVELL");
    } else if (!device->HasAttributeWithValue("ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
                                              "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK");
        answer.SetUnavailableComment(
            "The carrier authentication status is not OK - pPhysicalDriveStatus->bDriveAuthenticati");
    }
    return answer;
}

} // namespace Operations
