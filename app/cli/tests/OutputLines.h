#pragma once
// Command output cut into its lines, for tests that look for lines in order.
#include <string>
#include <vector>

namespace CliTest {

// Every line of the text; a final line feed ends the last line and adds no
// empty line after it.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace CliTest
