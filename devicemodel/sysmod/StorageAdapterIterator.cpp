#include "devicemodel/sysmod/StorageAdapterIterator.h"

#include <cstdlib>
#include <mutex>

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"

namespace Interface::SysMod {

namespace {

// The least board lookup, from the product data, for a process in which
// the discovery layer installed nothing: the four identifiers first, then
// the subsystem identifier alone (a later row of it wins).
std::string FindBoardInProductData(const std::string& subsystemId, const std::string& pciId) {
    const auto subsystem = static_cast<std::uint32_t>(std::strtoul(subsystemId.c_str(), nullptr, 10));
    const auto pci = static_cast<std::uint32_t>(std::strtoul(pciId.c_str(), nullptr, 10));
    return Common::ProductData::FindControllerName(static_cast<std::uint16_t>(subsystem >> 16),
                                                   static_cast<std::uint16_t>(subsystem & 0xFFFF),
                                                   static_cast<std::uint16_t>(pci >> 16),
                                                   static_cast<std::uint16_t>(pci & 0xFFFF));
}

bool AdmitEveryController(const std::string&) {
    return true;
}

struct AdmissionHook {
    std::mutex mutex;
    ControllerAdmission admission{&FindBoardInProductData, &AdmitEveryController};
    bool installed = false;
};

void InstallLocked(AdmissionHook& hook, const ControllerAdmission& admission) {
    hook.admission = admission;
    if (hook.admission.findControllerName == nullptr)
        hook.admission.findControllerName = &FindBoardInProductData;
    if (hook.admission.isDiscoveryAllowed == nullptr)
        hook.admission.isDiscoveryAllowed = &AdmitEveryController;
}

AdmissionHook& Admission() {
    static AdmissionHook hook;
    return hook;
}

ControllerAdmission CurrentAdmission() {
    AdmissionHook& hook = Admission();
    std::lock_guard<std::mutex> lock(hook.mutex);
    return hook.admission;
}

} // namespace

void SetControllerAdmission(const ControllerAdmission& admission) {
    AdmissionHook& hook = Admission();
    std::lock_guard<std::mutex> lock(hook.mutex);
    InstallLocked(hook, admission);
    hook.installed = true;
}

bool SetControllerAdmissionOnce(const ControllerAdmission& admission) {
    AdmissionHook& hook = Admission();
    std::lock_guard<std::mutex> lock(hook.mutex);
    if (hook.installed)
        return false;
    InstallLocked(hook, admission);
    hook.installed = true;
    return true;
}

void ResetControllerAdmissionForTests() {
    AdmissionHook& hook = Admission();
    std::lock_guard<std::mutex> lock(hook.mutex);
    InstallLocked(hook, ControllerAdmission{});
    hook.installed = false;
}

bool StorageAdapterIterator::IteratorDiscoveryPredicate::Classify(const DeviceAddressFields& fields,
                                                                    std::uint32_t& type) {
    std::uint32_t subsystemId = 0;
    std::uint32_t pciId = 0;
    if (Common::ParseHex32(fields[AddressField::SubsystemId], subsystemId) == Common::HexParseOk &&
        Common::ParseHex32(fields[AddressField::PciId], pciId) == Common::HexParseOk &&
        Discovery::FindDriverType(fields[AddressField::DriverId], type)) {
        if (type > Discovery::AAC_ARRAY_CONTROLLER)
            return true;
        const ControllerAdmission admission = CurrentAdmission();
        const std::string name =
            admission.findControllerName(Common::UInt64ToString(subsystemId), Common::UInt64ToString(pciId));
        if (!name.empty() && admission.isDiscoveryAllowed(name))
            return true;
    }
    type = Discovery::DUMB_HBA;
    return true;
}

StorageAdapterIterator::StorageAdapterIterator() {
    IteratorDiscoveryPredicate predicate;
    GetStorageAdapters(arrayControllers, csmiHbas, nvmeDevices, otherAdapters, predicate);
}

} // namespace Interface::SysMod
