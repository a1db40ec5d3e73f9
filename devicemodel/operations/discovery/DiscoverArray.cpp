/*
 * Logical drives are scanned one by one; each becomes an ArrayInfo that is merged into the entry
 * already holding one of its data drives, so the list ends up with one entry per array. Arrays of
 * the earlier tree that have no logical drive are added next, and only if their data drives are
 * still unclaimed. The entries then receive their logical drive addresses and become numbered
 * Schema::Array children of the controller. The order matters: the drive maps shared by all
 * entries are complete only after the whole scan, and transient drives are trimmed against them
 * last.
 */
#include "devicemodel/operations/discovery/DiscoverArray.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/FilterControllerStatusHBAMode.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/LogicalDriveScan.h"
#include "devicemodel/operations/flash/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/LogicalDeviceMap.h"

#include <map>

namespace Operations {

namespace {

bool IsRapidParityInitialization(const std::string& status)
{
    return status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS" || status == "ATTR_VALUE_STATUS_RPI_QUEUED";
}

// Arrays of the previous tree that have no logical drive and are not being
// deleted: the controller does not know them, so they are carried over.
void KeepArraysWithoutLogicalDrives(Schema::ArrayController& controller, ArrayInfoList& arrays)
{
    Core::DeletedDeviceFinder finder(controller.GetSharedThis());
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceList found;
    finder.Find(found, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& device : found) {
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        if (array == nullptr || array->GetLogicalDriveMap().CountDrives() != 0 || array->IsPendingDelete())
            continue;
        ArrayInfo info(controller);
        info.dataDrives.OrWith(array->GetDataDriveMap());
        info.spareDrives.OrWith(array->GetSpareDriveMap());
        // Without spares the rebuild mode has no meaning and is held at 0, the same rule the
        // logical drive scan follows.
        info.spareRebuildMode = info.spareDrives.CountDrives() != 0 ? array->GetSpareRebuildMode() : 0;
        info.accelerationMode = array->GetAccelerationMode();
        // With keepOnly set, an entry that already owns one of these data drives is left untouched
        // and the old array is dropped.
        MergeOrAppendArrayInfo(arrays, info, true);
    }
}

} // namespace

Core::FilterReturn DiscoverArrayFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    // The HBA mode check runs only when the first check passes; otherwise the first refusal is
    // what the caller gets.
    Core::FilterReturn answer = FilterControllerStatusNoEncryptionLockoutCheck().Apply(device);
    if (answer.IsAvailable())
        answer = FilterControllerStatusHBAMode().Apply(device);
    return answer;
}

ArrayInfo::ArrayInfo(Interface::SysMod::BMICDevice& controller)
    : logicalDrives(controller), dataDrives(controller), transientDataDrives(controller), spareDrives(controller),
      activeSpares(controller), failedDrives(controller)
{
}

ArrayInfo& MergeOrAppendArrayInfo(ArrayInfoList& list, const ArrayInfo& info, bool keepOnly)
{
    for (ArrayInfo& existing : list) {
        // Only data drives decide the match. Two arrays that merely share a spare stay separate.
        if (!existing.dataDrives.SharesDriveWith(info.dataDrives))
            continue;
        if (keepOnly)
            return existing;
        existing.logicalDrives.OrWith(info.logicalDrives);
        existing.dataDrives.OrWith(info.dataDrives);
        existing.transientDataDrives.OrWith(info.transientDataDrives);
        existing.spareDrives.OrWith(info.spareDrives);
        existing.activeSpares.OrWith(info.activeSpares);
        existing.failedDrives.OrWith(info.failedDrives);
        // Roaming wins: once one logical drive of the array reports 1, a later 0 does not reset
        // it.
        if (info.spareRebuildMode == 1)
            existing.spareRebuildMode = 1;
        // The mode survives only if every merged logical drive has it: 1 and 1 stay 1, while 1 and
        // 0 give 0.
        existing.accelerationMode = static_cast<std::uint8_t>(existing.accelerationMode & info.accelerationMode);
        return existing;
    }
    // The reference is to the entry in the list, not to `info`, so callers may keep it and fill in
    // more later.
    return *list.Insert(list.End(), info);
}

Common::shared_ptr<Core::Filter> DiscoverArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverArrayFilter);
}

