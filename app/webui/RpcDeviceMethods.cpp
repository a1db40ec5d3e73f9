// The session methods and the methods of the device views, the operation
// pages and the presentation layer.
#include "app/client/ClientSettings.h"
#include "app/client/DisplayStrings.h"
#include "app/reports/ReportGenerator.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationLayer.h"
#include "app/webui/OperationLists.h"
#include "app/webui/RpcMethods.h"
#include "app/webui/WebUiJson.h"
#include "common/TextConversion.h"

namespace VWDCLIENT_PRIVATE {

namespace {

using VWDCOMMON::JSONArray;
using VWDCOMMON::JSONConstant;

const char kBaseDevice[] = "MR:0";

JSONArray QuotedArray(const std::vector<std::string>& texts)
{
    JSONArray array;
    for (const std::string& text : texts)
        array.Add(Quoted(text));
    return array;
}

// The device a request names, when it names one (an empty id is none: the
// request works on the selection). A device that cannot be selected leaves
// the selection on the one before it, which the request must not answer
// for, let alone act on.
bool SelectNamedDevice(RpcCall& call, const std::string& id)
{
    if (id.empty() || VWDOPL::SelectDevice(id))
        return true;
    call.error = kDeviceGone;
    return false;
}

// One id selects it; several select them together (which fails as well for
// devices of different controllers: no error text names a cause then).
bool SelectIds(RpcCall& call, const std::vector<std::string>& ids)
{
    if (ids.size() != 1)
        return VWDOPL::SelectDevices(ids);
    // These requests name their devices: an empty id selects nothing.
    return !ids.front().empty() && SelectNamedDevice(call, ids.front());
}

void AnswerGroups(RpcCall& call)
{
    const VWDOPL::Operations operations = VWDOPL::EnumerateOperations();
    call.Answer(VWDOPL::WriteOperationGroupsJson(VWDOPL::EnumerateOperationGroups(call.Parameter(1), operations)));
}

} // namespace

bool ExitApplication(RpcCall& call)
{
    call.exitFlag = true;
    VWDRPL::CancelReport();
    VWDOPL_PRIVATE::GetOPLState().deviceManager.Reset();
    Session().claimed = false;
    Session().open = true;
    return true;
}

bool StartApplication(RpcCall& call)
{
    RpcSession& session = Session();
    for (const CommandParameter& parameter : call.parameters) {
        if (session.claimed)
            break;
        // An empty name is no window: claiming for it would let every caller
        // that names none in.
        if (parameter.name == "WN" && !parameter.value.empty() && (session.open || parameter.value == session.owner)) {
            session.owner = parameter.value;
            session.claimed = true;
            session.open = false;
        }
    }
    call.Member("ValidSession", Bare(session.claimed));
    return true;
}

bool ValidateSession(RpcCall& call)
{
    call.Member("ValidSession", Bare(Session().claimed || Settings().ignoreSessionState));
    Session().claimed = false;
    return true;
}

bool GetVariables(RpcCall& call)
{
    for (const auto& [name, value] : VWDOPL::GetVariables())
        call.Member(name, Quoted(value));
    call.Member("ServerOSFamily", Quoted("WINDOWS"));
    call.Member("AltExitPrompt", Bare(false));
    call.Member("RedirectFileName", Quoted("arvoinit.htm"));
    return true;
}

bool EnumerateAvailableDeviceTypes(RpcCall& call)
{
    call.Answer(QuotedArray(VWDOPL::EnumerateAvailableDeviceTypes()));
    return true;
}

bool GetStringMap(RpcCall& call)
{
    for (const auto& [key, entry] : GetActiveStringTable(Settings().language, LastRpcStringMapLanguage()))
        call.Member(key, Quoted(entry.text));
    return true;
}

bool EnumerateDevices(RpcCall& call)
{
    if (call.Count() == 2 && !SelectNamedDevice(call, call.Parameter(2)))
        return false;
    call.Answer(QuotedArray(VWDOPL::EnumerateDevices(call.Parameter(1))));
    return true;
}

bool GetDeviceSortLists(RpcCall& call)
{
    if (call.Count() == 2 && !SelectNamedDevice(call, call.Parameter(2)))
        return false;
    call.Answer(VWDOPL::WriteSortListsJson(VWDOPL::GetDeviceSortLists(call.Parameter(1))));
    return true;
}

bool GetOperationDetails(RpcCall& call)
{
    // No page is built for a device that is gone: the current page stays.
    if (call.Count() >= 2 && !SelectNamedDevice(call, call.Parameter(2)))
        return false;
    call.Answer(VWDOPL::WriteOperationDetailsJson(VWDOPL::GetOperationDetails(call.Parameter(1))));
    return true;
}

bool ExecuteOperation(RpcCall& call)
{
    VWDOPL::TextPairs pairs;
    // Room for all at once: a list that grows leaves short values, a
    // password among them, in the room it left.
    pairs.reserve(call.parameters.size());
    for (const CommandParameter& parameter : call.parameters)
        pairs.emplace_back(parameter.name, parameter.value);
    call.Answer(VWDOPL::WriteOperationDetailsJson(VWDOPL::ExecuteOperation(std::move(pairs))));
    return true;
}

bool EnumerateOperations(RpcCall& call)
{
    if (!SelectNamedDevice(call, call.Parameter(2)))
        return false;
    AnswerGroups(call);
    return true;
}

bool GetDeviceDetails(RpcCall& call)
{
    const std::size_t n = call.Count();
    if (n < 2) {
        call.error = kInvalidParameters;
        return false;
    }
    const bool selected = SelectIds(call, ParameterRange(call, 1, n - 1));
    const int level = Common::DecimalTextToInt(call.Parameter(n));
    call.Answer(VWDOPL::WriteDetailSectionsJson(
        VWDOPL::GetDeviceDetails(std::string(), level, call.method == "RefreshDeviceDetails")));
    return selected;
}

bool GetControllerActivities(RpcCall& call)
{
    call.Answer(VWDOPL::WriteActivitiesJson(VWDOPL::GetControllerActivities()));
    return true;
}

bool SelectDevice(RpcCall& call)
{
    bool selected = false;
    if (call.Count() == 0)
        call.error = kInvalidParameters;
    else
        selected = SelectIds(call, ParameterRange(call, 1, call.Count()));
    call.Member("SelectStatus", Quoted(selected ? "True" : "False"));
    return selected;
}

bool SelectBaseDevice(RpcCall&)
{
    return VWDOPL::SelectDevice(kBaseDevice);
}

bool ClearMasterDeviceSelection(RpcCall&)
{
    VWDOPL::ClearDeviceSelection(true);
    return true;
}

bool ClearDeviceSelection(RpcCall&)
{
    VWDOPL::ClearDeviceSelection(false);
    return true;
}

bool EnumerateCombineOperations(RpcCall& call)
{
    bool selected = true;
    if (call.Count() >= 2)
        selected = SelectIds(call, ParameterRange(call, 2, call.Count()));
    AnswerGroups(call);
    return selected;
}

bool ExecuteCombineOperation(RpcCall& call)
{
    VWDOPL::SelectOperation(call.Parameter(1));
    call.Answer(VWDOPL::WriteOperationDetailsJson(VWDOPL::ExecuteCombineOperation()));
    return true;
}

bool CancelOperation(RpcCall&)
{
    VWDOPL::CancelOperation();
    return true;
}

bool EnumerateRemovableDevices(RpcCall& call)
{
    JSONArray devices;
    for (const VWDOPL::RemovableDevice& device : VWDOPL::EnumerateRemovableDevices()) {
        VWDCOMMON::JSONObject object;
        object.Add(VWDCOMMON::JSONMember("RemovableDeviceID", Quoted(device.id)));
        object.Add(VWDCOMMON::JSONMember("RemovableDeviceDescription", Quoted(device.description)));
        devices.Add(object);
    }
    call.Answer(devices);
    return true;
}

bool EnumerateAllowedDeviceTasks(RpcCall& call)
{
    if (call.Count() != 1) {
        call.Answer(JSONArray());
        return true;
    }
    const std::string id = call.Parameter(1);
    const std::vector<std::string> tasks = VWDOPL::EnumerateAllowedDeviceTasks(id);
    for (const VWDOPL::DetailSection& section : VWDOPL::GetDeviceDetails(id, 0, false)) {
        if (section.name != "L0")
            continue;
        for (const auto& [name, value] : section.rows)
            if (name == "NAME" || name == "MARKETING_NAME" || name == "LABEL" || name == "MARKETING_LABEL")
                call.Member(name, Quoted(value));
    }
    call.Answer(QuotedArray(tasks));
    return true;
}

bool GetEncryptionDashboard(RpcCall& call)
{
    call.Answer(VWDOPL::WriteDashboardJson(VWDOPL::GetEncryptionDashboard()));
    return true;
}

} // namespace VWDCLIENT_PRIVATE
