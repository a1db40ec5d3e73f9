#pragma once
// Test side of the command road: controller pass-through requests built byte
// for byte as the system's send path builds them, sent with DeviceIoControl
// to a simulated adapter; and what every request of the tests shares: the
// I/O control itself, the miniport header and the byte fields of answers.
#include "platform/Win.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace SimTest {

struct IoAnswer {
    bool sent = false;
    win::DWORD error = 0;  // GetLastError when not sent
    win::DWORD returned = 0;
};

// One I/O control, the buffer used for input and output.
inline IoAnswer IoControl(const std::string& path, win::DWORD code, std::vector<std::uint8_t>& buffer,
                          std::size_t inputSize = static_cast<std::size_t>(-1))
{
    IoAnswer answer;
    win::HANDLE h = win::CreateFileA(path.c_str(), win::GENERIC_READ | win::GENERIC_WRITE,
                                     win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr, win::OPEN_EXISTING, 0,
                                     nullptr);
    if (h == win::INVALID_HANDLE_VALUE) {
        answer.error = win::GetLastError();
        return answer;
    }
    const std::size_t in = inputSize == static_cast<std::size_t>(-1) ? buffer.size() : inputSize;
    answer.sent = win::DeviceIoControl(h, code, buffer.data(), static_cast<win::DWORD>(in), buffer.data(),
                                       static_cast<win::DWORD>(buffer.size()), &answer.returned, nullptr) == 1;
    answer.error = answer.sent ? 0 : win::GetLastError();
    win::CloseHandle(h);
    return answer;
}

// The miniport header that starts every IOCTL_SCSI_MINIPORT request.
inline win::SRB_IO_CONTROL MiniportHeader(const char (&signature)[8], win::ULONG timeout, win::ULONG controlCode,
                                          win::ULONG length)
{
    win::SRB_IO_CONTROL header{};
    header.HeaderLength = 28;
    std::memcpy(header.Signature, signature, 8);
    header.Timeout = timeout;
    header.ControlCode = controlCode;
    header.Length = length;
    return header;
}

struct CissAnswer {
    bool sent = false;             // DeviceIoControl returned 1
    win::DWORD windowsError = 0;   // GetLastError when it did not
    win::ULONG returnCode = 0;     // the driver's answer in the header
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
    std::vector<std::uint8_t> sense;  // 40 bytes
    std::vector<std::uint8_t> data;
};

// Direction codes of the system's request block.
inline constexpr std::uint32_t kIn = 0;
inline constexpr std::uint32_t kOut = 2;
inline constexpr std::uint32_t kNone = 5;

// The 10-byte controller command CDB.
inline std::array<std::uint8_t, 10> ControllerCdb(std::uint8_t opcode, std::uint32_t direction, std::uint32_t target32,
                                                  std::uint16_t target16, std::uint32_t dataLength,
                                                  std::uint32_t blockCount = 0)
{
    const std::uint32_t transfer = blockCount != 0 ? blockCount : (dataLength & 0xFFFF);
    return {static_cast<std::uint8_t>(direction == kIn ? 0x26 : 0x27),
            static_cast<std::uint8_t>(target16 & 0xFF),
            static_cast<std::uint8_t>(target32 >> 24),
            static_cast<std::uint8_t>(target32 >> 16),
            static_cast<std::uint8_t>(target32 >> 8),
            static_cast<std::uint8_t>(target32),
            opcode,
            static_cast<std::uint8_t>(transfer >> 8),
            static_cast<std::uint8_t>(transfer),
            static_cast<std::uint8_t>(target16 >> 8)};
}

