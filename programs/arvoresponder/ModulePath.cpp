#include "programs/arvoresponder/ModulePath.h"

#include "app/client/PathHelpers.h"
#include "common/TextConversion.h"

#include <mutex>

namespace ARVORESPONDER {

namespace {

std::mutex& FolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& FolderForTests()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string ModuleRelativePath(const std::string& tail)
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(FolderMutex());
        folder = FolderForTests();
    }
    if (folder.empty())
        folder = ParentDirectory(Common::GetModulePath());
    return tail.empty() ? folder : folder + "/" + tail;
}

void SetModuleFolderForTests(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(FolderMutex());
    FolderForTests() = folder;
}

} // namespace ARVORESPONDER
