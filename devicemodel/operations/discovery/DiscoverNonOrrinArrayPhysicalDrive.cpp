/*
 * Finds drives behind host bus adapters and in enclosures, and adds those that answer an identify
 * command. The adapter type picks the path: a CSMI adapter's drives come from its attached device
 * map, those of other adapters from the addresses listed for the adapter. For an enclosure the
 * addresses it already holds are used. On the CSMI path, drives below an expander with an
 * enclosure processor are passed over, so that they are not added under the adapter as well as
 * under the enclosure.
 */
#include "devicemodel/operations/discovery/DiscoverNonOrrinArrayPhysicalDrive.h"

#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/CsmiEnclosures.h"
#include "devicemodel/operations/discovery/NonArrayDriveIdentification.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "devicemodel/sysmod/DeviceAddress.h"

#include <set>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

} // namespace

Core::FilterReturn DiscoverNonOrrinArrayPhysicalDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    // The device is not examined; the visit overloads determine which kinds of device are handled.
    return Core::FilterReturn();
}

Common::shared_ptr<Core::Filter> DiscoverNonOrrinArrayPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverNonOrrinArrayPhysicalDriveFilter);
}

Core::OperationReturn DiscoverNonOrrinArrayPhysicalDrive::visit(Schema::HostBusAdapter& adapter)
{
    if (adapter.HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"))
        DiscoverCsmiDrives(adapter);
    else
        DiscoverOsDrives(adapter);
    return Core::OperationReturn();
}

Core::OperationReturn DiscoverNonOrrinArrayPhysicalDrive::visit(Schema::StorageEnclosure& enclosure)
{
    for (const std::string& address : enclosure.GetDriveAddresses())
        AddScsiDrive(enclosure, address);
    return Core::OperationReturn();
}

void DiscoverNonOrrinArrayPhysicalDrive::DiscoverCsmiDrives(Schema::HostBusAdapter& adapter)
{
    // The three passes below depend on their order: expander keys first, then the processors
    // matched against them, and drives last, when the set of enclosure parents is complete.
    SysMod::AttachedDeviceMap attached(adapter, GetReenumerateContext());
    std::set<std::string> expanders;
    for (auto it = attached.Begin(SysMod::kDeviceKindExpander); it != attached.End(SysMod::kDeviceKindExpander); ++it)
        expanders.insert(CsmiOwnKey(*it));
    // Expanders that carry an enclosure processor: their drives belong to
    // the enclosure.
    std::set<std::string> enclosureParents;
    for (auto it = attached.Begin(SysMod::kDeviceKindSep); it != attached.End(SysMod::kDeviceKindSep); ++it) {
        const std::string parent = CsmiParentKey(*it);
        // A processor whose parent is not a known expander is ignored, so drives sharing that
        // parent stay with the adapter.
        if (expanders.count(parent) != 0)
            enclosureParents.insert(parent);
    }
    for (auto it = attached.Begin(SysMod::kDeviceKindPhysicalDrive);
         it != attached.End(SysMod::kDeviceKindPhysicalDrive); ++it) {
        // With expanders A and B and a processor below A only, drives below A are skipped, while
        // those below B or attached to no expander are added here.
        if (enclosureParents.count(CsmiParentKey(*it)) == 0)
            AddScsiDrive(adapter, *it);
    }
}

void DiscoverNonOrrinArrayPhysicalDrive::DiscoverOsDrives(Schema::HostBusAdapter& adapter)
{
    const bool nvmeAdapter = adapter.HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME");
    const std::string& adapterAddress = adapter.GetScsiAddress();
    for (const std::string& address : SysMod::GetAdapterDeviceAddresses(adapterAddress)) {
        SysMod::DeviceAddressFields fields;
        SysMod::SplitDeviceAddress(address, fields);
        const std::string& busType = fields[SysMod::AddressField::BusType];
        auto* drive = new Schema::NonOrrinArrayPhysicalDrive(address, adapterAddress);
        Core::DevicePtr device(drive);
        bool identified = false;
        // An NVMe adapter settles the method whatever bus type the record gives. For other
        // adapters the bus type decides, and one that matches no branch leaves identified false,
        // so the drive is dropped.
        if (nvmeAdapter || busType == "NVME")
            identified = IdentifyNvmeDrive(*drive);
        else if (busType == "SCSI")
            identified = IdentifyScsiDrive(*drive, false, false);
        else if (busType == "SCSIPT" || busType == "ATA")
            identified = IdentifyAtaDrive(*drive);
        if (identified)
            AddChildToParent(*this, adapter, device);
    }
}

void DiscoverNonOrrinArrayPhysicalDrive::AddScsiDrive(Core::Device& parent, const std::string& address)
{
    // The drive's own address serves for both arguments, whereas DiscoverOsDrives passes the
    // adapter's address as the second.
    auto* drive = new Schema::NonOrrinArrayPhysicalDrive(address, address);
    Core::DevicePtr device(drive);
    if (IdentifyScsiDrive(*drive, false, false))
        AddChildToParent(*this, parent, device);
}

} // namespace Operations
