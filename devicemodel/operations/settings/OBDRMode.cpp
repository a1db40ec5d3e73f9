/*
 * Switches a tape drive's OBDR mode by sending it a short vendor mode page, and decides from the
 * drive's mode attribute which of the two switches is available. Enabling first walks the whole
 * device tree and runs the disable operation of each drive whose disable filter allows it, then
 * sends the page to the chosen drive. Disabling only sends the page. Both filters share one helper
 * and differ in the state they want and the reason they give otherwise.
 */
#include "devicemodel/operations/settings/OBDRMode.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/schema/TapeDrive.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/ScsiModeCommands.h"

namespace Operations {

namespace {

constexpr const char* kMode = "ATTR_NAME_OBDR_MODE";
constexpr const char* kDisable = "OPERATION_WRITE_DISABLE_OBDR_MODE";

// A drive without the mode, or one that says it has none, gets the same
// reason from both filters.
bool LacksMode(const Core::Device& device)
{
    return !device.HasAttribute(kMode) || device.GetValueFor(kMode) == "ATTR_VALUE_OBDR_MODE_NOT_SUPPORTED";
}

// `wanted` is the mode value that makes the operation useful and `otherwise` the reason given for
// any other value. Enabling, for example, wants SUPPORTED_DISABLED and otherwise answers that the
// mode is already on. Missing support is tested first so that it is not reported as a wrong state.
Core::FilterReturn ModeFilter(const Common::shared_ptr<Core::Device>& device, const char* wanted,
                              const char* otherwise)
{
    if (!device || LacksMode(*device))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_OBDR_NOT_SUPPORTED");
    if (device->GetValueFor(kMode) != wanted)
        return Core::FilterReturn(otherwise);
    return Core::FilterReturn();
}

void SendModePage(Core::Device& tape, bool enable, Core::OperationReturn& result)
{
    std::array<std::uint8_t, 8> page = OBDRModePage(enable);
    const std::uint8_t length = page.size();
    Interface::SysMod::ModeSelect6 select(page.data(), length);
    Interface::SysMod::ExecuteScsiAndReportFailure(select, tape, result);
}

} // namespace

// The first four bytes are the mode parameter header, all zero, so its block descriptor length is
// 0 and the page starts at byte 4. There 0x3E is the page code, 0x02 the count of bytes that
// follow, and byte 6 carries the switch.
std::array<std::uint8_t, 8> OBDRModePage(bool enable)
{
    return {0x00, 0x00, 0x00, 0x00, 0x3E, 0x02, static_cast<std::uint8_t>(enable ? 0x01 : 0x00), 0x00};
}

Core::OperationReturn WriteEnableOBDRMode::visit(Schema::TapeDrive& tape)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // The search climbs from the parent to the root so that the next one can cover drives anywhere
    // in the tree. Without a root the list stays empty and only the page for this drive is sent.
    Core::DeviceFinder rootFinder(tape.GetParent());
    rootFinder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    const Core::DevicePtr root = rootFinder.FindFirst(Core::DeviceFinder::Upward);
    Core::DeviceList drives;
    if (root) {
        Core::DeviceFinder finder(root);
        finder.AddOperationCriterion(kDisable);
        finder.Find(drives, Core::DeviceFinder::Subtree);
    }
    for (const Core::DevicePtr& drive : drives) {
        if (!result.IsSuccess())
            break;
        if (!drive->HasOperation(kDisable))
            continue;
        Core::DeviceOperationPtr disable = drive->GetOperation(kDisable);
        // Only drives that have the mode on: the others would refuse the
        // page or need nothing.
        if (!disable || !disable->pFilterImpl()->Apply(drive).IsAvailable())
            continue;
        result = drive->PerformOperation(disable);
    }
    // Reached with a failure when a drive could not be switched off; sending the page then could
    // leave two drives with the mode on.
    if (result.IsSuccess())
        SendModePage(tape, true, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteEnableOBDRMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteEnableOBDRModeFilter);
}

Core::OperationReturn WriteDisableOBDRMode::visit(Schema::TapeDrive& tape)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SendModePage(tape, false, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteDisableOBDRMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteDisableOBDRModeFilter);
}

Core::FilterReturn WriteEnableOBDRModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return ModeFilter(device, "ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED", "ATTR_VALUE_UNAVAILABLE_REASON_OBDR_IS_ENABLED");
}

Core::FilterReturn WriteDisableOBDRModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return ModeFilter(device, "ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED", "ATTR_VALUE_UNAVAILABLE_REASON_OBDR_IS_DISABLED");
}

} // namespace Operations
