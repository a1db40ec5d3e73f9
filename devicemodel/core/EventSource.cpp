#include "devicemodel/core/EventSource.h"

#include "common/List.h"
#include "common/Pair.h"
#include "common/ProcessMutex.h"

namespace Core {

namespace {

using CreatorEntry = Common::pair<std::string, Common::shared_ptr<EventSourceCreatorBase>>;

struct EventSourceRegistry {
    Common::Synchronization::RecursiveProcessMutex mutex;
    Common::list<CreatorEntry> entries;
};

EventSourceRegistry& TheEventSourceRegistry()
{
    static EventSourceRegistry registry;
    return registry;
}

} // namespace

void RegisterEventSourceCreator(const std::string& name, Common::shared_ptr<EventSourceCreatorBase> creator)
{
    EventSourceRegistry& registry = TheEventSourceRegistry();
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex> lock(registry.mutex);
    for (const CreatorEntry& entry : registry.entries) {
        if (entry.first == name)
            return;
    }
    registry.entries.PushBack(CreatorEntry(name, creator));
}

Common::shared_ptr<EventSourceCreatorBase> FindEventSourceCreator(const std::string& name)
{
    EventSourceRegistry& registry = TheEventSourceRegistry();
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex> lock(registry.mutex);
    for (const CreatorEntry& entry : registry.entries) {
        if (entry.first == name)
            return entry.second;
    }
    return Common::shared_ptr<EventSourceCreatorBase>();
}

void ResetEventSourceRegistryForTests()
{
    EventSourceRegistry& registry = TheEventSourceRegistry();
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex> lock(registry.mutex);
    registry.entries.Clear();
}

} // namespace Core
