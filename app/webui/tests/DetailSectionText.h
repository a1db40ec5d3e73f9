#pragma once
// Reading detail sections in tests: a section by name, one row's value, the
// section names in order, and the whole list as text for golden files.
#include "app/webui/OPLDeviceManager.h"

#include <sstream>
#include <string>
#include <vector>

namespace WebUiTest {

inline const VWDOPL_PRIVATE::DetailSection* FindSection(const VWDOPL_PRIVATE::DetailSections& sections,
                                                        const std::string& name)
{
    for (const VWDOPL_PRIVATE::DetailSection& section : sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

// The value of the first row with the label; "<none>" when there is none.
inline std::string RowValue(const VWDOPL_PRIVATE::DetailSections& sections, const std::string& section,
                            const std::string& label)
{
    if (const VWDOPL_PRIVATE::DetailSection* found = FindSection(sections, section))
        for (const auto& [key, value] : found->rows)
            if (key == label)
                return value;
    return "<none>";
}

inline std::vector<std::string> SectionNames(const VWDOPL_PRIVATE::DetailSections& sections)
{
    std::vector<std::string> names;
    for (const VWDOPL_PRIVATE::DetailSection& section : sections)
        names.push_back(section.name);
    return names;
}

inline std::string SectionsText(const VWDOPL_PRIVATE::DetailSections& sections)
{
    std::ostringstream text;
    for (const VWDOPL_PRIVATE::DetailSection& section : sections) {
        text << "[" << section.name << "]\n";
        for (const auto& [label, value] : section.rows)
            text << "  " << label << " = " << value << "\n";
    }
    return text.str();
}

} // namespace WebUiTest
