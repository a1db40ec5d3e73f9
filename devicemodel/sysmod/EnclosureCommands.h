#pragma once
// Enclosure-processor and expander reads and settings: the configuration,
// element-descriptor and download-status diagnostic pages, the subcomponent
// firmware versions, vendor buffers and the processor's mode and zoning.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/ScsiCommand.h"

namespace Interface::SysMod {

// Length of the configuration and element-descriptor pages read.
inline constexpr std::uint32_t kEnclosurePageLength = 1032;

// Configuration diagnostic page (page 1).
class ReadEnclosureConfigurationDiagnosticPage : public ScsiCommand {
public:
    explicit ReadEnclosureConfigurationDiagnosticPage(std::uint8_t* page) : page_(page) {}
    // Afterwards the page length (bytes 2-3) and generation code (4-7) are
    // in host order.
    bool Execute(SCSIDevice& transport) override;
    // Product revision level of the primary enclosure descriptor.
    std::string GetProductRevisionLevel() const;

private:
    std::uint8_t* page_;
};

// Element-descriptor page (page 7), read into versions per type position.
class ReadEnclosureSubcomponentVersions2 : public ScsiCommand {
public:
    static constexpr std::size_t kPositions = 22;

    explicit ReadEnclosureSubcomponentVersions2(std::uint8_t* page) : page_(page) {}
    bool Execute(SCSIDevice& transport) override;
    // Fills the version texts from this page and the configuration page.
    bool ParseVersions(const std::uint8_t* configurationPage);
    const std::string& GetVersions(std::size_t position) const { return texts_[position]; }

private:
    void AddVersion(std::size_t position, const std::uint8_t* text, std::uint32_t length);

    std::uint8_t* page_;
    std::string texts_[kPositions];
    unsigned counters_[kPositions] = {};
};

// Download microcode status page (page 0Eh): what the processor says of the
// firmware download it last received, for its own (primary) subenclosure.
class ReadDownloadMicrocodeStatus : public ScsiCommand {
public:
    // Status codes the flash looks at; 80h and above: the image was
    // discarded.
    static constexpr std::uint8_t kAwaitingData = 0x01;
    static constexpr std::uint8_t kFirstError = 0x80;

    // False, and the command failed, when the answer holds no descriptor of
    // the primary subenclosure.
    bool Execute(SCSIDevice& transport) override;
    std::uint8_t GetStatus() const { return status_; }
    // Where the processor expects the next piece of an unfinished download.
    std::uint32_t GetExpectedOffset() const { return expectedOffset_; }

private:
    std::uint8_t page_[64] = {};
    std::uint8_t status_ = 0;
    std::uint32_t expectedOffset_ = 0;
};

// Vendor buffer D0h: the versions of component types 0 to 6.
class ReadEnclosureSubcomponentVersions : public ScsiCommand {
public:
    static constexpr std::size_t kTypes = 7;
    static constexpr std::uint32_t kLength = 164;

    explicit ReadEnclosureSubcomponentVersions(std::uint8_t* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;
    bool ParseVersions();
    const std::string& GetVersions(std::size_t type) const { return texts_[type]; }

private:
    std::uint8_t* buffer_;
    std::string texts_[kTypes];
    unsigned counters_[kTypes] = {};
};

// 24-byte record whose 32-bit revision (bytes 20-23) is turned to host order.
class ReadExpanderAsicRevision : public ScsiCommand {
public:
    explicit ReadExpanderAsicRevision(std::uint8_t* record) : record_(record) {}
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint8_t* record_;
};

class ReadSEPSubComponentNVRAM : public ScsiCommand {
public:
    ReadSEPSubComponentNVRAM(std::uint8_t bufferId, void* buffer, std::uint32_t length)
        : bufferId_(bufferId), buffer_(buffer), length_(length) {}
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint8_t bufferId_;
    void* buffer_;
    std::uint32_t length_;
};

class ReadSEPConfigurationMode : public ScsiCommand {
public:
    explicit ReadSEPConfigurationMode(void* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
};

class ReadSEPZoning : public ScsiCommand {
public:
    explicit ReadSEPZoning(void* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
};

class WriteSEPConfigurationMode : public ScsiCommand {
public:
    explicit WriteSEPConfigurationMode(const std::uint8_t& mode) : mode_(mode) {}
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint8_t mode_;
};

class WriteSEPZoning : public ScsiCommand {
public:
    explicit WriteSEPZoning(const bool& enable) : enable_(enable ? 2 : 0) {}
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint8_t enable_;
};

} // namespace Interface::SysMod
