#pragma once
// LOG SENSE requests: the supported-pages lists and the wear-level pages.
#include <cstdint>

#include "devicemodel/sysmod/ScsiCommand.h"

namespace Interface::SysMod {

// A bitmap of 256 page codes: code c is bit (c mod 8) of byte (c div 8).
using LogPageBitmap = std::uint8_t[32];

// The supported-pages list (log page 0): sets the bits of the pages the
// device lists. Bits are never cleared, so the caller passes a zeroed bitmap.
class SupportedLogPagesCommand : public ScsiCommand {
public:
    bool Execute(SCSIDevice& transport) override;

protected:
    static constexpr std::uint32_t kMaxLength = 512;
    SupportedLogPagesCommand(LogPageBitmap& bitmap, std::uint8_t pageControl, std::uint16_t allocation,
                             std::uint32_t length)
        : bitmap_(bitmap), pageControl_(pageControl), allocation_(allocation), length_(length) {}

private:
    LogPageBitmap& bitmap_;
    std::uint8_t pageControl_;
    std::uint16_t allocation_;
    std::uint32_t length_;
};

// Page control 0, allocation 256, 260 bytes moved.
class ReadSupportedLogPages : public SupportedLogPagesCommand {
public:
    static constexpr std::uint32_t kLength = 260;
    explicit ReadSupportedLogPages(LogPageBitmap& bitmap)
        : SupportedLogPagesCommand(bitmap, 0, 256, kLength) {}
};

// Page control 1, allocation 512, as NVMe translation layers answer it.
class ReadNVMESupportedLogPages : public SupportedLogPagesCommand {
public:
    static constexpr std::uint32_t kLength = 512;
    explicit ReadNVMESupportedLogPages(LogPageBitmap& bitmap)
        : SupportedLogPagesCommand(bitmap, 1, 512, kLength) {}
};

// Log page 36h into a 260-byte record, left as the drive sent it: its
// counters are big-endian, like those of the ATA log with the same layout,
// and one decoder reads both.
class ReadWLLPage : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 260;
    explicit ReadWLLPage(std::uint8_t* record) : record_(record) {}
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint8_t* record_;
};

// Page 2Fh from parameter 0, 16 bytes.
class ReadWLLSmartPageParam0 : public ScsiCommand {
public:
    explicit ReadWLLSmartPageParam0(void* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
};

// Page 2Fh from parameter 4, 12 bytes.
class ReadWLLSmartPageParam4 : public ScsiCommand {
public:
    explicit ReadWLLSmartPageParam4(void* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
};

} // namespace Interface::SysMod
