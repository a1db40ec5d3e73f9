#include "app/reports/ReportTextTables.h"

#include <unordered_map>
#include <vector>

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

bool MayHaveReportDisplayText(const std::string& name)
{
    // A report uses a dozen attribute names a hundred thousand times: the
    // answer for each is kept per thread, found by a scan of a short list.
    struct Known {
        std::string name;
        bool may;
    };
    thread_local std::vector<Known> known;
    for (const Known& entry : known) {
        if (entry.name == name)
            return entry.may;
    }
    bool may = false;
    for (const auto& row : Tables().displayTexts) {
        if (row.first.compare(0, name.size(), name) == 0) {
            may = true;
            break;
        }
    }
    // Any further names are looked up each time.
    if (known.size() < 64)
        known.push_back(Known{name, may});
    return may;
}

} // namespace VWDRPL_PRIVATE
