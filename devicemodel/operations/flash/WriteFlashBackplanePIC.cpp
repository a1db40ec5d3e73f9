#include "devicemodel/operations/flash/WriteFlashBackplanePIC.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/IndexedControllerCommand.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/operations/flash/ImageBuffer.h"
#include "devicemodel/operations/flash/OwningArrayController.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

constexpr std::uint32_t kPicTarget = 0x20000;
constexpr const char* kBoxIndex = "ATTR_NAME_BOX_INDEX";

} // namespace

std::uint32_t WriteFlashBackplanePIC::PicParameter(std::uint8_t box)
{
    return static_cast<std::uint32_t>(box) << 24 | kPicTarget;
}

Common::shared_ptr<Core::Capability> WriteFlashBackplanePIC::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(NumericParameter("ATTR_NAME_BUFFER_ADDRESS", "", "", nullptr, false, false));
    root->AddSubCapability(NumericParameter("ATTR_NAME_BUFFER_SIZE", "", "", nullptr, false, false));
    return root;
}

Core::OperationReturn WriteFlashBackplanePIC::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const auto image = HeldImage(*this, kMaxImageLength, result);
    if (!image)
        return result;
    // Without its box index the command would reach box 0, another backplane.
    const auto controller = OwningArrayController(enclosure.GetSharedThis());
    if (!controller || !enclosure.HasAttribute(kBoxIndex))
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    signed char box = 0;
    Common::ParseInt8(enclosure.GetValueFor(kBoxIndex), box);
    IndexedSetCommand<Interface::SysMod::FlashWendleBackplaneTrait> flash(
        PicParameter(static_cast<std::uint8_t>(box)), 0, *image, static_cast<std::uint32_t>(image->size()));
    Interface::SysMod::ExecuteBmicAndReportFailure(flash, *controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteFlashBackplanePIC::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashBackplanePICFilter);
}

Core::FilterReturn WriteFlashBackplanePICFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device->HasAttributeWithValue("ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE");
        answer.SetUnavailableComment("The operation is only supported for when the backplane has PIC present.");
    }
    return answer;
}

} // namespace Operations
