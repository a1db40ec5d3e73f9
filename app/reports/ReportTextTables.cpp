#include "app/reports/ReportTextTables.h"

#include <unordered_map>

namespace VWDRPL_PRIVATE {

namespace {

struct ReportTextTables {
    std::unordered_map<std::string, std::string> propertyKeys;
    std::unordered_map<std::string, std::string> displayTexts;

    ReportTextTables()
    {
        for (const ReportPropertyKeyRow& row : ReportPropertyKeyRows())
            propertyKeys.emplace(row.name, row.key);
        for (const ReportDisplayTextRow& row : ReportDisplayTextRows())
            displayTexts.emplace(std::string(row.name) + row.value, row.text);
    }
};

// Built by the first lookup; the initialisation of a local static is safe
// against a concurrent first use, and the tables are only read afterwards.
const ReportTextTables& Tables()
{
    static const ReportTextTables tables;
    return tables;
}

const std::string* Find(const std::unordered_map<std::string, std::string>& table, const std::string& key)
{
    auto found = table.find(key);
    return found != table.end() ? &found->second : nullptr;
}

} // namespace

const std::string* FindReportPropertyKey(const std::string& name)
{
    return Find(Tables().propertyKeys, name);
}

const std::string* FindReportDisplayText(const std::string& nameAndValue)
{
    return Find(Tables().displayTexts, nameAndValue);
}

} // namespace VWDRPL_PRIVATE
