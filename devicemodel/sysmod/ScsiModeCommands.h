#pragma once
// MODE SENSE and MODE SELECT.
#include <cstdint>
#include <string>

#include "common/Map.h"
#include "devicemodel/sysmod/ScsiCommand.h"

namespace Interface::SysMod {

// Every mode page with its current values, split into the header (with the
// block descriptors) and one raw text per page code.
class ModeSense10 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 0xFC00;
    using PageMap = Common::map<unsigned char, std::string>;

    ModeSense10() = default;
    // False also for an answer without a header or without a page after it.
    bool Execute(SCSIDevice& transport) override;

    std::string GetHeader() const { return header_; }
    PageMap::const_iterator PagesBegin() const { return pages_.Begin(); }
    PageMap::const_iterator PagesEnd() const { return pages_.End(); }

private:
    std::string header_;
    PageMap pages_;
};

// One page (or all of them) without block descriptors into a caller's buffer.
class SCSIModeSense : public ScsiCommand {
public:
    SCSIModeSense(void* buffer, const std::uint32_t& allocationLength,
                  std::uint8_t pageControlAndCode, std::uint8_t subpage)
        : buffer_(buffer), allocationLength_(allocationLength),
          pageControlAndCode_(pageControlAndCode), subpage_(subpage) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
    std::uint32_t allocationLength_;
    std::uint8_t pageControlAndCode_;
    std::uint8_t subpage_;
};

class ModeSelect6 : public ScsiCommand {
public:
    ModeSelect6(void* buffer, const std::uint8_t& length) : buffer_(buffer), length_(length) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
    std::uint8_t length_;
};

} // namespace Interface::SysMod
