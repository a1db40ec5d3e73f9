#pragma once
// One RPC call as the page makes it, through the library's dispatcher.
#include "app/webui/RpcMethodDispatcher.h"
#include "common/OutputStreamToBuffer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace WebUiTest {

// Whether the call succeeded, and its answer.
inline std::pair<bool, nlohmann::json> CallPageRpc(const std::string& method, const std::vector<std::string>& values)
{
    VWDCLIENT_PRIVATE::CommandParameters parameters;
    for (const std::string& value : values)
        parameters.push_back({"", value});
    std::string error;
    VWDCOMMON::JSONObject answer;
    Common::OutputStreamToBuffer raw;
    bool exitFlag = false;
    const bool succeeded = VWDCLIENT_PRIVATE::DispatchRpcMethod(method, parameters, "K", error, answer, raw, exitFlag);
    return {succeeded, nlohmann::json::parse(answer.ToString()).value("K", nlohmann::json())};
}

} // namespace WebUiTest
