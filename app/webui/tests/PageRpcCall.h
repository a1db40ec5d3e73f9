#pragma once
// One RPC call as the page makes it, through the library's dispatcher.
#include "app/webui/RpcMethodDispatcher.h"
#include "common/OutputStreamToBuffer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace WebUiTest {

// Whether the call succeeded, and its whole answer object (the members of
// the methods that answer beside the key too); its error text in `error`.
inline std::pair<bool, nlohmann::json> CallPageRpcAnswer(const std::string& method,
                                                         const VWDCLIENT_PRIVATE::CommandParameters& parameters,
                                                         std::string& error)
{
    VWDCOMMON::JSONObject answer;
    Common::OutputStreamToBuffer raw;
    bool exitFlag = false;
    const bool succeeded = VWDCLIENT_PRIVATE::DispatchRpcMethod(method, parameters, "K", error, answer, raw, exitFlag);
    return {succeeded, nlohmann::json::parse(answer.ToString())};
}

// Whether the call succeeded, and its answer; its error text in `error`.
inline std::pair<bool, nlohmann::json> CallPageRpc(const std::string& method,
                                                   const VWDCLIENT_PRIVATE::CommandParameters& parameters,
                                                   std::string& error)
{
    const auto [succeeded, answer] = CallPageRpcAnswer(method, parameters, error);
    return {succeeded, answer.value("K", nlohmann::json())};
}

// Unnamed values, as the page numbers them.
inline VWDCLIENT_PRIVATE::CommandParameters UnnamedParameters(const std::vector<std::string>& values)
{
    VWDCLIENT_PRIVATE::CommandParameters parameters;
    for (const std::string& value : values)
        parameters.push_back({"", value});
    return parameters;
}

inline std::pair<bool, nlohmann::json> CallPageRpc(const std::string& method, const std::vector<std::string>& values,
                                                   std::string& error)
{
    return CallPageRpc(method, UnnamedParameters(values), error);
}

inline std::pair<bool, nlohmann::json> CallPageRpc(const std::string& method, const std::vector<std::string>& values)
{
    std::string error;
    return CallPageRpc(method, values, error);
}

} // namespace WebUiTest
