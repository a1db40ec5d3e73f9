#pragma once
// The application behind the server: the dispatchers that answer what is not
// a file (RPC methods, tagged pages, string tables, REST resources), and the
// process-wide locks around them. The dispatchers are installed by the
// application layer; until then every application request answers 401.
#include "app/client/HttpMessages.h"
#include "common/ProcessMutex.h"

#include <functional>
#include <string>

namespace VWDCLIENT_PRIVATE {

// Answers the status; writes the answer to the acceptor's stream.
using ApplicationDispatcher =
    std::function<int(HttpRequest& request, const std::string& path, const std::string& headerParameters,
                      const std::string& parameters, HTTPOutputAcceptor& output)>;
using RestDispatcher = std::function<int(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output)>;

void SetApplicationDispatcher(ApplicationDispatcher dispatcher);
void SetRestDispatcher(RestDispatcher dispatcher);
int DispatchApplicationRequest(HttpRequest& request, const std::string& path, const std::string& headerParameters,
                               const std::string& parameters, HTTPOutputAcceptor& output);
int DispatchRestRequest(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output);

// The REST tree's base address is learned from the first "Host" a "ris"
// server sees; the recorder (installed by the REST layer) keeps the first.
using RestBaseRecorder = std::function<void(const std::string& host)>;
void SetRestBaseRecorder(RestBaseRecorder recorder);
void RecordRestBase(const std::string& host);

// Serialises application calls across all servers of the process; taken
// inside a server's lock, never the other way round.
Common::Synchronization::ProcessMutex& ApplicationMutex();
// Held around every conversion of a time to calendar fields.
Common::Synchronization::ProcessMutex& DateMutex();

} // namespace VWDCLIENT_PRIVATE
