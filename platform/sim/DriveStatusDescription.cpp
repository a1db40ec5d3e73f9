/*
 * Converts a drive's status details between their JSON description and the model. Reading gives
 * absent keys a default and reports unusable values through Fail with the path of the key; writing
 * leaves out most values that equal those defaults, so a written description reads back to the
 * same state. Paths, security and the connector mode go through helpers in both directions.
 * Defaults therefore live in the model, the reader and the writer, and have to be changed
 * together.
 */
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

// Indexed by the SanitizeFailure value, so the order must follow the enum. The blank first entry
// stands for None and is not written.
constexpr std::array<const char*, 3> kSanitizeFailures = {"", "restricted", "unrestricted"};

// Indexed by the state number of the erase word: "queued" is 1 and "aborted" is 5. Reordering
// would change what the controller reports.
constexpr std::array<const char*, 6> kEraseStates = {"", "queued", "erasing", "completed", "failed", "aborted"};

ControllerErase ReadErase(const json& object, const std::string& path)
{
    Json::ExpectObject(object, path, {"state", "pattern", "percent"});
    ControllerErase erase;
    const std::string state = Json::GetString(object, path, "state", "erasing");
    // The model's default state is 2, so it is cleared here; a state still 0 after the search
    // means the name matched nothing. An absent key reads as "erasing" and becomes 2.
    erase.state = 0;
    for (std::size_t i = 1; i < kEraseStates.size(); ++i)
        if (state == kEraseStates[i])
            erase.state = static_cast<std::uint8_t>(i);
    if (erase.state == 0)
        Fail(Join(path, "state"), "expected queued, erasing, completed, failed or aborted");
    // 31 is the largest value that fits the five pattern bits FillDriveEraseWords packs.
    erase.pattern = static_cast<std::uint8_t>(Json::GetUInt(object, path, "pattern", 0, 31, 0));
    erase.percent = static_cast<std::uint8_t>(Json::GetUInt(object, path, "percent", 0, 100, 0));
    return erase;
}

} // namespace

// Has to name the keys ReadDriveStatusDetails and its helpers read, so a new key belongs in both
// places. The pointers refer to constant strings and need no freeing.
std::vector<const char*> DriveStatusFieldNames()
{
    return {"stamped",         "failedByPredictiveSpare",  "predictiveFailure",         "ncqEnabled",
            "tvxSupport",      "unsupportedConfiguration", "rapidParityInitialization", "minimumFirmware",
            "maskedFromHba",   "paths",                    "activePath",                "erase",
            "sanitizingPercent", "logicalBlocksPerPhysicalBlock", "security", kDriveConnectorModeField,
            "waitingForRescan", "sanitizeFails", "sanitizeUnrestricted", "sanitizeFailure"};
}

// Expects freshly built details: the plain flags are always assigned, but the erase, the sanitize
// percentage, the sanitize failure and the security data keep their former value when their key is
// absent.
void ReadDriveStatusDetails(const json& d, const std::string& p, DriveStatusDetails& details)
{
    // This flag, ncqEnabled and rapidParityInitialization default to true, so a description has to
    // turn them off explicitly.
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
    // Presence alone means that a sanitize is running, so 0 is a valid start and differs from an
    // absent key. The range ends at 99, since a finished sanitize is no longer described by a
    // percentage.
    if (Json::Has(d, "sanitizingPercent"))
        details.sanitizingPercent =
            static_cast<std::uint8_t>(Json::GetUInt(d, p, "sanitizingPercent", 0, 99, 0));
    details.sanitizeFails = Json::GetBool(d, p, "sanitizeFails", false);
    details.sanitizeUnrestricted = Json::GetBool(d, p, "sanitizeUnrestricted", false);
    const std::string failure = Json::GetString(d, p, "sanitizeFailure", "");
    if (failure == kSanitizeFailures[1])
        details.sanitizeFailure = SanitizeFailure::Restricted;
    else if (failure == kSanitizeFailures[2])
        details.sanitizeFailure = SanitizeFailure::Unrestricted;
    else if (!failure.empty())
        Fail(Join(p, "sanitizeFailure"), "expected restricted or unrestricted");
    ReadDriveSecurity(d, p, details.security);
    ReadDriveConnectorMode(d, p, details);
}

// The block counts of an erase or a sanitize are not written; only the percentages survive, and
// work resumes from those. Keys are added to the given object, whose other contents stay.
void WriteDriveStatusDetails(const DriveStatusDetails& details, json& value)
{
    WriteDriveSecurity(details.security, value);
    WriteDriveConnectorMode(details, value);
    // Compared against for the flags that are true by default: those must be written when false,
    // where the others are written when true.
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
    // The state is used as an index unchecked, so it must be 1 to 5; 0 would write a blank name
    // that ReadErase refuses.
    if (details.erase)
        value["erase"] = {{"state", kEraseStates[details.erase->state]},
                          {"pattern", details.erase->pattern},
                          {"percent", details.erase->percent}};
    // Tests for presence, not for a nonzero value, so a sanitize at 0 percent is kept.
    if (details.sanitizingPercent)
        value["sanitizingPercent"] = *details.sanitizingPercent;
    if (details.sanitizeFails)
        value["sanitizeFails"] = true;
    if (details.sanitizeUnrestricted)
        value["sanitizeUnrestricted"] = true;
    if (details.sanitizeFailure != SanitizeFailure::None)
        value["sanitizeFailure"] = kSanitizeFailures[static_cast<std::size_t>(details.sanitizeFailure)];
}

} // namespace Sim
