#include "platform/RegistryStore.h"

#include "platform/Directories.h"
#include "platform/Registry.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>

namespace win {

namespace {

using nlohmann::json;

// The root handle and the rest of "ROOT\path"; false for an unknown root.
bool SplitRoot(const std::string& name, HKEY& root, std::string& path)
{
    const std::size_t slash = name.find('\\');
    const std::string rootName = name.substr(0, slash);
    path = slash == std::string::npos ? std::string() : name.substr(slash + 1);
    if (rootName == "HKEY_LOCAL_MACHINE") {
        root = HKEY_LOCAL_MACHINE;
        return true;
    }
    if (rootName == "HKEY_CURRENT_USER") {
        root = HKEY_CURRENT_USER;
        return true;
    }
    return false;
}

bool ToRegistryValue(const json& value, RegistryValue& out)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        out = number > std::numeric_limits<std::uint32_t>::max()
                  ? RegistryValue::Qword(number)
                  : RegistryValue::Dword(static_cast<std::uint32_t>(number));
        return true;
    }
    if (value.is_string()) {
        out = RegistryValue::Text(value.get<std::string>());
        return true;
    }
    if (value.is_array()) {
        std::vector<std::string> texts;
        for (const json& item : value) {
            if (!item.is_string())
                return false;
            texts.push_back(item.get<std::string>());
        }
        out = RegistryValue::MultiText(std::move(texts));
        return true;
    }
    return false;
}

} // namespace

std::string RegistryStorePath()
{
    return Platform::GetConfigDirectory() + "/registry.json";
}

RegistryTree ReadRegistryStore(const std::string& path)
{
    RegistryTree tree;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return tree;
    const json document = json::parse(file, nullptr, false);
    if (!document.is_object())
        return tree;
    for (const auto& [name, values] : document.items()) {
        HKEY root{};
        std::string keyPath;
        if (!SplitRoot(name, root, keyPath) || !values.is_object())
            continue;
        tree.AddKey(root, keyPath);
        for (const auto& [valueName, value] : values.items()) {
            RegistryValue converted;
            if (ToRegistryValue(value, converted))
                tree.SetValue(root, keyPath, valueName, std::move(converted));
        }
    }
    return tree;
}

} // namespace win
