/*
 * Reads a logical drive's status and pairs its active spares with the drives they replace. Two
 * maps over the same answer are used together: one tells whether a drive number is an active
 * spare, the other gives the replaced drive under that same number.
 */
#include "devicemodel/operations/discovery/ActiveSpareTable.h"

#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

namespace Operations {

ActiveSpareTable BuildActiveSpareTable(Core::Device& logicalDrive)
{
    namespace SysMod = Interface::SysMod;
    ActiveSpareTable table;
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(&logicalDrive);
    if (transport == nullptr)
        return table;
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveStatusTrait> status(
        Schema::GetLogicalDriveNumber(logicalDrive));
    // A logical drive that does not answer adds no links; nothing is reported.
    Core::OperationReturn local;
    if (!SysMod::ExecuteBmicAndReportFailure(status, transport, local))
        return table;
    const DriveMaps::ActiveSpareMap spares(*transport, status.Data());
    const DriveMaps::SpareToReplaceMap replaced(*transport, status.Data());
    // Checked before any entry is read; if either map runs past the answer, the table stays empty.
    if (!spares.LiesWithin(status.Data()) || !replaced.LiesWithin(status.Data()))
        return table;
    // The upper bound keeps the casts below lossless: drive 0x10000 would turn into key 0.
    for (std::uint64_t drive = 0; drive < spares.GetEntryCount() && drive <= 0xFFFF; ++drive) {
        if (!spares.IsSet(drive))
            continue;
        // The extended layout stores replaced drives as words, the other as single bytes.
        if (replaced.IsExtendedLayout()) {
            if (const unsigned char* entry = replaced.GetWordItem(drive))
                table.Insert({static_cast<unsigned short>(drive), ReadWord(entry)});
        } else if (const unsigned char* entry = replaced.GetByteItem(drive)) {
            table.Insert({static_cast<unsigned short>(drive), *entry});
        }
    }
    return table;
}

} // namespace Operations
