// Actual block counts of common drive sizes and the block counts their
// labels state (the labelled decimal capacity written in powers of 1024, so
// 4294967296 blocks stand for a drive labelled 2 TB). 512-byte blocks.
#include "devicemodel/schema/NominalCapacity.h"

#include <iterator>
#include <map>

namespace Schema {

namespace {

struct NominalCapacityRow {
    const char* actualBlocks;
    const char* nominalBlocks;
};

constexpr NominalCapacityRow kNominalCapacityRows[] = {
    {"644700", "675840"},         {"636508", "675840"},         {"1091000", "1126400"},
    {"1082808", "1126400"},       {"2051000", "2202010"},       {"2042808", "2202010"},
    {"4110000", "4404020"},       {"8386000", "9017758"},       {"8380080", "9017758"},
    {"8377808", "9017758"},       {"8371888", "9017758"},       {"17765332", "19084088"},
    {"17765308", "19084088"},     {"71132960", "75497478"},     {"117210240", "125829120"},
    {"117231408", "125829120"},   {"143374738", "150994948"},   {"234441648", "251658240"},
    {"286749488", "306184198"},   {"292968750", "314572800"},   {"312581808", "335544320"},
    {"488397168", "524288000"},   {"585937500", "629145600"},   {"585929308", "629145600"},
    {"781250000", "838860800"},   {"879097968", "943718400"},   {"976773168", "1048576000"},
    {"1172123568", "1258291200"}, {"1465149168", "1572864000"}, {"1953525168", "2147483648"},
    {"3907029168", "4294967296"}, {"5860533168", "6442450944"}, {"7814037168", "8589934592"},
};

// Built once, on first use; a function-local static is safe when two
// reenumerations reach it at the same time.
const std::map<std::string, std::string>& NominalCapacityTable()
{
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> rows;
        for (const NominalCapacityRow& row : kNominalCapacityRows)
            rows.emplace(row.actualBlocks, row.nominalBlocks);
        return rows;
    }();
    return table;
}

} // namespace

std::string FindNominalBlocksRow(const std::string& totalBlocks)
{
    const auto& table = NominalCapacityTable();
    const auto row = table.find(totalBlocks);
    return row == table.end() ? std::string() : row->second;
}

std::size_t NominalCapacityRowCount()
{
    return std::size(kNominalCapacityRows);
}

} // namespace Schema
