#pragma once
// The example lines of the help table that a console runs as they stand.
#include "app/cli/help/HelpTable.h"

#include <sstream>
#include <string>
#include <vector>

namespace CliTest {

// The lines of a row's examples that a console runs: not the shorthand
// pairs, the console program's own switches or a line with placeholders.
inline std::vector<std::string> CommandExamples(const VWDCML_PRIVATE::HelpRowText& row)
{
    std::vector<std::string> lines;
    std::istringstream text(row.examples);
    for (std::string line; std::getline(text, line);) {
        if (line.find_first_not_of(' ') == std::string::npos || line.find('<') != std::string::npos ||
            line.find(" = ") != std::string::npos || line.rfind("arvocli", 0) == 0)
            continue;
        lines.push_back(line);
    }
    return lines;
}

} // namespace CliTest
