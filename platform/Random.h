#pragma once
// The system's random number source (the kernel's, not a seeded generator):
// what secrets such as access tokens are made from.
#include "platform/WinTypes.h"

namespace win {

using NTSTATUS = LONG;
inline constexpr NTSTATUS STATUS_SUCCESS = 0;
inline constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001u);
inline constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x00000002;

// Fills the buffer with random bytes. Only the system-preferred generator
// (no algorithm handle, that flag) is known; anything else, or a source
// that fails, answers STATUS_UNSUCCESSFUL.
NTSTATUS BCryptGenRandom(void* algorithm, UCHAR* buffer, ULONG count, ULONG flags);

} // namespace win
