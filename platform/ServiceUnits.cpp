#include "platform/ServiceUnits.h"

#include "common/FileReplacement.h"
#include "common/RegularFile.h"
#include "platform/Directories.h"
#include "platform/Services.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char* kUnitSuffix = ".service";
// The system manager starts automatic services with the multi-user target;
// a user's manager has no such target, only its default one.
constexpr const char* kSystemStartTarget = "multi-user.target";
constexpr const char* kUserStartTarget = "default.target";

bool PlainNameByte(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == ':' || byte == '_' || byte == '.';
}

int HexDigit(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// systemd expands "%" specifiers in these values, and "$" variables in the
// command line; doubled, they stand for themselves.
std::string DoubleSpecials(const std::string& text, const std::string& specials)
{
    std::string out;
    for (const char c : text) {
        out += c;
        if (specials.find(c) != std::string::npos)
            out += c;
    }
    return out;
}

std::string UndoubleSpecials(const std::string& text, const std::string& specials)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (specials.find(text[i]) != std::string::npos && i + 1 < text.size() && text[i + 1] == text[i])
            ++i;
    }
    return out;
}

// Every word in double quotes, with its quotes and backslashes escaped.
std::string QuoteUnitWords(const std::vector<std::string>& words, const std::string& specials)
{
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty())
            out += ' ';
        out += '"';
        for (const char c : DoubleSpecials(word, specials)) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out;
}

std::vector<std::string> SplitUnitWords(const std::string& text, const std::string& specials)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == text.size())
            break;
        std::string word;
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                word += text[i];
            }
            ++i;
        } else {
            for (; i < text.size() && text[i] != ' ' && text[i] != '\t'; ++i)
                word += text[i];
        }
        words.push_back(UndoubleSpecials(word, specials));
    }
    return words;
}

std::string NumberText(win::DWORD value)
{
    return std::to_string(value);
}

win::DWORD NumberOf(const std::string& text)
{
    return static_cast<win::DWORD>(std::strtoul(text.c_str(), nullptr, 10));
}

bool StartsAutomatically(win::DWORD startType)
{
    return startType == win::SERVICE_BOOT_START || startType == win::SERVICE_SYSTEM_START ||
           startType == win::SERVICE_AUTO_START;
}

} // namespace

std::string EscapeUnitName(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte == '/') {
            out += '-';
        } else if (PlainNameByte(byte) && !(i == 0 && byte == '.')) {
            out += static_cast<char>(byte);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    return out;
}

