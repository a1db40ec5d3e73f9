#include "app/cli/show/DegradedWorkText.h"

#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "common/TextConversion.h"
#include "devicemodel/operations/read/ProgressPercent.h"

#include <optional>

namespace VWDCML_PRIVATE {

namespace {

// A degraded volume whose transformation or encode goes on answers the
// blocks it has left, and none once it has ended.
bool AnswersDegradedWork(const Core::DevicePtr& volume)
{
    return volume->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_LOGICAL_DRIVE" &&
           volume->GetValueFor("ATTR_NAME_STATUS") == "ATTR_VALUE_STATUS_INTERIM_RECOVERY" &&
           volume->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND");
}

bool BlocksMoved(const Core::DevicePtr& volume)
{
    return Common::StringToUInt64(volume->GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND")) <
           Common::StringToUInt64(volume->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"));
}

// The volume of the array whose degraded work runs, as the page picks it:
// those queued behind it answer all their blocks left, so it is the first
// whose blocks have moved, else the first that answers any.
Core::DevicePtr RunningDegradedVolume(const Core::DevicePtr& array)
{
    Core::DevicePtr running;
    for (const Core::DevicePtr& volume : array->ChildrenSnapshot()) {
        if (!volume || !AnswersDegradedWork(volume))
            continue;
        if (BlocksMoved(volume))
            return volume;
        if (!running)
            running = volume;
    }
    return running;
}

} // namespace

std::string TransformationLead(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
                                        "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE")
               ? LookupCLIString("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING")
               : LookupCLIString("ATTR_VALUE_STATUS_TRANSFORMING");
}

std::string BlocksLeftFigureText(const Core::DevicePtr& drive)
{
    const std::optional<double> done = ::Operations::PercentDoneFromBlocksLeft(*drive);
    if (!done)
        return {};
    const std::string figure = Common::DoubleToString(*done);
    return ", " + GetAttributeValueText("ATTR_NAME_EXPAND_PERCENT_COMPLETE", figure, "") + " complete";
}

// The library marks any degraded volume's array transforming, work or not:
// the blocks left are what tell.
std::string DegradedWorkText(const Core::DevicePtr& drive)
{
    const Core::DevicePtr array = ParentOf(drive);
    if (!AnswersDegradedWork(drive) || !array ||
        !array->HasAttributeWithValue("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"))
        return {};
    if (RunningDegradedVolume(array) != drive)
        return ", " + LookupCLIString("ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION");
    return ", " + TransformationLead(drive) + BlocksLeftFigureText(drive);
}

} // namespace VWDCML_PRIVATE
