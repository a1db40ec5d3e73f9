#include "devicemodel/core/DeviceTypeCounts.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Core {

namespace {

struct TypeTable {
    std::mutex mutex;
    std::deque<std::string> texts; // a deque keeps every text and view in place
    std::deque<std::string_view> keys;
    std::unordered_map<std::string_view, DeviceTypeKey> byText;
};

TypeTable& Types()
{
    static TypeTable* table = new TypeTable; // outlives every static device
    return *table;
}

} // namespace

DeviceTypeKey InternDeviceType(std::string_view type)
{
    if (type.empty())
        return nullptr;
    TypeTable& table = Types();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.byText.find(type);
    if (found != table.byText.end())
        return found->second;
    const std::string& text = table.texts.emplace_back(type);
    DeviceTypeKey key = &table.keys.emplace_back(text);
    table.byText.emplace(*key, key);
    return key;
}

std::uint32_t DeviceTypeCounts::Count(DeviceTypeKey type) const
{
    for (const auto& [key, count] : counts_) {
        if (key == type)
            return count;
    }
    return 0;
}

void DeviceTypeCounts::Add(DeviceTypeKey type, std::int64_t delta)
{
    if (type == nullptr || delta == 0)
        return;
    for (auto it = counts_.begin(); it != counts_.end(); ++it) {
        if (it->first != type)
            continue;
        const std::int64_t count = static_cast<std::int64_t>(it->second) + delta;
        if (count <= 0)
            counts_.erase(it);
        else
            it->second = static_cast<std::uint32_t>(count);
        return;
    }
    if (delta > 0)
        counts_.emplace_back(type, static_cast<std::uint32_t>(delta));
}

void DeviceTypeCounts::AddAll(const DeviceTypeCounts& other, int sign)
{
    for (const auto& [key, count] : other.counts_)
        Add(key, sign * static_cast<std::int64_t>(count));
}

} // namespace Core
