#include "devicemodel/sysmod/FirmwareDownloadCommands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/Clock.h"
#include "common/LibraryMutexes.h"
#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint32_t kBlockSize = 512;

// Sends total bytes as full chunks and one last short piece. `send` gets the
// offset and length of each piece; `afterFullChunk` runs after each full one.
template <class Send, class AfterFullChunk>
bool SendInChunks(std::uint32_t total, std::uint32_t chunk, Send send, AfterFullChunk afterFullChunk) {
    std::uint32_t offset = 0;
    std::uint32_t remaining = total;
    while (remaining >= chunk) {
        if (!send(offset, chunk))
            return false;
        afterFullChunk();
        offset += chunk;
        remaining -= chunk;
    }
    return remaining == 0 || send(offset, remaining);
}

// A chunked download needs something to send and a chunk size that makes
// progress.
bool CanChunk(const std::uint8_t* image, std::uint32_t total, std::uint32_t chunk) {
    return image != nullptr && total != 0 && chunk != 0;
}

// A whole-image download needs an image, except activation (mode 0Fh),
// which carries no data.
bool CanSendWhole(std::uint32_t mode, const std::uint8_t* image, std::uint32_t length) {
    if (image == nullptr)
        return length == 0 && mode == 0x0F;
    return length != 0 || mode == 0x0F;
}

enum class DownloadOutcome { Sent, Failed, Refused };

// A drive download by mode: the whole image in one piece, or in chunks;
// any other mode, or an image that cannot be sent, is refused unsent.
// `piece` sends (offset, length) of the image.
template <class Piece>
DownloadOutcome SendDriveImage(std::uint32_t mode, std::initializer_list<std::uint32_t> wholeModes,
                               std::initializer_list<std::uint32_t> chunkModes,
                               const std::uint8_t* image, std::uint32_t total, std::uint32_t chunk,
                               Piece piece) {
    auto in = [mode](std::initializer_list<std::uint32_t> modes) {
        return std::find(modes.begin(), modes.end(), mode) != modes.end();
    };
    bool sent = false;
    if (in(wholeModes) && CanSendWhole(mode, image, total))
        sent = piece(0u, total);
    else if (in(chunkModes) && CanChunk(image, total, chunk))
        sent = SendInChunks(total, chunk, piece, [] {});
    else
        return DownloadOutcome::Refused;
    return sent ? DownloadOutcome::Sent : DownloadOutcome::Failed;
}

bool IsLineEnd(std::uint8_t byte) {
    return byte == '\r' || byte == '\n';
}

// The count, address, data and checksum bytes of an S-record add up to FFh.
bool TextRecordChecksumHolds(const std::uint8_t* record, std::uint32_t length) {
    if (length < 6)
        return false;
    unsigned sum = 0;
    for (std::uint32_t i = 2; i + 1 < length; i += 2) {
        if (!std::isxdigit(record[i]) || !std::isxdigit(record[i + 1]))
            return false;
        sum += Common::HexTextToByte(std::string(reinterpret_cast<const char*>(record + i), 2));
    }
    return (sum & 0xFF) == 0xFF;
}

} // namespace

SCSIWriteBuffer::SCSIWriteBuffer(std::uint8_t mode, const std::uint8_t* image,
                                 const std::uint32_t& length, std::uint8_t bufferId)
    : cdb_{0x3B, mode, bufferId}, image_(image), length_(length) {
    SetPiece(image, 0, length);
}

void SCSIWriteBuffer::SetPiece(const std::uint8_t* data, std::uint32_t offset, std::uint32_t length) {
    StoreBigEndian(cdb_ + 3, 3, offset);
    StoreBigEndian(cdb_ + 6, 3, length);
    Command::SCSIRequest& request = Request();
    request.cdb = cdb_;
    request.cdbLength = sizeof cdb_;
    request.direction =
        data == nullptr && length == 0 ? Command::kDirectionNone : Command::kDirectionOut;
    request.data = const_cast<std::uint8_t*>(data);
    request.dataLength = length;
}

std::uint32_t SCSIWriteBuffer::PieceOffset() const {
    return static_cast<std::uint32_t>(LoadBigEndian(cdb_ + 3, 3));
}

bool SCSIWriteBuffer::Execute(SCSIDevice& transport) {
    SetPiece(image_, 0, length_);
    return SendPiece(transport);
}