Core::OperationReturn DiscoverArray::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    Interface::SysMod::BMICDevice& transport = controller;
    Schema::IdentifyControllerBuffer identify;
    if (!SenseIdentifyController(transport, result, identify))
        return result;
    std::uint16_t configured = 0;
    GetConfiguredLogicalDriveCount(configured, identify);

    const bool rpiSupported = controller.HasAttributeWithValue(
        "ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED", "ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE");
    const bool ioBypassSupported =
        controller.HasAttributeWithValue("ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE");

    ArrayInfoList arrays;
    // Logical drive number -> the array that took it.
    std::map<std::uint16_t, ArrayInfo*> owners;
    // These two maps collect the drives of all accepted logical drives, whichever array they fall
    // in; active spares count as spares.
    PhysicalDriveMap dataInUse(transport);
    PhysicalDriveMap sparesInUse(transport);
    ScanLogicalDrives(transport, configured, result,
        [&](std::uint16_t number, const Schema::LogicalDriveConfigBuffer& config,
            const LogicalDriveStatusBuffer& status) {
            if (!rpiSupported && IsRapidParityInitialization(Schema::GetLogicalDriveStatusValue(status)))
                return false;
            // A logical drive without drives could never share one with an entry and would be
            // appended as an array of its own.
            if (GetAssignedDriveCount(config) == 0)
                return false;
            ArrayInfo info(transport);
            info.logicalDrives.SetDrive(number);
            info.dataDrives.OrWith(DriveMaps::DriveAssignmentMap(transport, config));
            info.spareDrives.OrWith(DriveMaps::SpareAssignmentMap(transport, config));
            info.activeSpares.OrWith(DriveMaps::ActiveSpareMap(transport, status));
            info.failedDrives.OrWith(DriveMaps::DriveFailureMap(transport, status));
            dataInUse.OrWith(info.dataDrives);
            sparesInUse.OrWith(info.spareDrives);
            sparesInUse.OrWith(info.activeSpares);
            if (HasOriginalConfiguration(config)) {
                Schema::LogicalDriveConfigBuffer original;
                if (SenseOriginalConfiguration(transport, number, result, original)) {
                    info.transientDataDrives.OrWith(DriveMaps::DriveAssignmentMap(transport, original));
                    // What remains are drives of the original configuration that the current one
                    // no longer uses: original 1, 2, 3 and current 3, 4, 5 leave 1 and 2.
                    info.transientDataDrives.AndNot(info.dataDrives);
                }
            }
            const std::uint8_t unitFlags = GetMoreUnitFlags(config);
            // Bit 0 is the rebuild mode and bit 3 the acceleration mode. Flags of 0x09 give 1 and
            // 1, flags of 0x08 give 0 and 1, provided there are spares and the controller supports
            // I/O bypass.
            info.spareRebuildMode = info.spareDrives.CountDrives() != 0 ? (unitFlags & 0x01) : 0;
            info.accelerationMode = ioBypassSupported ? static_cast<std::uint8_t>((unitFlags >> 3) & 0x01) : 0;
            owners[number] = &MergeOrAppendArrayInfo(arrays, info, false);
            return true;
        });
    // A failed scan ends here, before any child is added, so no array is built from a partial
    // list.
    if (!result.IsSuccess())
        return result;

    // This must follow the scan, so that arrays found through logical drives claim their data
    // drives first.
    KeepArraysWithoutLogicalDrives(controller, arrays);

    Interface::SysMod::LogicalDeviceMap addresses(static_cast<Interface::SysMod::ConcreteSCSIDevice&>(controller));
    // The map is ordered by logical drive number, so each array receives its addresses in
    // ascending order. A number without a known address is still listed, with an empty text.
    for (const auto& [number, array] : owners) {
        auto found = addresses.Find(number);
        array->logicalDriveAddresses.PushBack(Common::pair<std::string, unsigned short>(
            found != addresses.End() ? found->second : std::string(), number));
    }
    // Numbers follow list order from 0: arrays found by the scan come first, kept ones after them.
    std::uint16_t arrayNumber = 0;
    for (ArrayInfo& info : arrays) {
        // A drive that any configured logical drive uses is never transient.
        info.transientDataDrives.AndNot(dataInUse);
        // The trimming waits until now because a drive that looks transient for one logical drive
        // may be in use by another that is scanned later.
        info.transientDataDrives.AndNot(sparesInUse);
        Core::DevicePtr array(new Schema::Array(arrayNumber++, info.logicalDrives, info.dataDrives,
                                                info.transientDataDrives, info.spareDrives, info.activeSpares,
                                                info.failedDrives, info.logicalDriveAddresses, info.spareRebuildMode,
                                                info.accelerationMode));
        AddChildToParent(*this, controller, array);
    }
    return result;
}

} // namespace Operations
