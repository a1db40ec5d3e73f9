/*
 * Turns the feature names, field overrides and modes of a controller description into state on
 * ArrayController, and that state into the bits of an IDENTIFY CONTROLLER block. One table,
 * kFeatureBits, serves both directions: its names decide what a description may list, and its rows
 * decide which bits FinishIdentifyBlock sets. Reading checks names and override values, so
 * mistakes are reported with their path in the description. The mode for the next restart is not
 * kept as a feature but inside the NVRAM flags of controller.parameters, while controller.mode
 * holds the current one. FinishIdentifyBlock therefore replaces those mode bits before it reports
 * the power-up flags.
 */
#include "platform/sim/ControllerFeatures.h"

#include "platform/sim/StructureBlock.h"

#include <algorithm>
#include <stdexcept>

namespace Sim {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

namespace {

// One feature sets these bits of one IDENTIFY CONTROLLER field.
struct FeatureBits {
    // A name may stand on several rows when it touches several fields: raid50 has one row for
    // pbFeaturesSupported[1] and one for dwYetMoreControllerFlags.
    const char* feature;
    const char* field;
    // These bits are ORed into the field, so rows may share a bit. Zero changes nothing in the
    // block but still makes the name one that a description may give.
    std::uint64_t bits;
};

// clang-format off
constexpr FeatureBits kFeatureBits[] = {
    {"hbaMode",            "dwYetMoreControllerFlags", 1u << 25},
    {"orrinHbaMode",       "dwExtraControllerFlags",   1u << 5},
    {"mixedMode",          "dwExtraControllerFlags",   1u << 12},
    {"longConnectorNames", "dwExtraControllerFlags",   1u << 15},
    {"clearConfiguration", "dwExtraControllerFlags",   1u << 3},
    {"sanitize",           "dwExtraControllerFlags",   1u << 11},
    // The host may switch rebuilds between automatic and manual.
    {"rebuildModeChange",  "dwExtraControllerFlags",   1u << 10},
    // Drive erase supported and enabled; 0xE4 needs it.
    {"driveErase",         "pbFeaturesSupported[0]",   0x03},
    {"multiPath",          "dwYetMoreControllerFlags", 1u << 17},
    {"multipleParityGroups", "dwYetMoreControllerFlags", 1u << 4},
    {"ncq",                "dwYetMoreControllerFlags", 1u << 9},
    {"noBatteryWriteCache", "dwYetMoreControllerFlags", 1u << 27},
    {"bootVolume",         "dwYetMoreControllerFlags", 1u << 28},
    // RAID 50/60 need multiple parity groups: supported and enabled.
    {"raid50",             "pbFeaturesSupported[1]",   0x0C},
    {"raid50",             "dwYetMoreControllerFlags", 1u << 4},
    {"raid60",             "pbFeaturesSupported[1]",   0x30},
    {"raid60",             "dwYetMoreControllerFlags", 1u << 4},
    {"vpx",                "bVPXSupport",              0xC0},
    {"vod",                "pbFeaturesSupported[0]",   0x0C},
    {"ace",                "pbFeaturesSupported[0]",   0x30},
    {"splitMirror",        "pbFeaturesSupported[0]",   0xC0},
    {"nWayMirroring",      "pbFeaturesSupported[5]",   0x03},
    // Supported and enabled, version 2 (an "identify" override of
    // pbFeaturesSupported[7] gives another); the levels a cache volume may
    // use beyond RAID 0, and write-back on RAID 5, each a feature of its own.
    {"ssdCaching",         "pbFeaturesSupported[6]",   0x81},
    {"ssdCaching",         "pbFeaturesSupported[7]",   0x02},
    {"ssdCachingRaid1Raid10", "pbFeaturesSupported[6]", 0x02},
    {"ssdCachingRaid5Raid50", "pbFeaturesSupported[6]", 0x04},
    {"ssdCachingRaid6Raid60", "pbFeaturesSupported[6]", 0x08},
    {"ssdCachingRaid5WriteBack", "pbFeaturesSupported[6]", 0x10},
    // No identify bit: the caching memory sense adds the debug algorithms
    // 3 and 4 (CachingMemorySense.cpp).
    {"ssdCachingDebugAlgorithms", "dwExtraControllerFlags", 0},
    {"encryption",         "pbFeaturesSupported[8]",   0x01},
    // Performant, low and low automated.
    {"powerModes",         "pbFeaturesSupported[10]",  0x07},
    {"rpi",                "dwEvenMoreControllerFlags", 1u << 16},
    {"enhancedRpi",        "dwEvenMoreControllerFlags", 1u << 23},
    {"ioBypass",           "dwEvenMoreControllerFlags", 1u << 17},
    {"roamingSpares",      "dwEvenMoreControllerFlags", 1u << 18},
    {"predictiveSpareRebuild", "dwEvenMoreControllerFlags", 1u << 15},
    {"rollback",           "dwEvenMoreControllerFlags", 1u << 22},
    {"rapidRebuild",       "dwEvenMoreControllerFlags", 1u << 29},
    {"gasGauge",           "dwEvenMoreControllerFlags", 1u << 12},
    {"driveAuthentication", "dwEvenMoreControllerFlags", 1u << 14},
    {"largeDrives",        "dwEvenMoreControllerFlags", 1u << 9},
    {"splitCache",         "dwEvenMoreControllerFlags", 1u << 13},
    // Features that steer array and volume creation.
    {"raid5Disallowed",    "dwYetMoreControllerFlags", 1u << 0},
    {"overprovisioningOptimization", "dwExtraControllerFlags", 1u << 2},
    {"unsupportedSasDrives", "wYetMoreSwappedCableFlags", 1u << 9},
    // No identify bit: the cache configuration answer flags it (CacheCommands.cpp).
    {"cacheChangeMap",     "dwExtraControllerFlags",   0},
    // Switches of the controller parameters and what they depend on.
    {"rightPhys",          "dwExtraControllerFlags",   1u << 4},
    {"latencyScheduler",   "dwEvenMoreControllerFlags", 1u << 30},
    {"inconsistencyNotification", "dwEvenMoreControllerFlags", 1u << 4},
    {"raid1WriteBuffering", "dwEvenMoreControllerFlags", (1u << 5) | (1u << 6)},
    // Buffers RAID 1 writes without letting the host switch it.
    {"raid1WriteBufferingFixed", "dwEvenMoreControllerFlags", 1u << 5},
    {"volumeMove",         "pbFeaturesSupported[4]",   0x0C},
};
// clang-format on

// bNVRAMFlags: bit 2 mixed mode, bit 3 HBA mode (at the next restart).
constexpr std::uint8_t kNvramModeBits = 0x0C;

// Gives only the two mode bits, and 0 for raid or any other value. Callers clear kNvramModeBits
// first and OR this in; without the clearing, a change from HBA to mixed would leave both bits set
// (0x0C).
std::uint8_t NvramModeBits(std::uint8_t mode)
{
    return mode == kModeHba ? 0x08 : mode == kModeMixed ? 0x04 : 0;
}

// Appends to controller.features in the order of the description, after checking each name against
// the table. WriteControllerFeatures later writes the same list out.
void ReadFeatureList(const json& c, const std::string& path, ArrayController& controller)
{
    const json& features = Json::GetArray(c, path, "features");
    const std::vector<std::string> known = ControllerFeatureNames();
    for (std::size_t i = 0; i < features.size(); ++i) {
        const std::string p = Index(Join(path, "features"), i);
        if (!features[i].is_string()) {
            Fail(p, "expected a feature name");
        }
        const std::string name = features[i].get<std::string>();
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            Fail(p, "unknown feature \"" + name + "\"");
        }
        // A name given twice is kept once and is not an error.
        if (std::find(controller.features.begin(), controller.features.end(), name) == controller.features.end()) {
            controller.features.push_back(name);
        }
    }
}

// A number takes precedence; without one the text is written, even if it is empty. ReadOverrides
// runs this on a trial block and FinishIdentifyBlock on the real one, so both treat an entry
// alike.
void Apply(StructureBlock& block, const IdentifyOverride& entry)
{
    if (entry.number) {
        block.Set(entry.field, *entry.number);
    } else {
        block.SetText(entry.field, entry.text);
    }
}

// Accepts an override only after it has been applied to a trial block, so a bad value is reported
// here with its path and not later, when the block is built.
void ReadOverrides(const json& c, const std::string& path, ArrayController& controller)
{
    if (!Json::Has(c, "identify")) {
        return;
    }
    const json& overrides = c.at("identify");
    const std::string p = Join(path, "identify");
    if (!overrides.is_object()) {
        Fail(p, "expected an object of IDENTIFY CONTROLLER fields");
    }
    // Scratch block for the checks; its contents are dropped at the end.
    StructureBlock probe("IDENTIFY_CONTROLLER");
    for (const auto& [field, value] : overrides.items()) {
        IdentifyOverride entry;
        entry.field = field;
        // Negative numbers, fractions, booleans and nested values match neither branch and are
        // refused.
        if (value.is_number_unsigned()) {
            entry.number = value.get<std::uint64_t>();
        } else if (value.is_string()) {
            entry.text = value.get<std::string>();
        } else {
            Fail(Join(p, field), "expected an unsigned number or a text");
        }
        // Tested before the value is applied, so an unknown field gets its own message and not the
        // one about a value that does not fit.
        if (!probe.HasField(field)) {
            Fail(Join(p, field), "IDENTIFY CONTROLLER has no such field");
        }
        try {
            Apply(probe, entry);
        } catch (const std::logic_error&) {
            Fail(Join(p, field), "the value does not fit the field");
        }
        controller.identifyOverrides.push_back(entry);
    }
}

// The next restart's mode goes into the NVRAM flags of the parameters.
void ReadPendingMode(const json& c, const std::string& path, ArrayController& controller)
{
    // With neither "pendingMode" nor "parameters" given, the next restart keeps the current mode,
    // and the flags are made to agree with it.
    std::uint8_t pending = controller.mode;
    if (Json::Has(c, "pendingMode")) {
        pending = ReadControllerMode(Json::RequireString(c, path, "pendingMode"), Join(path, "pendingMode"));
    } else if (Json::Has(c, "parameters")) {
        return;  // given parameters carry their own flags
    }
    StructureBlock parameters("CONTROLLER_PARAMETERS", controller.parameters);
    // Only the two mode bits may change. With flags 0x0D and a pending mixed mode, 0x0D & ~0x0C
    // leaves 0x01, and ORing 0x04 stores 0x05.
    const auto flags = static_cast<std::uint8_t>(parameters.Get("bNVRAMFlags") & ~kNvramModeBits);
    parameters.Set("bNVRAMFlags", flags | NvramModeBits(pending));
    controller.parameters = parameters.Bytes();
}

} // namespace

