// The modify parameter "arrayaccelerator" (or "caching"): the controller
// cache switched on or off for each target logical drive.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/targets/TargetWords.h"
#include "common/TextConversion.h"

namespace VWDCML_PRIVATE {

namespace {

// Logical drives of the controller that use its cache, cache volumes of an
// SSD pair not counted.
std::size_t CountAcceleratedDrives(const Core::DevicePtr& controller)
{
    std::size_t count = 0;
    for (const Core::DevicePtr& drive : FindDevicesOfType(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        if (!drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                          "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN") &&
            drive->HasAttributeWithValue("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"))
            ++count;
    }
    return count;
}

} // namespace

void StorageCLI::ModifyCaching(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    std::string value = TakeParameterValue(utilities.parameters, "arrayaccelerator", "");
    if (value.empty())
        value = TakeParameterValue(utilities.parameters, "caching", "");
    bool stop = false;
    RequireTargetType(utilities, stop, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "The specified target must be a logicaldrive.");
    if (!stop)
        utilities.CheckUnusedParameters(stop);
    if (stop)
        return;

    // Switching off every drive the cache serves, on a controller without
    // SSD cache volumes, makes the controller give all its cache to reads.
    const Core::DevicePtr controller = FindNamedControllerAncestor(utilities.devices.begin()->second.first);
    if (!forced && value == "disable" && utilities.devices.Size() == CountAcceleratedDrives(controller) &&
        Common::DecimalTextToInt(controller->GetValueFor("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT")) == 0 &&
        !PromptUser("If no logical drives are enabled for caching, the cache ratio will be set to 100% Read/0% "
                    "Write. Continue? (y/n)",
                    true, nullptr))
        return;

    // Each drive is answered by name, a refusal included, and the next one
    // is still tried.
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::GoOn);
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& drive = entry.second.first;
        answers.Run(drive, [&] {
            const bool taken = utilities.ModifyArrayAccelerator(drive, value);
            // The next drive's checks read this one's accelerator.
            drive->Refresh();
            return taken && value != "?";
        });
    }
}

} // namespace VWDCML_PRIVATE
