// The reorder command (0x56): gives logical drives new numbers from a table
// of one entry per number below the controller's limit. The table must be a
// permutation that moves only existing volumes, onto free numbers or onto
// each other's; the volumes keep their identity (and so their blocks) under
// the new number.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <optional>

namespace Sim {

namespace {

constexpr const char* kReorder = "REORDER_LOGICAL_DRIVES";
constexpr std::uint16_t kDirectEntries = 32;
constexpr std::uint8_t kParameterListInvalid = 0x26;
constexpr std::uint8_t kValueInvalid = 0x02;

// Entry i of the table: the number drive i gets. Nothing when the form does
// not fit the controller's limit or the bytes sent.
std::optional<std::vector<std::uint16_t>> ReadTable(std::span<const std::uint8_t> data, std::uint16_t limit)
{
    auto field = [&](const char* name) { return Structures::ReadField(kReorder, name, data).value_or(0); };
    const std::uint64_t offset = field("wOffsetToExtendedUnitNumber");
    std::vector<std::uint16_t> table(limit);
    if (limit <= kDirectEntries) {
        if (offset != 0) {
            return std::nullopt;
        }
        for (std::uint16_t i = 0; i < limit; ++i) {
            table[i] = data[i];
        }
        return table;
    }
    if (offset < 44 || field("wMaximumLogicalDevicesSupported") != limit ||
        offset + 2 * std::uint64_t(limit) > data.size()) {
        return std::nullopt;
    }
    for (std::uint16_t i = 0; i < limit; ++i) {
        table[i] = static_cast<std::uint16_t>(data[offset + 2 * i] | data[offset + 2 * i + 1] << 8);
    }
    return table;
}

bool IsPermutation(const std::vector<std::uint16_t>& table)
{
    std::vector<bool> seen(table.size(), false);
    for (std::uint16_t entry : table) {
        if (entry >= table.size() || seen[entry]) {
            return false;
        }
        seen[entry] = true;
    }
    return true;
}

// A number without a volume may change only to make room for a volume that
// takes it.
bool MovesOnlyVolumes(const ArrayController& c, const std::vector<std::uint16_t>& table)
{
    for (std::uint16_t i = 0; i < table.size(); ++i) {
        if (table[i] == i || c.FindLogicalDrive(i) != nullptr) {
            continue;
        }
        const bool taken = std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(),
                                       [&](const LogicalDrive& ld) { return table[ld.number] == i; });
        if (!taken) {
            return false;
        }
    }
    return true;
}

ControllerReply ReorderLogicalDrives(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    if (request.dataOut.size() < StructureBlock(kReorder).FixedSize()) {
        return ControllerReply::Invalid(kParameterListInvalid);
    }
    const auto table = ReadTable(request.dataOut, c.maxLogicalDrives);
    if (!table || !IsPermutation(*table) || !MovesOnlyVolumes(c, *table)) {
        return ControllerReply::Invalid(kParameterListInvalid, kValueInvalid);
    }
    for (LogicalDrive& ld : c.logicalDrives) {
        ld.number = (*table)[ld.number];
        if (ld.cachingRole != CachingRole::None && ld.cachingPartner < table->size()) {
            ld.cachingPartner = (*table)[ld.cachingPartner];
        }
    }
    std::sort(c.logicalDrives.begin(), c.logicalDrives.end(),
              [](const LogicalDrive& a, const LogicalDrive& b) { return a.number < b.number; });
    return ControllerReply::Done(true);
}

} // namespace

void AddReorderHandlers(ControllerHandlerTable& table)
{
    table[{0x56, true}] = ReorderLogicalDrives;
}

} // namespace Sim
