#include "devicemodel/core/DeviceFactory.h"

#include "devicemodel/core/ModRoot.h"

#include <mutex>

namespace Core {

namespace {

struct ProcessRoot {
    // Recursive: the first refresh writes the tree dump, which asks for the
    // root again on the same thread.
    std::recursive_mutex mutex;
    DevicePtr root;
};

ProcessRoot& TheProcessRoot()
{
    static ProcessRoot* root = new ProcessRoot; // the root stays for the process
    return *root;
}

} // namespace

DevicePtr DeviceFactory::GetRootDevice()
{
    ProcessRoot& process = TheProcessRoot();
    std::lock_guard<std::recursive_mutex> lock(process.mutex);
    if (!process.root) {
        process.root = Schema::ModRoot::Create();
        process.root->Refresh();
    }
    return process.root;
}

void DeviceFactory::ResetRootForTests()
{
    DevicePtr released;
    {
        ProcessRoot& process = TheProcessRoot();
        std::lock_guard<std::recursive_mutex> lock(process.mutex);
        released = process.root;
        process.root = DevicePtr();
    }
    released = DevicePtr();
    Schema::ModRoot::ReleaseUnusedRoots();
}

} // namespace Core