// The comparison is exact, so "RAID" or "Hba" is refused. Fail has to throw here, since no value
// is returned after it.
std::uint8_t ReadControllerMode(const std::string& text, const std::string& path)
{
    if (text == "raid") {
        return kModeRaid;
    }
    if (text == "hba") {
        return kModeHba;
    }
    if (text == "mixed") {
        return kModeMixed;
    }
    Fail(path, "expected \"raid\", \"hba\" or \"mixed\"");
}

// Names come in table order, each one once, though features such as raid50 and ssdCaching fill
// several rows.
std::vector<std::string> ControllerFeatureNames()
{
    std::vector<std::string> names;
    for (const FeatureBits& row : kFeatureBits) {
        // The list holds std::string, so this compares the characters and not the pointers of the
        // table.
        if (std::find(names.begin(), names.end(), row.feature) == names.end()) {
            names.push_back(row.feature);
        }
    }
    return names;
}

// Besides the parameters, controller.mode must already be set, because ReadPendingMode falls back
// to it. The lists are appended to, so the controller should come in with both empty.
void ReadControllerFeatures(const json& c, const std::string& path, ArrayController& controller)
{
    ReadFeatureList(c, path, controller);
    ReadOverrides(c, path, controller);
    ReadPendingMode(c, path, controller);
}