FlashPhysicalDriveFirmware::FlashPhysicalDriveFirmware(const std::uint32_t& mode,
                                                       const std::uint8_t* image,
                                                       const std::uint32_t& totalLength,
                                                       const std::uint32_t& chunkSize,
                                                       std::uint8_t bufferId)
    : SCSIWriteBuffer(static_cast<std::uint8_t>(mode), image, totalLength, bufferId), mode_(mode),
      totalLength_(totalLength), chunkSize_(chunkSize) {}

bool FlashPhysicalDriveFirmware::Execute(SCSIDevice& transport) {
    const DownloadOutcome outcome = SendDriveImage(
        mode_, {4, 5, 15}, {1, 6, 7, 14}, image_, totalLength_, chunkSize_,
        [&](std::uint32_t offset, std::uint32_t length) {
            SetPiece(image_ == nullptr ? nullptr : image_ + offset, offset, length);
            return SendPiece(transport);
        });
    return outcome == DownloadOutcome::Refused ? RejectAnswer() : outcome == DownloadOutcome::Sent;
}

FlashSESFirmware::FlashSESFirmware(const std::uint32_t& mode, const std::uint8_t* image,
                                   const std::uint32_t& totalLength, const std::uint32_t& chunkSize,
                                   const std::uint8_t& bufferId)
    : SCSIWriteBuffer(static_cast<std::uint8_t>(mode), image, totalLength, 0), mode_(mode),
      totalLength_(totalLength), chunkSize_(chunkSize) {
    cdb_[2] = bufferId;
}

bool FlashSESFirmware::SendWithRetry(SCSIDevice& transport) {
    Command::SCSIRequest& request = Request();
    int unitAttentions = 0;
    int queueFull = 0;
    for (;;) {
        // Each attempt reports afresh; stale sense must not call for a retry.
        ResetForCarry(request);
        if (request.sense != nullptr)
            std::memset(request.sense, 0, Command::kSenseBufferSize);
        if (transport.Send(*this) && request.scsiStatus == 0)
            return true;
        const std::uint32_t valid =
            request.sense == nullptr ? 0 : std::min(request.senseLength, Command::kSenseBufferSize);
        const std::uint8_t senseKey = valid > 2 ? (request.sense[2] & 0x0F) : 0;
        if (request.lowLevelStatus == 0 && senseKey == 6) {
            ++unitAttentions;
            Common::Log("Unit Attention %d Retrying Command\n", unitAttentions);
        } else if (request.lowLevelStatus == 0 && request.scsiStatus == 0x28) {
            ++queueFull;
            Common::Log("Queue Full %d Retrying Command\n", queueFull);
            Common::GetClock().Sleep(kPauseMilliseconds);
        } else {
            break;
        }
        if (unitAttentions > kMaxUnitAttentionRetries || queueFull > kMaxQueueFullRetries)
            break;
    }
    // INFORMATION field, bytes 3 to 6 of fixed-format sense.
    const std::uint32_t returned =
        request.sense == nullptr ? 0 : std::min(request.senseLength, Command::kSenseBufferSize);
    senseInformation_ = returned >= 7 ? static_cast<std::uint32_t>(LoadBigEndian(request.sense + 3, 4)) : 0;
    return false;
}

bool FlashSESFirmware::Execute(SCSIDevice& transport) {
    switch (mode_) {
    case 5:
    case 15:
        if (!CanSendWhole(mode_, image_, totalLength_))
            return RejectAnswer();
        SetPiece(image_, 0, totalLength_);
        return SendWithRetry(transport);
    case 1:
    case 7:
    case 14:
        if (!CanChunk(image_, totalLength_, chunkSize_))
            return RejectAnswer();
        return SendChunked(transport);
    case kTextImage | 0x07:
    case kTextImage | 0x0E:
        if (image_ == nullptr || totalLength_ == 0)
            return RejectAnswer();
        return SendTextImage(transport);
    default:
        return RejectAnswer();
    }
}

bool FlashSESFirmware::SendChunked(SCSIDevice& transport) {
    return SendInChunks(
        totalLength_, chunkSize_,
        [&](std::uint32_t offset, std::uint32_t length) {
            Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(
                SESDownloadMutex);
            SetPiece(image_ + offset, offset, length);
            return SendWithRetry(transport);
        },
        [] { Common::GetClock().Sleep(kPauseMilliseconds); });
}