// One controller pass-through data request: the header, 120 bytes of
// request, the data area. Direction 5 with no data sends an 8-byte area.
inline CissAnswer SendCiss(const std::string& path, const std::uint8_t lun[8], const std::uint8_t* cdb,
                           std::size_t cdbLength, std::uint32_t direction, std::vector<std::uint8_t> data)
{
    if (direction == kNone && data.empty()) {
        data.assign(8, 0);
    }
    std::vector<std::uint8_t> buffer(sizeof(win::CISS_REQUEST) + data.size(), 0);
    win::CISS_REQUEST request{};
    request.Header = MiniportHeader(win::CISS_SIGNATURE, 180, win::CISS_CONTROL_CODE_DATA,
                                    static_cast<win::ULONG>(data.size() + 120));
    std::memcpy(request.LunAddress, lun, 8);
    request.Timeout = 180;
    request.CdbLength = static_cast<win::UCHAR>(cdbLength);
    std::memcpy(request.Cdb, cdb, cdbLength);
    request.Direction = direction == kIn ? 1 : (direction == kOut || direction == 4) ? 2 : direction == kNone ? 4 : 0;
    std::memcpy(buffer.data(), &request, sizeof(request));
    if (direction == kOut || direction == 4) {
        std::memcpy(buffer.data() + sizeof(request), data.data(), data.size());
    }

    CissAnswer answer;
    const IoAnswer io = IoControl(path, win::IOCTL_SCSI_MINIPORT, buffer);
    answer.sent = io.sent;
    answer.windowsError = io.error;
    std::memcpy(&request, buffer.data(), sizeof(request));
    answer.returnCode = request.Header.ReturnCode;
    answer.scsiStatus = request.ScsiStatus;
    answer.commandStatus = request.CommandStatus;
    answer.sense.assign(request.SenseData, request.SenseData + 40);
    answer.data.assign(buffer.begin() + sizeof(request), buffer.end());
    return answer;
}

inline const std::uint8_t kControllerLun[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// The LUN address of a drive behind an array controller.
inline std::array<std::uint8_t, 8> DriveLun(std::uint16_t index)
{
    return {0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(index & 0xFF), static_cast<std::uint8_t>((index >> 8) + 1)};
}

// A controller command to the controller itself.
inline CissAnswer SendBmic(const std::string& path, std::uint8_t opcode, std::uint32_t direction,
                           std::uint32_t target32, std::uint16_t target16, std::vector<std::uint8_t> data)
{
    const auto cdb = ControllerCdb(opcode, direction, target32, target16, static_cast<std::uint32_t>(data.size()));
    return SendCiss(path, kControllerLun, cdb.data(), cdb.size(), direction, std::move(data));
}

inline CissAnswer ReadBmic(const std::string& path, std::uint8_t opcode, std::size_t size, std::uint32_t target32 = 0,
                           std::uint16_t target16 = 0)
{
    return SendBmic(path, opcode, kIn, target32, target16, std::vector<std::uint8_t>(size, 0));
}

// Reads a structure the way the transfer-size probe does: once with the
// default size, again with dwTotalStructureLength when that is larger.
inline CissAnswer ReadBmicFull(const std::string& path, std::uint8_t opcode, std::size_t size,
                               std::size_t totalLengthOffset, std::uint32_t target32 = 0, std::uint16_t target16 = 0)
{
    CissAnswer first = ReadBmic(path, opcode, size, target32, target16);
    if (!first.sent || first.data.size() < totalLengthOffset + 4) {
        return first;
    }
    std::uint32_t total = 0;
    std::memcpy(&total, first.data.data() + totalLengthOffset, 4);
    return total > size ? ReadBmic(path, opcode, total, target32, target16) : first;
}

inline std::uint64_t Little(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= std::uint64_t(bytes.at(offset + i)) << (8 * i);
    }
    return value;
}

inline void PutLittle(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline std::uint64_t Big(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | bytes.at(offset + i);
    }
    return value;
}

inline void PutBig(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

inline std::vector<std::uint8_t> Zeros(std::size_t n)
{
    return std::vector<std::uint8_t>(n, 0);
}

inline std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width)
{
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + width));
    return text.substr(0, text.find('\0'));
}

inline bool Bit(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t n)
{
    return (bytes.at(offset + n / 8) >> (n % 8)) & 1;
}

} // namespace SimTest
