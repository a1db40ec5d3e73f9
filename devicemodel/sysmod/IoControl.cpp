#include "devicemodel/sysmod/IoControl.h"

#include <cstring>

#include "devicemodel/sysmod/ByteOrder.h"
#include "platform/DeviceIo.h"
#include "platform/MiniportIoctl.h"
#include "platform/SystemServices.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

bool DeviceIoControlWithRetry(win::HANDLE handle, win::DWORD controlCode, void* input, win::DWORD inputSize,
                              void* output, win::DWORD outputSize, win::DWORD* bytesReturned, std::uint32_t& error,
                              unsigned attempts) {
    for (unsigned attempt = 1;; ++attempt) {
        error = 0;
        if (win::DeviceIoControl(handle, controlCode, input, inputSize, output, outputSize, bytesReturned, nullptr) ==
            1)
            return true;
        error = win::GetLastError();
        if (error != win::ERROR_BUSY || attempt >= attempts)
            return false;
        win::Sleep(kBusyRetryPauseMilliseconds);
    }
}

void WriteMiniportHeader(std::uint8_t* buffer, const char (&signature)[8], std::uint32_t timeoutSeconds,
                         std::uint32_t controlCode, std::uint32_t length) {
    win::SRB_IO_CONTROL header{};
    header.HeaderLength = sizeof(win::SRB_IO_CONTROL);
    std::memcpy(header.Signature, signature, sizeof header.Signature);
    header.Timeout = timeoutSeconds;
    header.ControlCode = controlCode;
    header.ReturnCode = 0;
    header.Length = length;
    std::memcpy(buffer, &header, sizeof header);
}

std::uint32_t ReadMiniportReturnCode(const std::uint8_t* buffer) {
    return static_cast<std::uint32_t>(LoadLittleEndian(buffer + offsetof(win::SRB_IO_CONTROL, ReturnCode), 4));
}

} // namespace Interface::SysMod
