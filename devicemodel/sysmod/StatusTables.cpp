#include "devicemodel/sysmod/StatusTables.h"

#include <algorithm>
#include <vector>

namespace Interface::SysMod {

namespace {

struct SenseStatusRow {
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::uint8_t senseKey;
    std::uint8_t asc;
    std::uint8_t ascq;
    const char* text;

    bool SameKey(const SenseStatusRow& other) const {
        return commandStatus == other.commandStatus && scsiStatus == other.scsiStatus &&
               senseKey == other.senseKey && asc == other.asc && ascq == other.ascq;
    }
    bool Matches(std::uint16_t cs, std::uint8_t ss, std::uint8_t sk, std::uint8_t a,
                 std::uint8_t aq) const {
        return (commandStatus == kAnyCommandStatus || commandStatus == cs) &&
               (scsiStatus == kAnyByte || scsiStatus == ss) &&
               (senseKey == kAnyByte || senseKey == sk) && (asc == kAnyByte || asc == a) &&
               (ascq == kAnyByte || ascq == aq);
    }
};

struct LowLevelStatusRow {
    std::int32_t status;
    const char* text;
};

// Command statuses 2 and 3 (data underrun and overrun) are successes, 4
// (invalid request) a failure whatever the sense says.
std::vector<SenseStatusRow> SeedSenseRows() {
    return {
        {0, 0, 0, 0, 0, kStatusSuccessText},
        {2, kAnyByte, kAnyByte, kAnyByte, kAnyByte, kStatusSuccessText},
        {3, kAnyByte, kAnyByte, kAnyByte, kAnyByte, kStatusSuccessText},
        {4, kAnyByte, kAnyByte, kAnyByte, kAnyByte, kStatusFailureText},
    };
}

std::vector<LowLevelStatusRow> SeedLowLevelRows() {
    return {{0, kStatusSuccessText}};
}

std::vector<SenseStatusRow>& SenseTable() {
    static std::vector<SenseStatusRow> table = SeedSenseRows();
    return table;
}

std::vector<LowLevelStatusRow>& LowLevelTable() {
    static std::vector<LowLevelStatusRow> table = SeedLowLevelRows();
    return table;
}

} // namespace

void RegisterSenseStatusValue(const std::uint16_t& commandStatus, const std::uint8_t& scsiStatus,
                              const std::uint8_t& senseKey, const std::uint8_t& asc,
                              const std::uint8_t& ascq, const char* text) {
    auto& table = SenseTable();
    const SenseStatusRow row{commandStatus, scsiStatus, senseKey, asc, ascq, text};
    auto same = std::find_if(table.begin(), table.end(),
                             [&](const SenseStatusRow& r) { return r.SameKey(row); });
    if (same != table.end())
        table.erase(same);
    table.push_back(row);
}

void RegisterLowLevelStatusValue(const std::int32_t& lowLevelStatus, const char* text) {
    auto& table = LowLevelTable();
    auto same = std::find_if(table.begin(), table.end(), [&](const LowLevelStatusRow& r) {
        return r.status == lowLevelStatus;
    });
    if (same != table.end())
        table.erase(same);
    table.push_back({lowLevelStatus, text});
}

const char* FindSenseStatusValue(std::uint16_t commandStatus, std::uint8_t scsiStatus,
                                 std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq) {
    for (const auto& row : SenseTable())
        if (row.Matches(commandStatus, scsiStatus, senseKey, asc, ascq))
            return row.text;
    return nullptr;
}

const char* FindLowLevelStatusValue(std::int32_t lowLevelStatus) {
    for (const auto& row : LowLevelTable())
        if (row.status == lowLevelStatus)
            return row.text;
    return nullptr;
}

void ResetStatusTables() {
    SenseTable() = SeedSenseRows();
    LowLevelTable() = SeedLowLevelRows();
}

} // namespace Interface::SysMod
