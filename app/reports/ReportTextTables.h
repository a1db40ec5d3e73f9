#pragma once
// The report's two fixed text tables: the property key under which an
// attribute is stored in the report tree, and the display text of an
// attribute name followed directly by a value. English only; the report is
// not translated. Both are filled once, on first use, safely against a
// concurrent first use, and never change afterwards.
#include <span>
#include <string>

namespace VWDRPL_PRIVATE {

struct ReportPropertyKeyRow {
    const char* name;
    const char* key;
};

struct ReportDisplayTextRow {
    const char* name; // an attribute name, or for the power modes a display text
    const char* value;
    const char* text;
};

std::span<const ReportPropertyKeyRow> ReportPropertyKeyRows();
std::span<const ReportDisplayTextRow> ReportDisplayTextRows();

// Whole-text, case-sensitive lookups; null when the table has no row.
const std::string* FindReportPropertyKey(const std::string& name);
const std::string* FindReportDisplayText(const std::string& nameAndValue);

} // namespace VWDRPL_PRIVATE
