#include "app/cli/facade/CMFacade.h"

#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace {

const char kOperationFailed[] =
    "This command did not complete properly. Please check your configuration for possible hardware or "
    "configuration problems. Use the \"show\" command on devices to show additional details about the "
    "configuration.";

} // namespace

void CMFacade::CheckOperationReturn(const Core::OperationReturn& result) const
{
    if (result.IsSuccess())
        return;
    printer_.PrintError(kOperationFailed);
    // The machine named why it refused the change: say it, as a sentence.
    const std::string reason = result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT");
    if (!reason.empty())
        printer_.PrintLine(WordWrap(AsSentence(reason), "Reason: "));
}

} // namespace VWDCML_PRIVATE
