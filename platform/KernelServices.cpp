#include "platform/KernelServices.h"

#include "platform/Machine.h"
#include "platform/Services.h"
#include "platform/TextCompare.h"

namespace Platform {

namespace {

ServiceUnit UnitOf(const win::KernelService& service)
{
    ServiceUnit unit;
    unit.name = service.name;
    unit.displayName = service.displayName.empty() ? service.name : service.displayName;
    unit.serviceType = win::SERVICE_KERNEL_DRIVER;
    unit.startType = service.start;
    unit.errorControl = win::SERVICE_ERROR_NORMAL;
    unit.command = {service.imagePath};
    return unit;
}

} // namespace

std::optional<ServiceUnit> FindKernelServiceUnit(const std::string& name)
{
    for (const win::KernelService& service : win::GetMachine().GetKernelServices()) {
        if (win::EqualsIgnoreCase(service.name, name)) {
            return UnitOf(service);
        }
    }
    return std::nullopt;
}

std::vector<ServiceUnit> KernelServiceUnits()
{
    std::vector<ServiceUnit> units;
    for (const win::KernelService& service : win::GetMachine().GetKernelServices()) {
        units.push_back(UnitOf(service));
    }
    return units;
}

} // namespace Platform
