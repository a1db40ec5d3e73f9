#pragma once
// The detail pane the browser shows for the selected device (or the one
// named): the sections of its kind, its activity overlay and, from level 1,
// a count of its status messages and running tasks; for several selected
// devices a short summary.
#include "app/webui/DeviceStatusMessages.h"
#include "app/webui/OPLDeviceManager.h"

#include <string>

namespace VWDOPL {

// `level` 10 and up asks for a refresh too and counts 10 less. After that, 0
// gives the kind's sections, 1 adds "STATUS" for the device, 2 and up counts
// the device's children too. An empty id means the selection. Unknown ids
// and kinds give fewer sections, never an error.
VWDOPL_PRIVATE::DetailSections GetDeviceDetails(const std::string& id, int level, bool refresh);

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

// Appends (codesKey, ids joined by "|") and (messagesKey, texts joined by
// "||") for the messages of the level; both, empty, when it has none.
void AppendStatusCodesAndMessages(DetailSection& section, const StatusRows& rows, int level,
                                  const std::string& codesKey, const std::string& messagesKey);

} // namespace VWDOPL_PRIVATE
