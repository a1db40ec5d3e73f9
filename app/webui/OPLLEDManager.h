#pragma once
// The identification LEDs the user lights from the browser. Each LED command
// carries how long the LEDs stay lit; the manager picks that interval from
// the chosen duration, remembers the duration per master device and switches
// the LEDs off early where the duration asks for it: "until another
// controller is selected" when the master device changes, "until the
// application ends" at ShutdownOPL. Switching off is never left to a
// destructor at exit.
#include "devicemodel/core/Device.h"

#include <list>
#include <map>
#include <string>

namespace VWDOPL_PRIVATE {

class _OPLLEDManager {
public:
    enum LEDManagerDurationOption {
        Off = 0,
        Default = 1,
        Terminate = 2,
        Time1 = 3,
        Time4 = 4,
        Time24 = 5
    };

    _OPLLEDManager() = default;
    _OPLLEDManager(const _OPLLEDManager&) = delete;
    _OPLLEDManager& operator=(const _OPLLEDManager&) = delete;
    virtual ~_OPLLEDManager() = default;

    // Lights the listed devices below the master device (the master device
    // itself for an empty list); Off empties the list and switches the master
    // device's LEDs off. Nothing without a master device.
    void SetDuration(std::list<Core::DevicePtr>& devices, LEDManagerDurationOption option);
    // Switches off the Default LEDs of the master device being left.
    void SetMasterDevice(Core::DevicePtr device);
    // all: every master device whose option is Default or Terminate; else
    // the current master device when its option is Default.
    void SwitchOffLeds(bool all);

    bool IsActive() const { return active_; }
    // Off when none was chosen.
    LEDManagerDurationOption GetDuration(const std::string& masterDeviceId) const;

private:
    void SwitchOffDevice(const std::string& uniqueId);
    void BlinkDevices(std::list<Core::DevicePtr>& devices, int interval);
    void RunBlink(Core::DevicePtr device, bool concatenate, int interval);
    bool AnyLeftToSwitchOff() const;

    bool active_ = false;
    Core::DevicePtr master_;
    std::map<std::string, LEDManagerDurationOption> durations_;
};

} // namespace VWDOPL_PRIVATE
