#pragma once
// The one road of every storage I/O control to the driver: a busy device is
// asked again after a pause, any other error ends the request. Also the
// per-request scratch that carries the driver's last error back to the
// caller, and the miniport header that starts every miniport request.
#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

namespace Interface::SysMod {

// Every send path passes this many attempts.
inline constexpr unsigned kIoControlAttempts = 5;
inline constexpr win::DWORD kBusyRetryPauseMilliseconds = 1000;

struct IoControlContext {
    static constexpr std::size_t kRequestAreaSize = 208;

    explicit IoControlContext(std::uint8_t legacyCsmiSignature) : useLegacyCsmiSignature(legacyCsmiSignature) {}

    // The small CSMI information requests are built and answered here.
    std::uint8_t requestArea[kRequestAreaSize] = {};
    // Chooses the signature of the CSMI information requests.
    std::uint8_t useLegacyCsmiSignature;
    // Windows error of the last request, 0 when it went through.
    std::uint32_t lastError = 0;
};

// DeviceIoControl, asked again while the device answers ERROR_BUSY, at most
// `attempts` times in all, with a pause of the machine's clock in between.
// `error` is the Windows error of the last call (0 on success).
bool DeviceIoControlWithRetry(win::HANDLE handle, win::DWORD controlCode, void* input, win::DWORD inputSize,
                              void* output, win::DWORD outputSize, win::DWORD* bytesReturned, std::uint32_t& error,
                              unsigned attempts);

// The 28-byte miniport header at the start of `buffer`; return code 0.
void WriteMiniportHeader(std::uint8_t* buffer, const char (&signature)[8], std::uint32_t timeoutSeconds,
                         std::uint32_t controlCode, std::uint32_t length);
std::uint32_t ReadMiniportReturnCode(const std::uint8_t* buffer);

} // namespace Interface::SysMod
