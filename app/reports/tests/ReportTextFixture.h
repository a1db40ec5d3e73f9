#pragma once
// Builds plain-text report pieces in the layout the text writer uses: CR LF
// line ends, item names in columns 0 to 39, values from column 40.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ReportTextFixture {

inline std::string Item(const std::string& name, const std::string& value)
{
    std::string line = "   " + name;
    line.resize(40, ' ');
    return line + value + "\r\n";
}

inline std::string Title(const std::string& device, const std::string& structure)
{
    return device + " : " + structure + "\r\n\r\n";
}

// A "Device Number" item with its device table.
inline std::string DeviceTable(const std::vector<std::string>& devices)
{
    std::string text = Item("Device Number", "0x0000");
    std::string heading(40, ' ');
    heading += "Position Device                                 Status        ";
    text += heading + "\r\n" + std::string(40, ' ') + "-------- ------------------ -------------\r\n";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        std::string row(40, ' ');
        row += std::to_string(i);
        row.resize(49, ' ');
        row += devices[i];
        row.resize(88, ' ');
        text += row + "Informational\r\n";
    }
    return text;
}

// A "RIS Hex Dump" item: lower-case two-digit groups, `perLine` per line.
inline std::string HexDump(const std::string& bytes, std::size_t perLine = 16)
{
    std::string text;
    for (std::size_t at = 0; at < bytes.size() || at == 0; at += perLine) {
        std::string groups;
        for (std::size_t i = at; i < bytes.size() && i < at + perLine; ++i) {
            char pair[4];
            std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(bytes[i]));
            groups += (groups.empty() ? "" : " ") + std::string(pair);
        }
        text += at == 0 ? Item("RIS Hex Dump", groups) : std::string(40, ' ') + groups + "\r\n";
        if (bytes.empty())
            break;
    }
    return text;
}

inline std::shared_ptr<const std::string> Shared(const std::string& text)
{
    return std::make_shared<const std::string>(text);
}

} // namespace ReportTextFixture
