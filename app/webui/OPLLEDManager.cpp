/*
 * Lights the identification LEDs by running the blink operation with an interval, and ends them
 * early by running it again for one second in place of the longer one. SetDuration records the
 * option under the master device's id; SwitchOffLeds reads those records to choose whose LEDs to
 * end. The active flag ties the two together: a blink sets it, and without it SwitchOffLeds
 * returns at once.
 */
#include "app/webui/OPLLEDManager.h"

#include "app/webui/OPLState.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <algorithm>

namespace VWDOPL_PRIVATE {

namespace {

constexpr const char* kBlink = "OPERATION_WRITE_DEVICE_BLINK";
// Seconds each LED command keeps the LEDs lit.
constexpr int kSwitchOffInterval = 1;
constexpr int kOneHour = 3600;
constexpr int kFourHours = 14400;
constexpr int kOneDay = 86400;

// The first present device with the unique id in the subtree of start.
Core::DevicePtr FindById(const Core::DevicePtr& start, const std::string& id)
{
    if (!start)
        return Core::DevicePtr();
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", id));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

} // namespace

_OPLLEDManager::LEDManagerDurationOption _OPLLEDManager::GetDuration(const std::string& masterDeviceId) const
{
    auto entry = durations_.find(masterDeviceId);
    return entry != durations_.end() ? entry->second : Off;
}

void _OPLLEDManager::RunBlink(Core::DevicePtr device, bool concatenate, int interval)
{
    if (!device || !device->HasOperation(kBlink))
        return;
    Core::DeviceOperationPtr operation = device->GetOperation(kBlink);
    if (!operation)
        return;
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BLINK_INTERVAL",
                           Core::AttributeValue(interval));
    operation->AddArgument(
        Core::DeviceOperation::ActionSet, "ATTR_NAME_CONCATENATE",
        Core::AttributeValue(concatenate ? "ATTR_VALUE_CONCATENATE_TRUE" : "ATTR_VALUE_CONCATENATE_FALSE"));
    device->PerformOperation(operation);
    // Also set by the one-second blinks that switch LEDs off, so SwitchOffLeds must settle the
    // flag after its blinks.
    active_ = true;
}

void _OPLLEDManager::BlinkDevices(std::list<Core::DevicePtr>& devices, int interval)
{
    if (devices.empty()) {
        RunBlink(master_, false, interval);
        return;
    }
    // The first device found replaces what is lit; the others add to it.
    bool first = true;
    for (const Core::DevicePtr& listed : devices) {
        // A device not found below the master device does not use up the first turn: of three with
        // the first missing, the second replaces what is lit and the third adds to it.
        const Core::DevicePtr found = FindById(master_, UniqueIdOf(listed));
        if (!found)
            continue;
        RunBlink(found, !first, interval);
        first = false;
    }
}

void _OPLLEDManager::SetDuration(std::list<Core::DevicePtr>& devices, LEDManagerDurationOption option)
{
    if (!master_)
        return;
    durations_[UniqueIdOf(master_)] = option;
    // One day serves Time24, and also Default and Terminate, whose LEDs SwitchOffLeds can end
    // before that.
    int interval = kOneDay;
    if (option == Off) {
        // Empties the caller's own list, which sends BlinkDevices to the master device alone.
        devices.clear();
        interval = kSwitchOffInterval;
    } else if (option == Time1) {
        interval = kOneHour;
    } else if (option == Time4) {
        interval = kFourHours;
    }
    BlinkDevices(devices, interval);
}

void _OPLLEDManager::SetMasterDevice(Core::DevicePtr device)
{
    // Must come before the assignment, since it works on the device still in master_.
    SwitchOffLeds(false);
    master_ = std::move(device);
}

bool _OPLLEDManager::AnyLeftToSwitchOff() const
{
    return std::any_of(durations_.begin(), durations_.end(),
                       [](const auto& entry) { return entry.second == Default || entry.second == Terminate; });
}

void _OPLLEDManager::SwitchOffLeds(bool all)
{
    if (!active_)
        return;
    if (all) {
        for (auto& [id, option] : durations_) {
            if (option == Default || option == Terminate) {
                SwitchOffDevice(id);
                option = Off;
            }
        }
        active_ = false;
        return;
    }
    auto entry = durations_.find(UniqueIdOf(master_));
    if (entry != durations_.end() && entry->second == Default) {
        std::list<Core::DevicePtr> none;
        BlinkDevices(none, kSwitchOffInterval);
        entry->second = Off;
    }
    // A Terminate entry of any master device keeps the flag up, or the later call for all would
    // return early.
    active_ = AnyLeftToSwitchOff();
}

void _OPLLEDManager::SwitchOffDevice(const std::string& uniqueId)
{
    // Searches from the root, as the recorded ids can belong to master devices other than the
    // current one.
    const Core::DevicePtr device = FindById(GetOPLState().deviceManager.GetRootDevice(), uniqueId);
    if (device && device->IsPresent())
        RunBlink(device, false, kSwitchOffInterval);
}

} // namespace VWDOPL_PRIVATE
