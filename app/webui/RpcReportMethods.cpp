// The methods of the report generator and of the command line.
#include "app/client/ThreadHelpers.h"
#include "app/reports/ReportGenerator.h"
#include "app/webui/CliConsoleHooks.h"
#include "app/webui/PresentationServices.h"
#include "app/webui/RpcMethods.h"
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/KeptStateChanges.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"

namespace VWDCLIENT_PRIVATE {

namespace {

using VWDCOMMON::JSONConstant;

const char kDefaultReportFileName[] = "KDXReport.zip";
constexpr std::uint32_t kReportPollMilliseconds = 100;

// Until the job this dispatcher started has ended. The generator's own
// state ends the wait too, so a job whose end was never announced cannot
// hold the application lock for ever.
void WaitForReportGenerator()
{
    while (ReportBusy()) {
        const int state = VWDRPL::GetReportStatus().state;
        if (state == VWDRPL::kReportDone || state == VWDRPL::kReportCancelled) {
            ReportBusy() = false;
            break;
        }
        SleepMilliseconds(kReportPollMilliseconds);
    }
}

// A report class selects its devices; any other text is a device id. A
// device that cannot be selected leaves the selection made before, which
// the request must not report on.
bool SelectReportDevices(RpcCall& call)
{
    const std::string parameter = call.Parameter(1);
    for (const char* reportClass :
         {VWDRPL::kClassAllDevices, VWDRPL::kClassKDXReport, VWDRPL::kClassSSDReport, VWDRPL::kClassHasConsole}) {
        if (parameter == reportClass) {
            VWDRPL::DiscoverDevicesOfClass(parameter);
            return true;
        }
    }
    VWDRPL::ListDevicesOfClass(VWDRPL::kClassAllDevices);
    if (VWDRPL::SelectDevice(parameter))
        return true;
    call.error = kDeviceGone;
    return false;
}

bool BeginReport(RpcCall& call, bool (*begin)(bool, VWDRPL::CompletionNotification))
{
    WaitForReportGenerator();
    if (call.Count() != 1) {
        call.error = kInvalidParameters;
        return false;
    }
    if (!SelectReportDevices(call))
        return false;
    // Marked before the start, so that a job that ends at once is not marked
    // busy after its end; a refused job never ends and clears it here.
    ReportBusy() = true;
    if (!begin(true, ReportJobFinished))
        ReportBusy() = false;
    return true;
}

// Both counts only grow: their sum moves when either does.
std::uint64_t ChangesMade()
{
    return Interface::SysMod::ChangeCommandsSent() + Core::KeptStateChanges();
}

// Whether the executor changed something during this call: sent a command
// that is not a read, or changed what the library keeps itself (a login, an
// array that exists only in the library, what a rescan read). The page reads
// the machine again for that, and never for what the answer says (a line
// that made a logical drive may still end in an error about a setting of
// it).
void AnswerChangeSent(RpcCall& call, std::uint64_t changesBefore)
{
    call.Member("ChangeSent", Bare(ChangesMade() != changesBefore));
}

void AnswerCliTurn(RpcCall& call, int returnCode, int result, const std::string& prompt, std::uint64_t changesBefore)
{
    call.Member("ReturnCode", JSONConstant(static_cast<std::uint32_t>(returnCode)));
    call.Member("Result", JSONConstant(static_cast<std::uint32_t>(result)));
    call.ByteEscapedMember("OutputBuffer", CliOutputBuffer().GetText());
    call.ByteEscapedMember("ParamOut", prompt);
    AnswerChangeSent(call, changesBefore);
    CliOutputBuffer().ClearChunks();
}

using CliTurn = std::function<int(const std::string&, Common::OutputStream*, int*, std::string*)>;

bool CanRunCliTurns()
{
    const CliConsoleHooks& hooks = GetCliConsoleHooks();
    return hooks.canRunTurns && hooks.canRunTurns();
}

// A command line or the answer to a prompt, handed to the executor.
bool RunCliTurn(RpcCall& call, const CliTurn& turn)
{
    // Without an executor the turn would wait for ever under the
    // application lock.
    if (!CanRunCliTurns() || !turn)
        return false;
    int result = 0;
    std::string prompt;
    const std::uint64_t changesBefore = ChangesMade();
    const int code = turn(call.Parameter(1), &CliOutputBuffer(), &result, &prompt);
    AnswerCliTurn(call, code, result, prompt, changesBefore);
    return true;
}

bool IsControlByte(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

} // namespace

bool CheckDiagReportGeneratorBusy(RpcCall& call)
{
    call.Member("isGeneratorBusy", Bare(ReportBusy()));
    return true;
}

bool BeginKDXReport(RpcCall& call)
{
    return BeginReport(call, VWDRPL::BeginKDXReport);
}

bool BeginSSDReport(RpcCall& call)
{
    return BeginReport(call, VWDRPL::BeginSSDReport);
}

bool GetReportGenerationStatus(RpcCall& call)
{
    const VWDRPL::ReportStatus status = VWDRPL::GetReportStatus();
    call.Member("isKDXReportDone",
                Bare(status.state == VWDRPL::kReportDone || status.state == VWDRPL::kReportCancelled));
    call.Member("isKDXReportCancelled", Bare(status.state == VWDRPL::kReportCancelled));
    call.Member("numControllerDevicesTotal", JSONConstant(status.controllersTotal));
    call.Member("numControllerDevicesProcessed", JSONConstant(status.controllersProcessed));
    call.Member("currentDevice", Quoted(status.currentDevice));
    call.Member("currentTopLevelDevice", Quoted(status.currentTopLevelDevice));
    call.Member("numDevicesTotal", JSONConstant(status.devicesTotal));
    call.Member("numDevicesProcessed", JSONConstant(status.devicesProcessed));
    return true;
}

bool GetReportContentForDisplay(RpcCall& call)
{
    call.raw << VWDRPL::GetReportText(call.Parameter(1) == "SSD" ? 1 : 0);
    return true;
}

bool GetRISEventLogs(RpcCall& call)
{
    WaitForReportGenerator();
    VWDRPL::WriteRISEventLogs(call.raw);
    return true;
}

bool WriteReportZipRaw(RpcCall& call)
{
    WaitForReportGenerator();
    VWDRPL::WriteReportZip(call.raw);
    return true;
}

bool CancelReportGeneration(RpcCall&)
{
    VWDRPL::CancelReport();
    return true;
}

std::string RemovableReportFileName(const RpcCall& call)
{
    if (call.Count() < 2)
        return kDefaultReportFileName;
    const std::string text = call.Parameter(2);
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return kDefaultReportFileName;
    const std::string name = text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
    // A name is a file name on the device, never a path into or out of it.
    if (name == ".zip" || name.find("..") != std::string::npos || name.find_first_of("\"' /\\:") != std::string::npos)
        return kDefaultReportFileName;
    for (char c : name)
        if (IsControlByte(c))
            return kDefaultReportFileName;
    return name;
}

bool WriteReportToRemovableDevice(RpcCall& call)
{
    Common::OutputStreamToBuffer archive;
    VWDRPL::WriteReportZip(archive);
    const std::string& bytes = archive.GetText();
    // Without an archive there is nothing to save: no file is made.
    const int written = bytes.empty()
                            ? -1
                            : VWDOPL::WriteReportToRemovableDevice(call.Parameter(1), RemovableReportFileName(call),
                                                                   bytes.data(), bytes.size());
    VWDCOMMON::JSONObject result;
    result.Add(VWDCOMMON::JSONMember("SaveSucceeded", Bare(written == 0)));
    if (written == 0) {
        result.Add(VWDCOMMON::JSONMember("SaveStatusMessage", Quoted("STR_SAVE_MESSAGE_SAVE_SUCCEEDED")));
        result.Add(VWDCOMMON::JSONMember("SavedReportSize", JSONConstant(static_cast<std::uint64_t>(bytes.size()))));
    } else {
        result.Add(VWDCOMMON::JSONMember("SaveStatusMessage", Quoted("STR_SAVE_MESSAGE_UNKNOWN_ERROR")));
    }
    call.Answer(result);
    return true;
}

bool GetErrorReport(RpcCall& call)
{
    WaitForReportGenerator();
    if (call.Count() != 1) {
        call.error = kInvalidParameters;
        return false;
    }
    if (!SelectReportDevices(call))
        return false;
    VWDRPL::GetErrorReport();
    return true;
}

bool BeginCLICommand(RpcCall& call)
{
    return RunCliTurn(call, GetCliConsoleHooks().beginCommand);
}

bool ContinueCLICommand(RpcCall& call)
{
    return RunCliTurn(call, GetCliConsoleHooks().continueCommand);
}

bool AbortCLICommand(RpcCall& call)
{
    const CliConsoleHooks& hooks = GetCliConsoleHooks();
    if (!CanRunCliTurns() || !hooks.abortCommand || !hooks.abortReason)
        return false;
    // A declined command runs to its end, and may change other targets on
    // the way.
    const std::uint64_t changesBefore = ChangesMade();
    const int code = hooks.abortCommand(hooks.abortReason(call.Parameter(1)), &CliOutputBuffer());
    call.ByteEscapedMember("OutputBuffer", CliOutputBuffer().GetText());
    call.Member("ReturnCode", JSONConstant(static_cast<std::uint32_t>(code)));
    AnswerChangeSent(call, changesBefore);
    CliOutputBuffer().ClearChunks();
    return true;
}

bool WriteCliFileRaw(RpcCall& call)
{
    const CliConsoleHooks& hooks = GetCliConsoleHooks();
    std::string name;
    std::string bytes;
    if (hooks.keptFile && hooks.keptFile(&name, &bytes))
        call.raw.Write(bytes.data(), bytes.size());
    return true;
}

} // namespace VWDCLIENT_PRIVATE