std::optional<std::string> UnescapeUnitName(const std::string& escaped)
{
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '-') {
            out += '/';
        } else if (c == '\\') {
            if (i + 3 >= escaped.size())
                return std::nullopt;
            if (escaped[i + 1] != 'x' || HexDigit(escaped[i + 2]) < 0 || HexDigit(escaped[i + 3]) < 0)
                return std::nullopt;
            out += static_cast<char>(HexDigit(escaped[i + 2]) * 16 + HexDigit(escaped[i + 3]));
            i += 3;
        } else if (PlainNameByte(static_cast<unsigned char>(c))) {
            out += c;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::string FormatServiceUnit(const ServiceUnit& unit)
{
    std::ostringstream text;
    text << "# A service of the Volume Warden service manager.\n";
    text << "[Unit]\n";
    text << "Description=" << DoubleSpecials(unit.description.empty() ? unit.displayName : unit.description, "%")
         << "\n";
    text << "X-VW-DisplayName=" << unit.displayName << "\n\n";
    text << "[Service]\n";
    text << "Type=simple\n";
    text << "ExecStart=" << QuoteUnitWords(unit.command, "%$") << "\n";
    text << "X-VW-ServiceType=" << NumberText(unit.serviceType) << "\n";
    text << "X-VW-StartType=" << NumberText(unit.startType) << "\n";
    text << "X-VW-ErrorControl=" << NumberText(unit.errorControl) << "\n";
    if (!unit.loadOrderGroup.empty())
        text << "X-VW-LoadOrderGroup=" << unit.loadOrderGroup << "\n";
    if (!unit.dependencies.empty())
        text << "X-VW-Dependencies=" << QuoteUnitWords(unit.dependencies, "") << "\n";
    if (!unit.account.empty())
        text << "X-VW-Account=" << unit.account << "\n";
    if (StartsAutomatically(unit.startType))
        text << "\n[Install]\nWantedBy=" << (::geteuid() == 0 ? kSystemStartTarget : kUserStartTarget) << "\n";
    return text.str();
}

std::optional<ServiceUnit> ParseServiceUnit(const std::string& name, const std::string& text)
{
    ServiceUnit unit;
    unit.name = name;
    bool hasCommand = false;
    std::string description;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || line[0] == '[' || equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "Description") {
            description = UndoubleSpecials(value, "%");
        } else if (key == "X-VW-DisplayName") {
            unit.displayName = value;
        } else if (key == "ExecStart") {
            unit.command = SplitUnitWords(value, "%$");
            hasCommand = true;
        } else if (key == "X-VW-ServiceType") {
            unit.serviceType = NumberOf(value);
        } else if (key == "X-VW-StartType") {
            unit.startType = NumberOf(value);
        } else if (key == "X-VW-ErrorControl") {
            unit.errorControl = NumberOf(value);
        } else if (key == "X-VW-LoadOrderGroup") {
            unit.loadOrderGroup = value;
        } else if (key == "X-VW-Dependencies") {
            unit.dependencies = SplitUnitWords(value, "");
        } else if (key == "X-VW-Account") {
            unit.account = value;
        }
    }
    if (!hasCommand)
        return std::nullopt;
    if (unit.displayName.empty())
        unit.displayName = name;
    if (description != unit.displayName)
        unit.description = description;
    return unit;
}

std::vector<std::string> SplitServiceCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t'))
            ++i;
        if (i == commandLine.size())
            break;
        std::string word;
        bool quoted = false;
        for (; i < commandLine.size(); ++i) {
            const char c = commandLine[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && (c == ' ' || c == '\t')) {
                break;
            } else {
                word += c;
            }
        }
        words.push_back(word);
    }
    return words;
}

std::string JoinServiceCommandLine(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty())
            out += ' ';
        const bool quote = word.empty() || word.find_first_of(" \t") != std::string::npos;
        out += quote ? "\"" + word + "\"" : word;
    }
    return out;
}

std::string ServiceUnitPath(const std::string& name)
{
    return GetUnitDirectory() + "/" + EscapeUnitName(name) + kUnitSuffix;
}

std::optional<ServiceUnit> ReadServiceUnit(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    std::string text;
    if (!Common::ReadRegularFile(ServiceUnitPath(name), text))
        return std::nullopt;
    return ParseServiceUnit(name, text);
}

bool WriteServiceUnit(const ServiceUnit& unit, bool replace)
{
    const std::string directory = GetUnitDirectory();
    if (!Platform::CreateDirectoryTree(directory, 0755))
        return false;
    const std::string path = ServiceUnitPath(unit.name);
    Common::FileReplacement file(path);
    const bool written = file.Write(FormatServiceUnit(unit));
    return written && (replace ? file.Replace(0644, false) : file.CreateNew(0644));
}

bool RemoveServiceUnit(const std::string& name)
{
    return ::unlink(ServiceUnitPath(name).c_str()) == 0;
}

std::vector<std::string> ListServiceUnits()
{
    std::vector<std::string> names;
    DIR* directory = ::opendir(GetUnitDirectory().c_str());
    if (directory == nullptr)
        return names;
    const std::string suffix = kUnitSuffix;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string file = entry->d_name;
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::optional<std::string> name = UnescapeUnitName(file.substr(0, file.size() - suffix.size()));
        if (name && ReadServiceUnit(*name))
            names.push_back(*name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace Platform
