#include "devicemodel/sysmod/ATACommands.h"

#include <utility>

namespace Interface::SysMod {

namespace {

constexpr std::uint8_t kIdentifyDevice = 0xEC;
constexpr std::uint8_t kReadLogExt = 0x2F;
constexpr std::uint8_t kSanitizeDevice = 0xB4;

constexpr std::uint16_t kSanitizeStatusExt = 0x0000;
constexpr std::uint16_t kCryptoScrambleExt = 0x0011;
constexpr std::uint16_t kBlockEraseExt = 0x0012;
constexpr std::uint16_t kOverwriteExt = 0x0014;
constexpr std::uint16_t kFailureModeBit = 0x10;
constexpr std::uint16_t kClearSanitizeFailed = 0x0001;

// The signatures the sanitize actions require in the LBA field.
constexpr std::uint64_t kBlockEraseSignature = 0x426B4572;      // "BkEr"
constexpr std::uint64_t kCryptoScrambleSignature = 0x43727970;  // "Cryp"
constexpr std::uint64_t kOverwriteSignature = 0x4F5700000000;   // "OW", pattern 0

} // namespace

ATAIdentify::ATAIdentify() : buffer_(Common::copy_ptr<std::uint8_t>::MakeBytes(kLength)) {
    SetRegisters(kIdentifyDevice, 0, 0, 0, Command::kDirectionIn);
    GetRequest()->data = buffer_.get();
    GetRequest()->dataLength = kLength;
    SetBypassCache(true);
}

void ATAIdentify::PostProcess() {
    // Serial number, firmware revision, model number and world wide name are
    // stored with the two bytes of each word swapped.
    static constexpr std::pair<int, int> kTextWords[] = {{10, 19}, {23, 26}, {27, 46}, {108, 111}};
    std::uint8_t* data = buffer_.get();
    for (const auto& [first, last] : kTextWords)
        for (int word = first; word <= last; ++word)
            std::swap(data[2 * word], data[2 * word + 1]);
}

ATAReadLogExt::ATAReadLogExt(std::uint8_t logAddress, std::uint8_t pageNumber,
                             std::uint8_t pageCount, void* buffer, const std::uint16_t& byteLength)
    : logAddress_(logAddress), pageNumber_(pageNumber), pageCount_(pageCount), buffer_(buffer),
      byteLength_(byteLength) {
    SetRegisters(kReadLogExt, 0, pageCount, static_cast<std::uint64_t>(pageNumber) << 8 | logAddress,
                 Command::kDirectionIn);
    GetRequest()->data = buffer;
    GetRequest()->dataLength = byteLength;
    SetBypassCache(true);
}

ATASanitizeBlockErase::ATASanitizeBlockErase(bool failureMode) {
    SetRegisters(kSanitizeDevice, kBlockEraseExt, failureMode ? kFailureModeBit : 0,
                 kBlockEraseSignature, Command::kDirectionNone);
    SetBypassCache(true);
}

ATASanitizeCryptoScramble::ATASanitizeCryptoScramble(bool failureMode) {
    SetRegisters(kSanitizeDevice, kCryptoScrambleExt, failureMode ? kFailureModeBit : 0,
                 kCryptoScrambleSignature, Command::kDirectionNone);
    SetBypassCache(true);
}

ATASanitizeOverwrite::ATASanitizeOverwrite(bool failureMode) {
    const std::uint16_t onePass = 0x01;
    SetRegisters(kSanitizeDevice, kOverwriteExt, failureMode ? (kFailureModeBit | onePass) : onePass,
                 kOverwriteSignature, Command::kDirectionNone);
    SetBypassCache(true);
}

ATAGetSanitizeStatus::ATAGetSanitizeStatus() {
    SetRegisters(kSanitizeDevice, kSanitizeStatusExt, 0, 0, Command::kDirectionNone);
    SetNoCacheStore(true);
    SetBypassCache(true);
}

ATAClearFailedSanitize::ATAClearFailedSanitize() {
    SetRegisters(kSanitizeDevice, kSanitizeStatusExt, kClearSanitizeFailed, 0,
                 Command::kDirectionNone);
    SetNoCacheStore(true);
    SetBypassCache(true);
}

} // namespace Interface::SysMod
