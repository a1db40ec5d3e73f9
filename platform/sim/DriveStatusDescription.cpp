#include "platform/sim/DriveStatusDescription.h"

#include "platform/sim/DriveConnectorMode.h"
#include "platform/sim/DriveWearAnswers.h"
#include "platform/sim/EnclosureDescription.h"
#include "platform/sim/JsonFields.h"

#include <array>

namespace Sim {

namespace {

using Json::Fail;
using Json::Join;
using nlohmann::json;

constexpr std::array<const char*, 6> kEraseStates = {"", "queued", "erasing", "completed", "failed", "aborted"};

ControllerErase ReadErase(const json& object, const std::string& path)
{
    Json::ExpectObject(object, path, {"state", "pattern", "percent"});
    ControllerErase erase;
    const std::string state = Json::GetString(object, path, "state", "erasing");
    erase.state = 0;
    for (std::size_t i = 1; i < kEraseStates.size(); ++i)
        if (state == kEraseStates[i])
            erase.state = static_cast<std::uint8_t>(i);
    if (erase.state == 0)
        Fail(Join(path, "state"), "expected queued, erasing, completed, failed or aborted");
    erase.pattern = static_cast<std::uint8_t>(Json::GetUInt(object, path, "pattern", 0, 31, 0));
    erase.percent = static_cast<std::uint8_t>(Json::GetUInt(object, path, "percent", 0, 100, 0));
    return erase;
}

} // namespace

std::vector<const char*> DriveStatusFieldNames()
{
    return {"stamped",         "failedByPredictiveSpare",  "predictiveFailure",         "ncqEnabled",
            "tvxSupport",      "unsupportedConfiguration", "rapidParityInitialization", "minimumFirmware",
            "maskedFromHba",   "paths",                    "activePath",                "erase",
            "sanitizingPercent", "logicalBlocksPerPhysicalBlock", "security", kDriveConnectorModeField,
            "waitingForRescan"};
}

void ReadDriveStatusDetails(const json& d, const std::string& p, DriveStatusDetails& details)
{
    details.stamped = Json::GetBool(d, p, "stamped", true);
    details.failedByPredictiveSpare = Json::GetBool(d, p, "failedByPredictiveSpare", false);
    details.predictiveFailure = Json::GetBool(d, p, "predictiveFailure", false);
    details.ncqEnabled = Json::GetBool(d, p, "ncqEnabled", true);
    details.tvxSupport = static_cast<std::uint8_t>(Json::GetUInt(d, p, "tvxSupport", 0, 255, 0));
    details.unsupportedConfiguration = Json::GetBool(d, p, "unsupportedConfiguration", false);
    details.rapidParityInitialization = Json::GetBool(d, p, "rapidParityInitialization", true);
    details.minimumFirmware = Json::GetString(d, p, "minimumFirmware", "");
    if (details.minimumFirmware.size() > 8)
        Fail(Join(p, "minimumFirmware"), "a firmware revision has at most 8 characters");
    details.maskedFromHba = Json::GetBool(d, p, "maskedFromHba", false);
    details.waitingForRescan = Json::GetBool(d, p, "waitingForRescan", false);
    details.logicalBlocksPerPhysicalBlock =
        static_cast<std::uint8_t>(Json::GetUInt(d, p, "logicalBlocksPerPhysicalBlock", 0, 7, 0));
    ReadPaths(d, p, details.paths);
    if (Json::Has(d, "erase"))
        details.erase = ReadErase(d.at("erase"), Join(p, "erase"));
    if (Json::Has(d, "sanitizingPercent"))
        details.sanitizingPercent =
            static_cast<std::uint8_t>(Json::GetUInt(d, p, "sanitizingPercent", 0, 99, 0));
    ReadDriveSecurity(d, p, details.security);
    ReadDriveConnectorMode(d, p, details);
}

void WriteDriveStatusDetails(const DriveStatusDetails& details, json& value)
{
    WriteDriveSecurity(details.security, value);
    WriteDriveConnectorMode(details, value);
    const DriveStatusDetails defaults;
    if (details.stamped != defaults.stamped)
        value["stamped"] = details.stamped;
    if (details.failedByPredictiveSpare)
        value["failedByPredictiveSpare"] = true;
    if (details.predictiveFailure)
        value["predictiveFailure"] = true;
    if (details.ncqEnabled != defaults.ncqEnabled)
        value["ncqEnabled"] = details.ncqEnabled;
    if (details.tvxSupport != 0)
        value["tvxSupport"] = details.tvxSupport;
    if (details.unsupportedConfiguration)
        value["unsupportedConfiguration"] = true;
    if (details.rapidParityInitialization != defaults.rapidParityInitialization)
        value["rapidParityInitialization"] = details.rapidParityInitialization;
    if (!details.minimumFirmware.empty())
        value["minimumFirmware"] = details.minimumFirmware;
    if (details.waitingForRescan)
        value["waitingForRescan"] = true;
    if (details.maskedFromHba)
        value["maskedFromHba"] = true;
    if (details.logicalBlocksPerPhysicalBlock != 0)
        value["logicalBlocksPerPhysicalBlock"] = details.logicalBlocksPerPhysicalBlock;
    WritePaths(details.paths, value);
    if (details.erase)
        value["erase"] = {{"state", kEraseStates[details.erase->state]},
                          {"pattern", details.erase->pattern},
                          {"percent", details.erase->percent}};
    if (details.sanitizingPercent)
        value["sanitizingPercent"] = *details.sanitizingPercent;
}

} // namespace Sim
