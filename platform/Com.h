#pragma once
// The component-object library's set-up, as far as the code here uses it:
// each thread joins one threading model (counted, undone by as many
// uninitialisations), and the process's security is set once.
#include "platform/WinTypes.h"

namespace win {

using HRESULT = LONG;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
inline constexpr HRESULT RPC_E_TOO_LATE = static_cast<HRESULT>(0x80010119u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

inline constexpr DWORD RPC_C_AUTHN_LEVEL_DEFAULT = 0;
inline constexpr DWORD RPC_C_IMP_LEVEL_IMPERSONATE = 3;
inline constexpr DWORD EOAC_NONE = 0;

inline bool Succeeded(HRESULT result)
{
    return result >= 0;
}

// S_OK for the thread's first, S_FALSE for a further one of the same model,
// RPC_E_CHANGED_MODE when the thread joined the other model.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
// Once per process, from a thread that joined a model: S_OK, then
// RPC_E_TOO_LATE; CO_E_NOTINITIALIZED from a thread that did not.
HRESULT CoInitializeSecurity(LPVOID descriptor, LONG authServices, LPVOID services, LPVOID reserved1,
                             DWORD authenticationLevel, DWORD impersonationLevel, LPVOID authList,
                             DWORD capabilities, LPVOID reserved3);

// Tests: the process's security not yet set.
void ResetComSecurityForTests();

} // namespace win
