#pragma once
// The one entry through which the browser calls the library: a method name,
// its parameters and the answer key, answered in a JSON object (or, for
// downloads and report texts, as raw content). Methods are found in a table
// compared in order; each row calls the operation layer, the presentation
// layer, the report generator or the command-line executor. Calls arrive one
// at a time under the application lock.
#include "app/client/ApplicationDispatch.h"
#include "app/client/JsonWriter.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace VWDCLIENT_PRIVATE {

// Error text: a display-string key when the call fails. Exit flag: set only
// by ExitApplication.
bool DispatchRpcMethod(const std::string& method, const CommandParameters& parameters, const std::string& answerKey,
                       std::string& error, VWDCOMMON::JSONObject& answer, Common::OutputStream& raw, bool& exitFlag);
// Handed to the report generator with each job it starts; called on the
// report thread when the job ends.
void ReportJobFinished();
// Makes the server's application requests reach DispatchRpcMethod.
void InstallRpcMethodDispatcher();

// One call as a row of the table sees it.
struct RpcCall {
    const std::string& method;
    const CommandParameters& parameters;
    const std::string& answerKey;
    std::string& error;
    VWDCOMMON::JSONObject& answer;
    Common::OutputStream& raw;
    bool& exitFlag;

    // The k-th value counted from 1; empty past the end. Not a copy: a
    // value may be a password.
    const std::string& Parameter(std::size_t k) const;
    std::size_t Count() const { return parameters.size(); }
    // The one member under the answer key.
    void Answer(const VWDCOMMON::JSONValue& value) { answer.Add(VWDCOMMON::JSONMember(answerKey, value)); }
    void Member(const std::string& name, const VWDCOMMON::JSONValue& value)
    {
        answer.Add(VWDCOMMON::JSONMember(name, value));
    }
    // The text with every byte escaped, written into the answer once.
    void ByteEscapedMember(const std::string& name, std::string_view text) { answer.AddQuoted(name, text, true); }
};

using RpcMethod = bool (*)(RpcCall& call);
struct RpcMethodRow {
    // A second name for the same call, or null.
    const char* name;
    const char* otherName;
    // The name matches any method name that begins with it.
    bool prefix;
    RpcMethod run;
};
// The methods in the order they are compared.
const RpcMethodRow* RpcMethodTable(std::size_t& count);

// Tests: the session state, report busy and the command-line buffer as the
// library is loaded.
void ResetRpcDispatcherForTests();
bool IsReportBusy();

} // namespace VWDCLIENT_PRIVATE
