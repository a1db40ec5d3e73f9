#pragma once
// The application behind the server: the dispatchers that answer what is not
// a file (RPC methods, tagged pages, string tables, REST resources), and the
// process-wide locks around them. The built-in dispatchers answer from the
// start; tests may install their own. The RPC methods themselves belong to
// the layer above, which installs its method dispatcher when it is loaded.
#include "app/client/HttpMessages.h"
#include "common/ProcessMutex.h"

#include <functional>
#include <string>
#include <vector>

namespace Common {
class OutputStream;
}

namespace VWDCOMMON {
class JSONObject;
}

namespace VWDCLIENT_PRIVATE {

// One parameter of an RPC call: the "PN" and the "PV" text of one index.
// The value may be a password or a key: it is zeroed when the parameter
// goes, at the end of a call or when a list of them moves to more room.
struct CommandParameter {
    std::string name;
    std::string value;
    ~CommandParameter();
    bool operator==(const CommandParameter&) const = default;
};
using CommandParameters = std::vector<CommandParameter>;

// Answers the status; writes the answer to the acceptor's stream.
using ApplicationDispatcher =
    std::function<int(HttpRequest& request, const std::string& path, const std::string& headerParameters,
                      const std::string& parameters, HTTPOutputAcceptor& output)>;
using RestDispatcher = std::function<int(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output)>;
// (method, parameters, answer key, error text out, answer, raw output, exit
// flag out) answers the call's result.
using RpcMethodDispatcher =
    std::function<bool(const std::string& method, const CommandParameters& parameters, const std::string& answerKey,
                       std::string& error, VWDCOMMON::JSONObject& answer, Common::OutputStream& raw, bool& exitFlag)>;

// nullptr puts the built-in dispatcher back.
void SetApplicationDispatcher(ApplicationDispatcher dispatcher);
void SetRestDispatcher(RestDispatcher dispatcher);
int CallApplicationDispatcher(HttpRequest& request, const std::string& path, const std::string& headerParameters,
                              const std::string& parameters, HTTPOutputAcceptor& output);
int CallRestDispatcher(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output);

void SetRpcMethodDispatcher(RpcMethodDispatcher dispatcher);
// Without a method dispatcher every method is unknown.
bool CallRpcMethod(const std::string& method, const CommandParameters& parameters, const std::string& answerKey,
                   std::string& error, VWDCOMMON::JSONObject& answer, Common::OutputStream& raw, bool& exitFlag);

// The REST tree's base address is learned from the first "Host" a "ris"
// server sees; the recorder keeps the first. nullptr puts the REST tree's
// own recorder back.
using RestBaseRecorder = std::function<void(const std::string& host)>;
void SetRestBaseRecorder(RestBaseRecorder recorder);
void RecordRestBase(const std::string& host);

// The browser window that sent the application request being answered (its
// "X-VW-Window" header); empty when it named none. Set and read under the
// application lock.
void SetCallingWindow(const std::string& window);
std::string CallingWindow();

// Serialises application calls across all servers of the process; taken
// inside a server's lock, never the other way round.
Common::Synchronization::ProcessMutex& ApplicationMutex();
// Held around every conversion of a time to calendar fields.
Common::Synchronization::ProcessMutex& DateMutex();

} // namespace VWDCLIENT_PRIVATE
