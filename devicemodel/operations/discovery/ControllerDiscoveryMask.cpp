#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"

#include "common/List.h"
#include "devicemodel/sysmod/StringSet.h"

namespace Operations {

namespace {

struct DiscoveryMask {
    std::string maskType = kMaskTypeDisabled;
    Interface::SysMod::StringSet names{false};
    bool genericControllerMode = false;
};

DiscoveryMask& TheMask()
{
    static DiscoveryMask mask;
    return mask;
}

} // namespace

bool IsControllerDiscoveryAllowed(const std::string& controllerName)
{
    const DiscoveryMask& mask = TheMask();
    if (mask.maskType == kMaskTypeEnabled)
        return mask.names.Contains(controllerName);
    if (mask.maskType == kMaskTypeDisabled)
        return !mask.names.Contains(controllerName);
    return false;
}

void SetAllowedControllerMask(const std::string& maskType, const Common::list<std::string>& names)
{
    DiscoveryMask& mask = TheMask();
    mask.maskType = maskType;
    mask.names = Interface::SysMod::StringSet(false);
    for (const std::string& name : names)
        mask.names.Add(name);
}

std::string GetAllowedControllerMaskType()
{
    return TheMask().maskType;
}

bool IsInAllowedControllerNames(const std::string& controllerName)
{
    return TheMask().names.Contains(controllerName);
}

void SetGenericControllerMode(bool on)
{
    TheMask().genericControllerMode = on;
}

bool IsGenericControllerMode()
{
    return TheMask().genericControllerMode;
}

void ResetControllerDiscoveryMaskForTests()
{
    TheMask() = DiscoveryMask();
}

} // namespace Operations
