/*
 * Carries a volume's surface state between its JSON description, the SurfaceState strings and the
 * binary status block. Reading turns each choice into one of the fixed names, and writing leaves
 * out a state equal to the default. FillSurfaceStatus finds the names again by position and takes
 * the status bits at the same index, so the name and bit arrays must keep one common order. It
 * reads the status and percentage offsets from the block, so those areas must be placed before it
 * is called.
 */
#include "platform/sim/SurfaceState.h"

#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

#include <array>

namespace Sim {

namespace {

// The order is shared with kParityBits and with the choice list in ReadSurfaceState; a new state
// must go into all three at the same position.
constexpr std::array<const char*, 4> kParityStates{"completed", "inProgress", "notStarted", "failed"};
constexpr std::array<const char*, 4> kErrorStates{"none", "current", "previous", "both"};
// Status-word bits: 0 and 2 completed, 2 alone not started, 1 failed, none
// in progress; 5 errors in the current pass, 4 in the previous one.
constexpr std::array<std::uint16_t, 4> kParityBits{0x0005, 0x0000, 0x0004, 0x0002};
// Same order as kErrorStates; the last entry combines the two before it, 0x0020 | 0x0010 = 0x0030.
constexpr std::array<std::uint16_t, 4> kErrorBits{0x0000, 0x0020, 0x0010, 0x0030};

// An unknown name yields index 0, which stands for "completed" or "none" in the two tables.
std::size_t IndexOf(const auto& names, const std::string& name)
{
    for (std::size_t k = 0; k < names.size(); ++k)
        if (name == names[k])
            return k;
    return 0;
}

// Only volumes of these levels get parity bits in their status word; for others the word carries
// just the error bits.
bool IsParityLevel(const LogicalDrive& ld)
{
    const std::string raid = DecodeRaidLevel(ld);
    return raid == "5" || raid == "6" || raid == "50" || raid == "60";
}

// Stores the low byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01. Bytes
// that would fall behind the area are dropped.
void PutDWord(std::span<std::uint8_t> area, std::size_t index, std::uint32_t value)
{
    for (std::size_t k = 0; k < 4 && index * 4 + k < area.size(); ++k)
        area[index * 4 + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

} // namespace

void ReadSurfaceState(const nlohmann::json& object, const std::string& path, SurfaceState& state)
{
    // Without the key the state stays as the caller passed it, so defaults come from a freshly
    // constructed SurfaceState.
    if (!Json::Has(object, "surface"))
        return;
    const nlohmann::json& s = object.at("surface");
    const std::string p = Json::Join(path, "surface");
    Json::ExpectObject(
        s, p, {"parityInitialization", "percent", "uncorrectedErrors", "passTime", "passCount", "blocksReassigned"});
    state.parityInitialization = kParityStates[Json::GetChoice(
        s, p, "parityInitialization", {"completed", "inProgress", "notStarted", "failed"}, "completed")];
    state.percent = static_cast<std::uint8_t>(Json::GetUInt(s, p, "percent", 0, 100, 100));
    state.uncorrectedErrors =
        kErrorStates[Json::GetChoice(s, p, "uncorrectedErrors", {"none", "current", "previous", "both"}, "none")];
    state.passTime = static_cast<std::uint32_t>(Json::GetUInt(s, p, "passTime", 0, 0xFFFFFFFF, 0));
    state.passCount = static_cast<std::uint32_t>(Json::GetUInt(s, p, "passCount", 0, 0xFFFFFFFF, 0));
    state.blocksReassigned = static_cast<std::uint32_t>(Json::GetUInt(s, p, "blocksReassigned", 0, 0xFFFFFFFF, 0));
}

void WriteSurfaceState(const SurfaceState& state, nlohmann::json& entry)
{
    // Comparing with a default-constructed state ties the omission to the struct's initialisers.
    // The fallbacks in ReadSurfaceState have to agree with them, or a saved state would read back
    // differently.
    const SurfaceState plain;
    if (state.parityInitialization == plain.parityInitialization && state.percent == plain.percent &&
        state.uncorrectedErrors == plain.uncorrectedErrors && state.passTime == plain.passTime &&
        state.passCount == plain.passCount && state.blocksReassigned == plain.blocksReassigned)
        return;
    entry["surface"] = {{"parityInitialization", state.parityInitialization},
                        {"percent", state.percent},
                        {"uncorrectedErrors", state.uncorrectedErrors},
                        {"passTime", state.passTime},
                        {"passCount", state.passCount},
                        {"blocksReassigned", state.blocksReassigned}};
}

void FillSurfaceStatus(StructureBlock& b, const ArrayController& c)
{
    const std::size_t logical = c.maxLogicalDrives;
    const std::size_t words = b.Get("dwOffsetToExtendedSurfaceAnalysisStatus");
    const std::size_t percents = b.Get("dwOffsetToExtendedInitializationPercentComplete");
    auto status = b.Area(words, logical * 2);
    auto complete = b.Area(percents, logical);
    const bool extended = c.ExtendedLogicalMaps();
    // Each fixed counter array has room for 32 double words, 128 bytes, so the pass times from
    // byte 270 end exactly where the pass counts begin at 398.
    auto counters = [&](const char* offsetField, std::size_t direct) {
        return extended ? b.Area(b.Get(offsetField), logical * 4) : b.Area(direct, 32 * 4);
    };
    auto passTime = counters("dwOffsetToExtendedSurfaceAnalysisPassTime", 270);
    auto passCount = counters("dwOffsetToExtendedSurfaceAnalysisPassCount", 398);
    auto reassigned = counters("dwOffsetToExtendedBlocksReassigned", 590);
    for (const LogicalDrive& ld : c.logicalDrives) {
        // The areas hold one entry per number below the limit; a higher number would index past
        // the status span.
        if (ld.number >= logical)
            continue;
        const SurfaceState& s = ld.surface;
        const std::size_t parity = IndexOf(kParityStates, s.parityInitialization);
        // A RAID 5 volume with a completed initialisation and current errors gets 0x0020 | 0x0005
        // = 0x0025.
        std::uint16_t word = kErrorBits[IndexOf(kErrorStates, s.uncorrectedErrors)];
        if (IsParityLevel(ld))
            word |= kParityBits[parity];
        status[ld.number * 2] = static_cast<std::uint8_t>(word);
        status[ld.number * 2 + 1] = static_cast<std::uint8_t>(word >> 8);
        // The block has a single current volume, so with several initialisations in progress the
        // last one in the list is reported there, while each keeps its own entry in the percentage
        // area.
        if (s.parityInitialization == "inProgress") {
            complete[ld.number] = s.percent;
            b.Set("wCurrentVolume", ld.number);
            b.Set("bInitializationPercentageComplete", s.percent);
        }
        PutDWord(passTime, ld.number, s.passTime);
        PutDWord(passCount, ld.number, s.passCount);
        PutDWord(reassigned, ld.number, s.blocksReassigned);
    }
}

} // namespace Sim
