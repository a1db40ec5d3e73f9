#pragma once
// Text dumps of id lists and filter records for the list and view tests,
// and a golden-file comparison. Setting VW_UPDATE_GOLDEN rewrites the golden
// file from the result instead (review the diff before committing it).
#include "app/webui/SortRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace WebUiTest {

inline std::string PositionsText(const std::vector<std::uint64_t>& positions)
{
    std::string text = "[";
    for (std::size_t i = 0; i < positions.size(); ++i)
        text += (i == 0 ? "" : " ") + std::to_string(positions[i]);
    return text + "]";
}

// One line per level, indented: the Name, each filter value, its groups,
// each group value with its sort lists as "name[positions]".
inline std::string FilterText(const VWDOPL::FilterInfo& filter)
{
    std::string text = "filter " + filter.Name + "\n";
    for (const auto& [value, groups] : filter.FilterValues) {
        text += "  value " + value + "\n";
        for (const VWDOPL::Group& group : groups) {
            text += "    group " + group.Name + "\n";
            for (const auto& [groupValue, lists] : group.GroupValues) {
                text += "      " + groupValue + ":";
                for (const VWDOPL::SortList& list : lists)
                    text += " " + list.Name + PositionsText(list.Values);
                text += "\n";
            }
        }
    }
    return text;
}

inline std::string IdsText(const std::vector<std::string>& ids)
{
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i)
        text += "  " + std::to_string(i) + " " + ids[i] + "\n";
    return text;
}

inline void ExpectGolden(const std::string& actual, const std::string& file)
{
    if (std::getenv("VW_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(file) << actual;
        return;
    }
    std::ifstream golden(file);
    ASSERT_TRUE(golden.good()) << file;
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(actual, expected.str()) << file;
}

} // namespace WebUiTest