bool FlashSESFirmware::SendTextImage(SCSIDevice& transport) {
    const std::uint8_t* image = image_;
    const std::uint32_t end = totalLength_;
    std::uint32_t position = 0;
    auto skipLineEnd = [&] {
        if (position < end && IsLineEnd(image[position])) {
            ++position;
            if (position < end && IsLineEnd(image[position]))
                ++position;
        }
    };
    skipLineEnd();
    if (position >= end)
        return RejectAnswer();
    // A damaged image is refused whole before its first run is sent: a SEP
    // left with part of an image may not start again.
    const std::uint32_t first = position;
    while (position < end) {
        if (image[position] != 'S' || end - position < 4 || !std::isxdigit(image[position + 2]) ||
            !std::isxdigit(image[position + 3]))
            return RejectAnswer();
        const std::string count(reinterpret_cast<const char*>(image + position + 2), 2);
        const std::uint32_t recordLength = 2u * Common::HexTextToByte(count) + 4u;
        if (recordLength > end - position || !TextRecordChecksumHolds(image + position, recordLength))
            return RejectAnswer();
        position += recordLength;
        skipLineEnd();
    }
    position = first;
    while (position < end) {
        const std::uint32_t runStart = position;
        while (position < end && position - runStart < kMaxTextRun) {
            // Each record: 'S', its type, a two-digit byte count, then that
            // many bytes as hexadecimal pairs. Anything else, or a record
            // that runs past the image, makes the image unusable.
            if (image[position] != 'S' || end - position < 4 ||
                !std::isxdigit(image[position + 2]) || !std::isxdigit(image[position + 3]))
                return RejectAnswer();
            const std::string count(reinterpret_cast<const char*>(image + position + 2), 2);
            const std::uint32_t recordLength = 2u * Common::HexTextToByte(count) + 4u;
            if (recordLength > end - position)
                return RejectAnswer();
            position += recordLength;
            skipLineEnd();
        }
        SetPiece(image + runStart, runStart, position - runStart);
        if (!SendWithRetry(transport))
            return false;
    }
    return true;
}

SCSIATADownloadMicrocode::SCSIATADownloadMicrocode(const std::uint8_t& subcommand,
                                                   const std::uint8_t* image,
                                                   const std::uint32_t& length)
    // Protocol 5 (PIO data-out), to the device, length in blocks in COUNT.
    : cdb_{0x85, 0x0A, 0x06, 0x00, subcommand, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x92, 0},
      image_(image), length_(length) {
    SetPiece(image, 0, length);
}

void SCSIATADownloadMicrocode::SetPiece(const std::uint8_t* data, std::uint32_t offset,
                                        std::uint32_t length) {
    const std::uint32_t blocks = length / kBlockSize;
    const std::uint32_t blockOffset = offset / kBlockSize;
    cdb_[6] = static_cast<std::uint8_t>(blocks);        // COUNT (7:0)
    cdb_[8] = static_cast<std::uint8_t>(blocks >> 8);   // LBA (7:0)
    cdb_[10] = static_cast<std::uint8_t>(blockOffset);      // LBA (15:8)
    cdb_[12] = static_cast<std::uint8_t>(blockOffset >> 8); // LBA (23:16)
    Command::SCSIRequest& request = Request();
    request.cdb = cdb_;
    request.cdbLength = sizeof cdb_;
    request.direction = Command::kDirectionOut;
    request.data = const_cast<std::uint8_t*>(data);
    request.dataLength = length;
}

bool SCSIATADownloadMicrocode::Execute(SCSIDevice& transport) {
    SetPiece(image_, 0, length_);
    return SendPiece(transport);
}

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(const std::uint32_t& mode,
                                                             const std::uint8_t* image,
                                                             const std::uint32_t& totalLength,
                                                             const std::uint32_t& chunkSize)
    : SCSIATADownloadMicrocode(static_cast<std::uint8_t>(mode), image, totalLength), mode_(mode),
      totalLength_(totalLength), chunkSize_(chunkSize) {}

bool FlashATAPhysicalDriveFirmware::Execute(SCSIDevice& transport) {
    const DownloadOutcome outcome = SendDriveImage(
        mode_, {7, 15}, {3, 14}, image_, totalLength_, chunkSize_,
        [&](std::uint32_t offset, std::uint32_t length) {
            SetPiece(image_ == nullptr ? nullptr : image_ + offset, offset, length);
            return SendPiece(transport);
        });
    return outcome == DownloadOutcome::Refused ? RejectAnswer() : outcome == DownloadOutcome::Sent;
}

} // namespace Interface::SysMod
