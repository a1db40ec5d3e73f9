#include "devicemodel/core/OperationStatusEntries.h"

#include <map>
#include <mutex>
#include <string>

namespace Core {

namespace {

// Notes come from the program's own reasons: a few dozen kinds. The bound
// keeps notes that carry some device's own text from growing the table
// without end; those are then kept by their device alone.
constexpr std::size_t kMostSharedEntries = 4096;

struct SharedEntries {
    std::mutex mutex;
    std::map<std::string, OperationStatusPtr> byAttributes;
};

SharedEntries& Entries()
{
    static auto* entries = new SharedEntries; // outlives every device
    return *entries;
}

// Each name and text after its length, so that no two lists of attributes
// give one key; false when a value is not a text.
bool AttributesKey(const AttributeSource& answer, std::string& key)
{
    for (auto it = answer.AttributesBegin(); it != answer.AttributesEnd(); ++it) {
        const std::string* text = it->second.Held<std::string>();
        if (text == nullptr)
            return false;
        for (const std::string* part : {&it->first, text}) {
            key += std::to_string(part->size());
            key += ':';
            key += *part;
        }
    }
    return true;
}

} // namespace

OperationStatusPtr SharedOperationStatus(const AttributeSource& answer)
{
    std::string key;
    if (!AttributesKey(answer, key))
        return OperationStatusPtr(new AttributeSource(answer));
    SharedEntries& entries = Entries();
    std::lock_guard<std::mutex> lock(entries.mutex);
    const auto found = entries.byAttributes.find(key);
    if (found != entries.byAttributes.end())
        return found->second;
    OperationStatusPtr entry(new AttributeSource(answer));
    if (entries.byAttributes.size() < kMostSharedEntries)
        entries.byAttributes.emplace(std::move(key), entry);
    return entry;
}

void ResetOperationStatusEntriesForTests()
{
    SharedEntries& entries = Entries();
    std::lock_guard<std::mutex> lock(entries.mutex);
    entries.byAttributes.clear();
}

} // namespace Core
