#pragma once
// The JSON shapes the browser pages parse: filters and sort lists, operation
// groups, the operation page with its controls, detail sections, controller
// activities and the dashboard. Key names, their order and the value forms
// are the pages' contract: texts quoted, integers of the page records as
// quoted decimals, only sort-list entries as numbers.
#include "app/client/JsonWriter.h"
#include "app/webui/ControllerActivities.h"
#include "app/webui/OperationRecords.h"
#include "app/webui/PresentationServices.h"

#include <vector>

namespace VWDOPL {

VWDCOMMON::JSONObject WriteSortListsJson(const FilterInfo& filter);
VWDCOMMON::JSONArray WriteOperationGroupsJson(const std::vector<OperationGroup>& groups);
// An empty page object for a null page.
VWDCOMMON::JSONObject WriteOperationDetailsJson(const OperationPage& page);
// Hidden controls and everything under them are left out. `counter` numbers
// the controls written, depth first, a control before its children.
VWDCOMMON::JSONArray WriteOperationControlsJson(const OperationControls& controls, int& counter);
// "L0", "L1" and "STATUS" as one member per row; other sections as parallel
// label and value arrays.
VWDCOMMON::JSONArray WriteDetailSectionsJson(const DetailSections& sections);
VWDCOMMON::JSONArray WriteActivitiesJson(const ActiveTasks& tasks);
// Only "TABLE" and "MESSAGE" sections.
VWDCOMMON::JSONObject WriteDashboardJson(const DashboardSections& sections);

} // namespace VWDOPL
