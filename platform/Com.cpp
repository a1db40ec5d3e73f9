#include "platform/Com.h"

#include <atomic>

namespace win {

namespace {

struct ThreadModel {
    DWORD model = 0;
    unsigned count = 0;
};

thread_local ThreadModel threadModel;

std::atomic<bool>& SecuritySet()
{
    static std::atomic<bool> set{false};
    return set;
}

} // namespace

HRESULT CoInitializeEx(LPVOID, DWORD coInit)
{
    const DWORD model = coInit & COINIT_APARTMENTTHREADED;
    if (threadModel.count > 0 && threadModel.model != model)
        return RPC_E_CHANGED_MODE;
    threadModel.model = model;
    return threadModel.count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (threadModel.count > 0)
        --threadModel.count;
}

HRESULT CoInitializeSecurity(LPVOID, LONG, LPVOID, LPVOID, DWORD, DWORD, LPVOID, DWORD, LPVOID)
{
    if (threadModel.count == 0)
        return CO_E_NOTINITIALIZED;
    return SecuritySet().exchange(true) ? RPC_E_TOO_LATE : S_OK;
}

void ResetComSecurityForTests()
{
    SecuritySet() = false;
}

} // namespace win
