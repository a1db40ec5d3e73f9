/*
 * Maps an address inside a loaded object to that object's base address, and a base address back to
 * the file path it was loaded from, using the dynamic loader's own records. The base serves as the
 * module handle, so nothing is opened or counted and no handle needs releasing. A null handle, or
 * one for which the loader gives no path, is answered with the running program's path.
 */
#include "platform/ModuleFile.h"

#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace win {

namespace {

std::string ProgramPath()
{
    char path[4096];
    // readlink writes no NUL, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length < 0 ? std::string() : std::string(path, static_cast<std::size_t>(length));
}

struct ModuleSearch {
    const void* base;
    std::string path;
};

// The path of the loaded object whose base address is `base`.
std::string LoadedObjectPath(const void* base)
{
    ModuleSearch search{base, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* wanted = static_cast<ModuleSearch*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                    const auto* start = reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                    // The base can appear in two forms: an executable linked at a fixed address
                    // has dlpi_addr 0 and matches only by its first segment's address, while for a
                    // shared library whose first segment starts at 0 both are equal.
                    if (start == wanted->base || reinterpret_cast<const void*>(info->dlpi_addr) == wanted->base) {
                        wanted->path = info->dlpi_name;
                        // A non-zero result ends the iteration.
                        return 1;
                    }
                    // Only the first loadable segment marks the base.
                    break;
                }
            }
            return 0;
        },
        &search);
    return search.path;
}

} // namespace

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module)
{
    if (module == nullptr || (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Dl_info info{};
    // With FROM_ADDRESS, `moduleName` is an address to look up and is never read as text.
    if (::dladdr(moduleName, &info) == 0 || info.dli_fbase == nullptr) {
        *module = nullptr;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    *module = info.dli_fbase;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    // The program itself has no name of its own among the loaded objects.
    std::string path = module == nullptr ? std::string() : LoadedObjectPath(module);
    if (path.empty()) {
        path = ProgramPath();
    }
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string wide = Utf8ToUtf16(path);
    // Size 0 was refused above, so `size - 1` cannot wrap. A path of 10 units with size 8 gives
    // count 7: seven units, the NUL at index 7 and a result of 7 with ERROR_INSUFFICIENT_BUFFER;
    // size 11 is the smallest that holds it whole.
    const std::size_t count = std::min<std::size_t>(wide.size(), size - 1);
    std::memcpy(fileName, wide.data(), count * sizeof(WCHAR));
    fileName[count] = u'\0';
    SetLastError(count < wide.size() ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS);
    return static_cast<DWORD>(count);
}

} // namespace win
