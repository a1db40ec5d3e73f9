#include "app/cli/show/CLIStringMapper.h"

#include "app/cli/show/CLIStringRows.h"
#include "common/ProductData.h"

#include <array>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace VWDCML_PRIVATE {

namespace {

constexpr const char* kFirmware204StateIdentifier = "ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE";

VWDCOMMON::StringMapper::Entries& Table()
{
    static VWDCOMMON::StringMapper::Entries table;
    return table;
}

// The table's ordered map walks its entries on every lookup; with about two
// thousand rows and a lookup per printed attribute that walk was most of a
// listing's time. The index, built once the table is filled, points at the
// table's own entries, which never move afterwards.
std::unordered_map<std::string_view, const std::string*>& Index()
{
    static std::unordered_map<std::string_view, const std::string*> index;
    return index;
}

// The rows as they are added, a later row of a key replacing an earlier one;
// moved into the table once all are in.
std::map<std::string, std::string>& PendingRows()
{
    static std::map<std::string, std::string> rows;
    return rows;
}

void AddRow(const std::string& identifier, const std::string& text)
{
    PendingRows()[identifier] = text;
}

// The table's ordered map finds the place of each new key by walking its
// list from the front: some two thousand rows added in any order took a
// fifth of a second under the sanitizers, in every process. Added from the
// largest key down, each goes in at the front.
void MovePendingRowsIntoTable()
{
    std::map<std::string, std::string>& rows = PendingRows();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        Table().Insert(VWDCOMMON::StringMapper::Entries::value_type(row->first, row->second));
    rows.clear();
}

void BuildIndex()
{
    const VWDCOMMON::StringMapper::Entries& table = Table();
    Index().reserve(table.Size());
    for (auto it = table.Begin(); it != table.End(); ++it)
        Index().emplace(it->first, &it->second);
}

std::string MarketingNameOf(const char* controllerName)
{
    for (const auto& row : Common::ProductData::ControllerMarketingNames()) {
        if (std::string(row.controllerName) == controllerName)
            return row.marketingName;
    }
    return controllerName;
}

void AddModelRows()
{
    for (const auto& row : Common::ProductData::ControllerMarketingNames())
        AddRow(row.controllerName, row.marketingName);
    for (const auto& row : Common::ProductData::AdditionalControllerMarketingNames())
        AddRow(row.controllerName, row.marketingName);
    for (const auto& row : Common::ProductData::StorageSystemMarketingNames())
        AddRow(row.storageSystemName, row.marketingName);
}

void FillTable()
{
    for (const auto& row : MessageAndLabelRows())
        AddRow(row.identifier, row.text);
    for (const auto& row : ValueTextRows())
        AddRow(row.identifier, row.text);
    for (const auto& row : AgreementRows())
        AddRow(row.identifier, row.text);
    AddModelRows();
    MovePendingRowsIntoTable();
    Table()[kFirmware204StateIdentifier] += Firmware204UpgradeModelsSentence();
    BuildIndex();
}

std::once_flag& FillOnce()
{
    static std::once_flag once;
    return once;
}

} // namespace

std::string Firmware204UpgradeModelsSentence()
{
    const auto names = Common::ProductData::Firmware204UpgradeControllerNames();
    std::string models;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            models += i + 1 == names.size() ? " and " : ", ";
        models += MarketingNameOf(names[i]);
    }
    return " The models concerned, all running firmware version 2.04, are: " + models + ".";
}

CLIStringMapper::CLIStringMapper()
{
    std::call_once(FillOnce(), FillTable);
}

std::string CLIStringMapper::GetString(const std::string& identifier) const
{
    const auto found = Index().find(identifier);
    return found != Index().end() ? *found->second : identifier;
}

std::string CLIStringMapper::FormatString(const std::string& identifier, const std::string& a0, const std::string& a1,
                                          const std::string& a2, const std::string& a3, const std::string& a4,
                                          const std::string& a5, const std::string& a6, const std::string& a7,
                                          const std::string& a8, const std::string& a9) const
{
    const std::array<const std::string*, 10> arguments = {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9};
    const std::string text = GetString(identifier);
    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t open = text.find('<', position);
        if (open == std::string::npos)
            break;
        result.append(text, position, open - position);
        const char next = open + 1 < text.size() ? text[open + 1] : '\0';
        if (next >= '0' && next <= '9') {
            std::size_t close = text.find('>', open + 2);
            if (close != std::string::npos) {
                result += *arguments[next - '0'];
                position = close + 1;
                continue;
            }
        }
        result += '<';
        position = open + 1;
    }
    if (position < text.size())
        result.append(text, position, std::string::npos);
    return result;
}

CLIStringMapper::const_iterator CLIStringMapper::begin() const
{
    return static_cast<const Entries&>(Table()).Begin();
}

CLIStringMapper::const_iterator CLIStringMapper::end() const
{
    return static_cast<const Entries&>(Table()).End();
}

Common::shared_ptr<CLIStringMapper> GlobalCLIStringMapper()
{
    static const Common::shared_ptr<CLIStringMapper> mapper(new CLIStringMapper);
    return mapper;
}

} // namespace VWDCML_PRIVATE