// "features" is written even when empty, while "identify" appears only if there are overrides.
void WriteControllerFeatures(const ArrayController& controller, json& c)
{
    c["features"] = controller.features;
    if (controller.identifyOverrides.empty()) {
        return;
    }
    json overrides = json::object();
    for (const IdentifyOverride& entry : controller.identifyOverrides) {
        if (entry.number) {
            // The number goes out unsigned, which is the only kind of number ReadOverrides accepts
            // back.
            overrides[entry.field] = *entry.number;
        } else {
            overrides[entry.field] = entry.text;
        }
    }
    c["identify"] = overrides;
}

// The order of the steps matters: each later one may overwrite what an earlier one put into the
// block, and the description's overrides have the last word.
void FinishIdentifyBlock(StructureBlock& block, const ArrayController& controller)
{
    for (const FeatureBits& row : kFeatureBits) {
        if (std::find(controller.features.begin(), controller.features.end(), row.feature) !=
            controller.features.end()) {
            // ORing keeps bits set by earlier rows. ssdCaching with ssdCachingRaid1Raid10 gives
            // 0x81 | 0x02 = 0x83 in pbFeaturesSupported[6].
            block.Set(row.field, block.Get(row.field) | row.bits);
        }
    }
    // Any other revision value leaves the field as the block already has it.
    if (controller.hardwareRevision >= 'A' && controller.hardwareRevision <= 'Z') {
        block.SetText("cMarketingRevision", std::string(1, static_cast<char>(controller.hardwareRevision)));
    }
    // The flags as they were at power-up: the current mode's.
    StructureBlock parameters("CONTROLLER_PARAMETERS", controller.parameters);
    // The parameters carry the mode of the next restart, so its bits are taken out. If HBA is
    // pending while mixed runs, flags of 0x09 become 0x01 and are reported as 0x05.
    const auto nvram = static_cast<std::uint8_t>(parameters.Get("bNVRAMFlags") & ~kNvramModeBits);
    block.Set("bPowerUpNVRAMFlags", nvram | NvramModeBits(controller.mode));
    block.Finish(controller);
    // An override sets its whole field and does not add to it, so it can also clear bits that a
    // feature set above.
    for (const IdentifyOverride& entry : controller.identifyOverrides) {
        Apply(block, entry);
    }
}

} // namespace Sim
