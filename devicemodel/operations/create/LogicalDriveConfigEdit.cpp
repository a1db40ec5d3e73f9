/*
 * Senses a drive's configuration, lets the caller's function alter a local record, and sends that
 * record back under the same drive number.
 */
#include "devicemodel/operations/create/LogicalDriveConfigEdit.h"

#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

namespace Operations {

void EditLogicalDriveConfig(Core::Device& logicalDrive, Core::OperationReturn& result,
                            const std::function<void(Schema::LogicalDriveConfigBuffer&)>& change)
{
    using namespace Interface::SysMod;
    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    // The earlier result is tested first, so after a previous failure not even the sense command
    // is sent.
    if (!result.IsSuccess() || !ExecuteBmicAndReportFailure(sense, logicalDrive, result))
        return;
    Schema::LogicalDriveConfigBuffer record = sense.Data();
    change(record);
    // The command takes the record both here and as its data, so the change must be finished
    // before this point.
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(*record, number);
    set.Data() = record;
    ExecuteBmicAndReportFailure(set, logicalDrive, result);
}

} // namespace Operations
