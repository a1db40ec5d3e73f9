#pragma once
// The golden form of attribute trees (diagnostic answers) in tests. One
// composite per line, indented two blanks per level: its name, then each
// key=value of its map in map order, names and keys without "ATTR_NAME_".
// Texts are quoted, with bytes outside 20h-7Eh, '"' and '\' written \xHH;
// numbers carry the type they are held as (u8:1, u16:7, u64:2560); maps are
// {KEY=value, ...}, pairs (first, second), lists [a, b]. Goldens compared
// with it are written by hand in the test's data/ folder.
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/AttributeValue.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace CoreTest {

enum class TreeForm {
    Full,
    // Leaves out what a structure walk alone makes: member entries holding
    // nothing but name, type, offset, size and value, and nested structure
    // and instance entries that nothing is left in. What a dumper decoded
    // (bit and index entries, annotations, hand-built entries) stays.
    Decoded,
};

namespace TreePrinterDetail {

inline std::string_view ShortKey(std::string_view key)
{
    constexpr std::string_view prefix = "ATTR_NAME_";
    return key.starts_with(prefix) ? key.substr(prefix.size()) : key;
}

inline std::string Quote(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

template <class T>
bool HoldsType(const Core::AttributeValue& value)
{
    return value.Held<T>() != nullptr;
}

} // namespace TreePrinterDetail

inline std::string PrintValue(const Core::AttributeValue& value);

inline std::string PrintMap(const Core::AttributeMap& map)
{
    std::string text = "{";
    bool first = true;
    for (const auto& entry : map) {
        if (!first)
            text += ", ";
        first = false;
        text += std::string(TreePrinterDetail::ShortKey(entry.first)) + "=" + PrintValue(entry.second);
    }
    return text + "}";
}

inline std::string PrintValue(const Core::AttributeValue& value)
{
    using namespace TreePrinterDetail;
    if (const auto* text = value.Held<std::string>())
        return Quote(*text);
    if (const auto* text = value.Held<const char*>())
        return Quote(*text != nullptr ? *text : "");
    if (const auto* text = value.Held<char*>())
        return Quote(*text != nullptr ? *text : "");
    if (HoldsType<unsigned char>(value))
        return "u8:" + value.ToString();
    if (HoldsType<unsigned short>(value))
        return "u16:" + value.ToString();
    if (HoldsType<unsigned int>(value))
        return "u32:" + value.ToString();
    if (HoldsType<unsigned long long>(value))
        return "u64:" + value.ToString();
    if (HoldsType<int>(value))
        return "i32:" + value.ToString();
    if (HoldsType<double>(value))
        return "f64:" + value.ToString();
    if (const auto* map = value.Held<Core::AttributeMap>())
        return PrintMap(*map);
    if (const auto* pair = value.Held<Core::NamedAttribute>())
        return "(" + Quote(pair->first) + ", " + PrintValue(pair->second) + ")";
    if (const auto* list = value.Held<Core::AttributeValueList>()) {
        std::string text = "[";
        for (auto it = list->Begin(); it != list->End(); ++it)
            text += (it == list->Begin() ? "" : ", ") + PrintValue(*it);
        return text + "]";
    }
    if (HoldsType<Core::SharedAttributeComposite>(value))
        return "<tree>";
    if (!value.HoldsValue())
        return "<nothing>";
    return "<other:" + value.ToString() + ">";
}

namespace TreePrinterDetail {

// A member entry exactly as the walk leaves it.
inline bool IsBareWalkedMember(const Core::AttributeComposite& entry)
{
    if (entry.first != "ATTR_NAME_MEMBER" || entry.ChildrenBegin() != entry.ChildrenEnd())
        return false;
    const auto* map = entry.second.Held<Core::AttributeMap>();
    if (map == nullptr || !map->Contains("ATTR_NAME_OFFSET"))
        return false;
    for (const auto& key : *map) {
        const std::string_view name = key.first;
        if (name != "ATTR_NAME_NAME" && name != "ATTR_NAME_TYPE" && name != "ATTR_NAME_OFFSET" &&
            name != "ATTR_NAME_SIZE" && name != "ATTR_NAME_VALUE")
            return false;
    }
    return true;
}

inline bool IsWalkedContainer(const Core::AttributeComposite& entry)
{
    return entry.first == "ATTR_NAME_MEMBER_STRUCTURE" || entry.first == "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE";
}

// Appends the entry's lines; false when the decoded form leaves it out.
inline bool PrintEntry(const Core::AttributeComposite& entry, int depth, TreeForm form, std::string& out)
{
    if (form == TreeForm::Decoded && IsBareWalkedMember(entry))
        return false;
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += ShortKey(entry.first);
    if (const auto* map = entry.second.Held<Core::AttributeMap>()) {
        for (const auto& key : *map)
            line += " " + std::string(ShortKey(key.first)) + "=" + PrintValue(key.second);
    } else if (!(entry.second.Held<std::string>() && entry.second.ToString().empty())) {
        line += " " + PrintValue(entry.second);
    }
    std::string children;
    bool anyChild = false;
    for (auto child = entry.ChildrenBegin(); child != entry.ChildrenEnd(); ++child)
        anyChild = PrintEntry(**child, depth + 1, form, children) || anyChild;
    if (form == TreeForm::Decoded && IsWalkedContainer(entry) && !anyChild)
        return false;
    out += line + "\n" + children;
    return true;
}

} // namespace TreePrinterDetail

inline std::string PrintTree(const Core::AttributeComposite& root, TreeForm form = TreeForm::Full)
{
    std::string out;
    TreePrinterDetail::PrintEntry(root, 0, form, out);
    return out;
}

inline std::string PrintTree(const Core::SharedAttributeComposite& root, TreeForm form = TreeForm::Full)
{
    return root ? PrintTree(*root, form) : std::string("<no tree>\n");
}

// A golden file's text, read as it is; a note when the file is missing.
inline std::string ReadGolden(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<missing golden " + path + ">\n";
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace CoreTest
