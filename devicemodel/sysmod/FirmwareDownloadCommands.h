#pragma once
// Firmware downloads to drives (WRITE BUFFER, or DOWNLOAD MICROCODE carried
// in an ATA pass-through) and to enclosure processors, whole or in chunks.
// The image stays the caller's. A download that sends nothing, stops part
// way or meets a malformed image fails.
#include <cstdint>

#include "devicemodel/sysmod/ScsiCommand.h"

namespace Interface::SysMod {

// WRITE BUFFER at offset 0. The CDB lives in the object so that the chunk
// loops can rewrite its offset and length between sends.
class SCSIWriteBuffer : public ScsiCommand {
public:
    SCSIWriteBuffer(std::uint8_t mode, const std::uint8_t* image, const std::uint32_t& length,
                    std::uint8_t bufferId);
    bool Execute(SCSIDevice& transport) override;

    // The buffer offset of the last piece sent. A download in pieces stops
    // at the first one that fails, so after a failure the device answered
    // GOOD for every byte before this offset.
    std::uint32_t PieceOffset() const;

protected:
    // Points the CDB and the request at one piece of the image.
    void SetPiece(const std::uint8_t* data, std::uint32_t offset, std::uint32_t length);
    bool SendPiece(SCSIDevice& transport) { return ScsiCommand::Execute(transport); }

    std::uint8_t cdb_[10];
    const std::uint8_t* image_;
    std::uint32_t length_;
};

class FlashPhysicalDriveFirmware : public SCSIWriteBuffer {
public:
    FlashPhysicalDriveFirmware(const std::uint32_t& mode, const std::uint8_t* image,
                               const std::uint32_t& totalLength, const std::uint32_t& chunkSize,
                               std::uint8_t bufferId);
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint32_t mode_;
    std::uint32_t totalLength_;
    std::uint32_t chunkSize_;
};

// Download to an enclosure processor. Chunked downloads hold the
// process-wide enclosure download lock around each chunk; text images of
// S-records are sent in runs of whole records.
class FlashSESFirmware : public SCSIWriteBuffer {
public:
    static constexpr std::uint32_t kTextImage = 0x100;
    static constexpr std::uint32_t kMaxTextRun = 0x2C00;
    static constexpr int kMaxUnitAttentionRetries = 10;
    static constexpr int kMaxQueueFullRetries = 12000;
    static constexpr std::uint32_t kPauseMilliseconds = 50;

    FlashSESFirmware(const std::uint32_t& mode, const std::uint8_t* image,
                     const std::uint32_t& totalLength, const std::uint32_t& chunkSize,
                     const std::uint8_t& bufferId);
    bool Execute(SCSIDevice& transport) override;

    // One download command, retried on unit attention and task set full.
    bool SendWithRetry(SCSIDevice& transport);
    // INFORMATION field of the sense of the last failed command.
    std::uint32_t GetSenseInformation() const { return senseInformation_; }

private:
    bool SendChunked(SCSIDevice& transport);
    bool SendTextImage(SCSIDevice& transport);

    std::uint32_t mode_;
    std::uint32_t totalLength_;
    std::uint32_t chunkSize_;
    std::uint32_t senseInformation_ = 0;
};

// ATA PASS-THROUGH(16) carrying DOWNLOAD MICROCODE, lengths in 512-byte
// blocks.
class SCSIATADownloadMicrocode : public ScsiCommand {
public:
    SCSIATADownloadMicrocode(const std::uint8_t& subcommand, const std::uint8_t* image,
                             const std::uint32_t& length);
    bool Execute(SCSIDevice& transport) override;

protected:
    void SetPiece(const std::uint8_t* data, std::uint32_t offset, std::uint32_t length);
    bool SendPiece(SCSIDevice& transport) { return ScsiCommand::Execute(transport); }

    std::uint8_t cdb_[16];
    const std::uint8_t* image_;
    std::uint32_t length_;
};

class FlashATAPhysicalDriveFirmware : public SCSIATADownloadMicrocode {
public:
    FlashATAPhysicalDriveFirmware(const std::uint32_t& mode, const std::uint8_t* image,
                                  const std::uint32_t& totalLength, const std::uint32_t& chunkSize);
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint32_t mode_;
    std::uint32_t totalLength_;
    std::uint32_t chunkSize_;
};

} // namespace Interface::SysMod
