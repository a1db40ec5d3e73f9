#pragma once
// The ATA commands the device model sends: identify, log reads and the
// sanitize family.
#include <cstdint>

#include "common/CopyPtr.h"
#include "devicemodel/sysmod/ATACommand.h"

namespace Interface::SysMod {

// IDENTIFY DEVICE into a 512-byte buffer of its own; the text fields come
// back in reading order.
class ATAIdentify : public ATACommand {
public:
    static constexpr std::uint32_t kLength = 512;
    ATAIdentify();
    // The request points into the object's own buffer.
    ATAIdentify(const ATAIdentify&) = delete;
    ATAIdentify& operator=(const ATAIdentify&) = delete;
    void PostProcess() override;
    const std::uint8_t* Data() const { return buffer_.get(); }

private:
    Common::copy_ptr<std::uint8_t> buffer_;
};

// READ LOG EXT into a caller's buffer.
class ATAReadLogExt : public ATACommand {
public:
    ATAReadLogExt(std::uint8_t logAddress, std::uint8_t pageNumber, std::uint8_t pageCount,
                  void* buffer, const std::uint16_t& byteLength);

private:
    std::uint8_t logAddress_;
    std::uint8_t pageNumber_;
    std::uint8_t pageCount_;
    void* buffer_;
    std::uint16_t byteLength_;
};

// SANITIZE DEVICE actions. They return at once; progress comes from
// ATAGetSanitizeStatus. The failure-mode bit lets a failed sanitize be
// cleared by ATAClearFailedSanitize.
class ATASanitizeBlockErase : public ATACommand {
public:
    explicit ATASanitizeBlockErase(bool failureMode);
};

class ATASanitizeCryptoScramble : public ATACommand {
public:
    explicit ATASanitizeCryptoScramble(bool failureMode);
};

// One pass of a zero pattern.
class ATASanitizeOverwrite : public ATACommand {
public:
    explicit ATASanitizeOverwrite(bool failureMode);
};

class ATAGetSanitizeStatus : public ATACommand {
public:
    ATAGetSanitizeStatus();
};

class ATAClearFailedSanitize : public ATACommand {
public:
    ATAClearFailedSanitize();
};

} // namespace Interface::SysMod
