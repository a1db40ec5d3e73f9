#include "devicemodel/operations/flash/WriteResetSEP.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/SEPControllerFirmwareMinimums.h"
#include "devicemodel/operations/flash/SEPFlashFilterSteps.h"
#include "devicemodel/operations/flash/SEPFlashProductRules.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/FirmwareDownloadCommands.h"

namespace Operations {

Core::OperationReturn WriteResetSEP::visit(Schema::SEP& sep)
{
    // A processor of a product that activates by itself must not be sent
    // an activation it does not expect.
    const Core::FilterReturn answer = pFilterImpl()->Apply(sep.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Interface::SysMod::FlashSESFirmware activate(0x0F, nullptr, 0, 4096, 0);
    Interface::SysMod::ExecuteScsiAndReportFailure(activate, sep, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteResetSEP::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteResetSEPFilter);
}

Core::FilterReturn WriteResetSEPFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    const Core::DevicePtr owner = GetOwningControllerOrHba(device);
    const bool behindAdapter = IsHostBusAdapter(owner);
    if (!behindAdapter && owner)
        answer = FilterControllerStatus().Apply(owner);
    if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP") &&
        !IsModeEFSEP(device))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET");
    // Without a controller above it there is no firmware to check: treated
    // as one too old.
    if (answer.IsAvailable() && !behindAdapter &&
        !ArrayControllerMeetsFirmwareMinimum(owner, SEPResetControllerMinimums()))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE");
    return answer;
}

} // namespace Operations
