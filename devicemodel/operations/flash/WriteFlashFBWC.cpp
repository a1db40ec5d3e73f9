#include "devicemodel/operations/flash/WriteFlashFBWC.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace SysMod = Interface::SysMod;

Common::shared_ptr<Core::Capability> WriteFlashFBWC::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(FirmwareFileParameter());
    return root;
}

Core::OperationReturn WriteFlashFBWC::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const auto image = HeldImage(*this, kMaxImageLength, result);
    if (!image)
        return result;
    using Flash = SysMod::SetControllerCommand<SysMod::FlashFBWCTrait>;
    Flash flash(Flash::Structure{}, 0);
    flash.Data() = Common::copy_ptr<Flash::Structure>::FromBytes(image->data(), image->size());
    SysMod::ExecuteBmicAndReportFailure(flash, controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteFlashFBWC::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashFBWCFilter);
}

Core::FilterReturn WriteFlashFBWCFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterControllerStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    const std::string family = device->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    if (family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR" &&
        family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL")
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED");
    else if (!device->HasAttributeWithValue("ATTR_NAME_FELDSPAR_CACHE_SUPPORTED",
                                            "ATTR_VALUE_FELDSPAR_CACHE_SUPPORTED_TRUE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED");
    else if (!device->HasAttributeWithValue("ATTR_NAME_FELDSPAR_CACHE_INSTALLED",
                                            "ATTR_VALUE_FELDSPAR_CACHE_INSTALLED_TRUE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED");
    return answer;
}

} // namespace Operations
