#include "devicemodel/core/ModRoot.h"

#include "common/LibraryVersion.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"

#include <mutex>
#include <vector>

namespace Schema {

namespace {

unsigned int g_nextRootNumber = 0;

// The roots' shares of themselves. Common::shared_ptr has no weak
// reference, so a root cannot hand out shares of its own count without
// holding one; the table holds it, and a share that only the table still
// holds is a root nobody uses.
struct RootShares {
    std::mutex mutex;
    std::vector<Core::DevicePtr> shares;
};

RootShares& TheRootShares()
{
    static RootShares* table = new RootShares; // outlives every static root
    return *table;
}

} // namespace

ModRoot::ModRoot() : identifier_(Common::UInt64ToString(g_nextRootNumber++))
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", "MR:" + identifier_));
    std::string version = Common::UInt64ToString(GetLibraryVersionMajor()) + "." +
                          Common::UInt64ToString(GetLibraryVersionMinor()) + "." +
                          Common::UInt64ToString(GetLibraryVersionBuild()) + ".0";
    SetAttribute(Core::NamedAttribute("ATTR_NAME_ZORVMOD_VERSION", version));
}

ModRoot::ModRoot(const ModRoot& other)
    : Core::DeviceComposite(other), Core::DeviceOperationRegistry<ModRoot>(other), identifier_(other.identifier_)
{
}

ModRoot::~ModRoot() = default;

Core::DevicePtr ModRoot::Create()
{
    ReleaseUnusedRoots();
    return (new ModRoot)->GetSharedThis();
}

Core::DevicePtr ModRoot::Clone() const
{
    ReleaseUnusedRoots();
    return (new ModRoot(*this))->GetSharedThis();
}

Core::DevicePtr ModRoot::GetSharedThis()
{
    RootShares& table = TheRootShares();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const Core::DevicePtr& share : table.shares) {
        if (share.get() == this)
            return share;
    }
    table.shares.push_back(Core::DevicePtr(static_cast<Core::Device*>(this)));
    return table.shares.back();
}

void ModRoot::ReleaseUnusedRoots()
{
    std::vector<Core::DevicePtr> unused;
    {
        RootShares& table = TheRootShares();
        std::lock_guard<std::mutex> lock(table.mutex);
        for (auto it = table.shares.begin(); it != table.shares.end();) {
            if (it->UseCount() == 1) {
                unused.push_back(*it);
                it = table.shares.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The roots (and their trees) go here, outside the table's lock.
}

bool ModRoot::IsSameDevice(Core::DevicePtr other)
{
    auto* root = dynamic_cast<ModRoot*>(other.get());
    return root != nullptr && root->identifier_ == identifier_;
}

std::string ModRoot::BuildUniqueId()
{
    return "MR:" + identifier_;
}

Core::OperationReturn ModRoot::AcceptOperation(Core::VisitorDevice& visitor)
{
    return Core::DispatchToVisitor<VisitorModRoot>(visitor, *this);
}

void ModRoot::ResetInstanceCounterForTests()
{
    g_nextRootNumber = 0;
}

} // namespace Schema
