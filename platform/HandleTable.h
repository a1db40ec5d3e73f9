#pragma once
// Opaque handles of the platform layer (device handles, device-information
// sets, registry keys, volume searches): each kind is a table from handle
// value to the object it stands for. Values of different kinds never meet.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace win {

template <typename T>
class HandleTable {
public:
    explicit HandleTable(std::uintptr_t firstValue) : next_(firstValue) {}

    void* Add(std::shared_ptr<T> object)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::uintptr_t value = next_;
        next_ += 4;
        items_[value] = std::move(object);
        return reinterpret_cast<void*>(value);
    }

    std::shared_ptr<T> Find(const void* handle) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = items_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == items_.end() ? nullptr : it->second;
    }

    bool Remove(const void* handle)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.erase(reinterpret_cast<std::uintptr_t>(handle)) != 0;
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }

private:
    mutable std::mutex mutex_;
    std::uintptr_t next_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<T>> items_;
};

} // namespace win
