#pragma once
// The detail pane the browser shows for the selected device (or the one
// named): the sections of its kind, its activity overlay and, from level 1,
// a count of its status messages and running tasks; for several selected
// devices a short summary.
#include "app/webui/DeviceStatusMessages.h"
#include "app/webui/OPLDeviceManager.h"
#include "app/webui/PresentationServices.h"

#include <string>

namespace VWDOPL_PRIVATE {

// Appends (codesKey, ids joined by "|") and (messagesKey, texts joined by
// "||") for the messages of the level; both, empty, when it has none.
void AppendStatusCodesAndMessages(DetailSection& section, const StatusRows& rows, int level,
                                  const std::string& codesKey, const std::string& messagesKey);

} // namespace VWDOPL_PRIVATE
