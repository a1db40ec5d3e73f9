#include "devicemodel/operations/flash/Quarl.h"

#include "common/Time.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Operations {

namespace {

// Package offsets of the fields the builder writes.
namespace At {
constexpr std::size_t kSignature = 0;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kHeaderCrc = 8;
constexpr std::size_t kStatusOffset = 12;
constexpr std::size_t kStatusSize = 16;
constexpr std::size_t kStatusCrc = 20;
constexpr std::size_t kRequestOffset = 24;
constexpr std::size_t kRequestSize = 28;
constexpr std::size_t kRequestCrc = 32;
constexpr std::size_t kDataOffset = 36;
constexpr std::size_t kDataSize = 40;
constexpr std::size_t kDataCrc = 44;
// Status block.
constexpr std::size_t kStatusFixedSize = 48;
constexpr std::size_t kStatus = 56;
constexpr std::size_t kRequestDate = 60;
constexpr std::size_t kRequestTime = 64;
constexpr std::size_t kOldRomVersion = 76;
// Request block.
constexpr std::size_t kRequestFixedSize = 92;
constexpr std::size_t kFlags = 96;
constexpr std::size_t kComponentName = 100;
constexpr std::size_t kComponentVersion = 132;
constexpr std::size_t kComponentRomVersion = 136;
constexpr std::size_t kMinimumEngineVersion = 140;
constexpr std::size_t kVendorId = 144;
constexpr std::size_t kProductId = 152;
constexpr std::size_t kFirmwareRevision = 168;
constexpr std::size_t kSerialNumber = 172;
constexpr std::size_t kInstructionOff = 192;
constexpr std::size_t kInstructionCount = 196;
constexpr std::size_t kInstructionSize = 200;
} // namespace At

// Offsets within the request block and within a record.
constexpr std::size_t kRequestTableOffset = 0;
constexpr std::size_t kRequestCountOffset = 104;
constexpr std::size_t kRequestRecordSizeOffset = 108;

constexpr std::uint8_t kScsiTag = 'S';
constexpr std::uint8_t kCtrlTag = 'C';
constexpr std::uint8_t kScsiTimeout = 60;
constexpr std::uint32_t kWriteBufferFlags = 4;
constexpr std::uint32_t kForcedActivationFlags = 0x64;
constexpr std::uint16_t kRepeatCount = 120;
constexpr std::uint16_t kRepeatDelay = 500;
constexpr std::uint8_t kActivate = 0x0F;
constexpr std::uint8_t kSleep = 1;
constexpr std::uint8_t kBusDeviceReset = 2;

// The device-model library whose version the component name carries.
constexpr int kLibraryVersion[4] = {8, 4, 13, 0};

void Store(std::uint8_t* at, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Load32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void StoreBig24(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 16);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value);
}

// The text cut to the field and padded with `pad`.
void PutText(std::uint8_t* at, std::size_t width, const std::string& text, std::uint8_t pad = ' ')
{
    std::memset(at, pad, width);
    std::memcpy(at, text.data(), std::min(width, text.size()));
}

std::uint32_t Crc(const std::uint8_t* bytes, std::size_t length)
{
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(length)));
}

} // namespace

void Quarl::InstructionInterface::Reset()
{
    bTimeout = 0;
    wFlags = 0;
    dwDataOffset = 0;
    dwDataLength = 0;
    wRepeatCount = 0;
    wRepeatDelay = 0;
}

void Quarl::InstructionInterface::SerializeCommon()
{
    record_.fill(0);
    record_[0] = bTag;
    record_[1] = bTimeout;
    Store(&record_[2], wFlags, 2);
    Store(&record_[8], dwDataOffset, 4);
    Store(&record_[12], dwDataLength, 4);
    Store(&record_[16], wRepeatCount, 2);
    Store(&record_[18], wRepeatDelay, 2);
}

Quarl::ScsiInstruction::ScsiInstruction()
{
    bTag = kScsiTag;
    bTimeout = kScsiTimeout;
}

const std::uint8_t* Quarl::ScsiInstruction::Serialize()
{
    if (RecordSize() == 0)
        return nullptr;
    SerializeCommon();
    Store(&record_[4], dwSCSIParameterFlags, 4);
    record_[20] = bKey;
    record_[21] = bASC;
    record_[22] = bASCQ;
    record_[23] = bCDBLength;
    std::copy(bCDB.begin(), bCDB.end(), record_.begin() + 24);
    return record_.data();
}

void Quarl::ScsiInstruction::Reset()
{
    InstructionInterface::Reset();
    ClearFields();
    record_.fill(0);
}

void Quarl::ScsiInstruction::ClearFields()
{
    bCDB.fill(0);
    bCDBLength = 0;
    bKey = 0;
    bASC = 0;
    bASCQ = 0;
    dwSCSIParameterFlags = 0;
}

Quarl::CtrlInstruction::CtrlInstruction()
{
    bTag = kCtrlTag;
}

const std::uint8_t* Quarl::CtrlInstruction::Serialize()
{
    if (RecordSize() == 0)
        return nullptr;
    SerializeCommon();
    record_[23] = bCommandLength;
    record_[24] = bCommand;
    std::copy(bParameters.begin(), bParameters.end(), record_.begin() + 25);
    return record_.data();
}

void Quarl::CtrlInstruction::Reset()
{
    InstructionInterface::Reset();
    ClearFields();
    record_.fill(0);
}

void Quarl::CtrlInstruction::SetOpcode(std::uint8_t opcode)
{
    if (bCommand == 0)
        ++bCommandLength;
    else if (bCommand != opcode)
        ClearParameters();
    bCommand = opcode;
}

void Quarl::CtrlInstruction::ClearFields()
{
    bCommandLength = 0;
    bCommand = 0;
    bParameters.fill(0);
    parameterCount = 0;
}

void Quarl::CtrlInstruction::ClearParameters()
{
    bParameters.fill(0);
    bCommandLength = static_cast<std::uint8_t>(bCommandLength - parameterCount);
    parameterCount = 0;
}

void Quarl::CtrlInstruction::AddParameter(std::uint8_t value)
{
    if (parameterCount == kMaxParameters)
        return;
    bParameters[parameterCount++] = value;
    ++bCommandLength;
}

Quarl::WriteBufferInstruction::WriteBufferInstruction(std::uint8_t mode, std::uint32_t bufferOffset,
                                                      std::uint32_t length, std::uint32_t dataOffset,
                                                      std::uint32_t parameterFlags)
{
    dwSCSIParameterFlags = parameterFlags;
    dwDataOffset = dataOffset;
    dwDataLength = length;
    bCDBLength = 10;
    bCDB[0] = 0x3B;
    bCDB[1] = mode;
    StoreBig24(&bCDB[3], bufferOffset);
    StoreBig24(&bCDB[6], length);
}

Quarl::StartStopUnitInstruction::StartStopUnitInstruction()
{
    wFlags = 1;
    wRepeatCount = kRepeatCount;
    wRepeatDelay = kRepeatDelay;
    bCDBLength = 6;
    bCDB[0] = 0x1B;
    bCDB[4] = 0x01;  // START
}

Quarl::TestUnitReadyInstruction::TestUnitReadyInstruction()
{
    wFlags = 1;
    wRepeatCount = kRepeatCount;
    wRepeatDelay = kRepeatDelay;
    bCDBLength = 6;
}

Quarl::RequestSenseInstruction::RequestSenseInstruction()
{
    wFlags = 1;
    bCDBLength = 6;
    bCDB[0] = 0x03;
}

Quarl::CtrlSleepInstruction::CtrlSleepInstruction(std::uint16_t delay)
{
    SetOpcode(kSleep);
    AddParameter(static_cast<std::uint8_t>(delay));
    AddParameter(static_cast<std::uint8_t>(delay >> 8));
}

Quarl::CtrlBusDeviceResetInstruction::CtrlBusDeviceResetInstruction()
{
    SetOpcode(kBusDeviceReset);
}

Quarl::~Quarl()
{
    Clear();
}

void Quarl::Clear()
{
    buffer_.clear();
    instructions_.clear();
    dataOffset_ = 0;
    baseDataOffset_ = 0;
    device_ = Core::DevicePtr();
}

void Quarl::AddInstruction(std::unique_ptr<InstructionInterface> instruction)
{
    instructions_.push_back(std::move(instruction));
}

void Quarl::Put32(std::size_t offset, std::uint32_t value)
{
    Store(buffer_.data() + offset, value, 4);
}

std::uint32_t Quarl::Get32(std::size_t offset) const
{
    return Load32(buffer_.data() + offset);
}

void Quarl::Build(const Core::DevicePtr& device, const std::uint8_t* image, std::uint32_t imageSize,
                  std::uint32_t mode, std::uint8_t force, std::uint32_t transferSize)
{
    Clear();
    buffer_.assign(kFixedSize, 0);
    device_ = device;
    WriteHeader();
    WriteStatus();
    WriteRequest(force);
    if (image == nullptr)
        imageSize = 0;
    AddInstructions(image, imageSize, mode, force, transferSize);
    Put32(At::kDataSize, dataOffset_);
    ResizeBuffer();
    SerializeInstructions();
    if (imageSize != 0) {
        const std::uint32_t dataOffset = kRequestOffset + Get32(At::kRequestSize);
        Put32(At::kDataOffset, dataOffset);
        std::memcpy(buffer_.data() + dataOffset + baseDataOffset_, image, imageSize);
    }
    SetCrcFields();
}

void Quarl::WriteHeader()
{
    Put32(At::kSignature, kSignature);
    Put32(At::kHeaderSize, kHeaderSize);
    Put32(At::kStatusOffset, kStatusOffset);
    Put32(At::kStatusSize, kStatusSize);
    Put32(At::kRequestOffset, kRequestOffset);
    Put32(At::kRequestSize, kRequestSize);
}

void Quarl::WriteStatus()
{
    Put32(At::kStatusFixedSize, kStatusSize);
    StampDateTime();
    Put32(At::kStatus, 1);
    PutText(buffer_.data() + At::kOldRomVersion, 4, FirmwareRevision(), 0);
}

void Quarl::StampDateTime()
{
    const Common::time now;
    const std::tm& local = now.GetLocalTime();
    Put32(At::kRequestDate, static_cast<std::uint32_t>((local.tm_year + 1900) << 16 | (local.tm_mon + 1) << 8 |
                                                       local.tm_mday));
    Put32(At::kRequestTime, static_cast<std::uint32_t>(local.tm_hour << 16 | local.tm_min << 8 | local.tm_sec));
}

void Quarl::WriteRequest(std::uint8_t force)
{
    std::uint8_t* const b = buffer_.data();
    Put32(At::kRequestFixedSize, kRequestSize);
    Put32(At::kFlags, CompareRevisions(force));
    PutText(b + At::kComponentName, 32, ToolVersion());
    PutText(b + At::kComponentVersion, 4, ImageRevision());
    PutText(b + At::kComponentRomVersion, 4, ImageRevision());
    PutText(b + At::kMinimumEngineVersion, 4, InterfaceCode());
    const std::string model = DriveModel();
    PutText(b + At::kVendorId, 8, model.substr(0, 8));
    if (model.size() > 8)
        PutText(b + At::kProductId, 16, model.substr(8));
    PutText(b + At::kFirmwareRevision, 4, FirmwareRevision());
    std::string serial = SerialNumber();
    if (serial.size() < 16)
        serial.insert(0, 16 - serial.size(), ' ');
    PutText(b + At::kSerialNumber, 20, serial, 0);
    Put32(At::kInstructionOff, kRequestSize);
    Put32(At::kInstructionSize, kRecordSize);
}

std::uint32_t Quarl::CompareRevisions(std::uint8_t force)
{
    const std::string drive = FirmwareRevision();
    const std::string image = ImageRevision();
    std::uint32_t flags = 0;
    if (drive == image) {
        flags |= kSameRevision;
    } else {
        const float a = static_cast<float>(std::atof(drive.c_str()));
        const float b = static_cast<float>(std::atof(image.c_str()));
        if (a > 0 && b > 0) {
            if (a > b)
                flags |= kDriveNewer;
        } else if (image < drive) {
            flags |= kDriveNewer;
        }
    }
    if (force != 0)
        flags |= kForced;
    return flags;
}

void Quarl::AddInstructions(const std::uint8_t*, std::uint32_t imageSize, std::uint32_t mode, std::uint8_t force,
                            std::uint32_t transferSize)
{
    AddInstruction(std::make_unique<RequestSenseInstruction>());
    dataOffset_ = instructions_.back()->dwDataLength;
    baseDataOffset_ = dataOffset_;
    const bool wholeImage = mode == 0x05 || mode == 0x0A || transferSize == 0;
    const std::uint32_t segment = wholeImage ? imageSize : transferSize;
    for (std::uint32_t covered = 0; covered < imageSize;) {
        const std::uint32_t length = std::min(segment, imageSize - covered);
        AddInstruction(std::make_unique<WriteBufferInstruction>(static_cast<std::uint8_t>(mode), covered, length,
                                                                dataOffset_));
        dataOffset_ += length;
        covered += length;
    }
    if (mode == 0x0D || mode == 0x0E)
        AddInstruction(std::make_unique<WriteBufferInstruction>(kActivate, 0, 0, 0,
                                                                force != 0 ? kForcedActivationFlags
                                                                           : kWriteBufferFlags));
}

std::string Quarl::DriveModel()
{
    return {};
}

std::string Quarl::FirmwareRevision()
{
    return {};
}

std::string Quarl::SerialNumber()
{
    return {};
}

std::string Quarl::InterfaceCode()
{
    return {};
}

std::string Quarl::ImageRevision()
{
    return FirmwareRevision();
}

std::string Quarl::ToolVersion()
{
    std::string text = "DAVADOD ";
    for (int i = 0; i < 4; ++i) {
        // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
        if (i != 0)
            text += '.';
        text += std::to_string(kLibraryVersion[i]);
    }
    return text;
}

void Quarl::ResizeBuffer()
{
    std::vector<std::uint8_t> resized(kFixedSize + Get32(At::kDataSize) + instructions_.size() * kRecordSize, 0);
    std::copy(buffer_.begin(), buffer_.begin() + kFixedSize, resized.begin());
    buffer_.swap(resized);
}

void Quarl::SerializeInstructions()
{
    Put32(At::kInstructionCount, 0);
    const std::uint32_t recordSize = Get32(At::kInstructionSize);
    for (std::size_t i = 0; i < instructions_.size(); ++i) {
        InstructionInterface& instruction = *instructions_[i];
        const std::uint8_t* record = instruction.Serialize();
        if (record != nullptr)
            std::memcpy(buffer_.data() + kRequestOffset + Get32(At::kInstructionOff) + i * recordSize, record,
                        instruction.RecordSize());
        Put32(At::kRequestSize, Get32(At::kRequestSize) + recordSize);
        Put32(At::kInstructionCount, Get32(At::kInstructionCount) + 1);
    }
}

void Quarl::SetCrcFields()
{
    const std::uint8_t* const b = buffer_.data();
    Put32(At::kStatusCrc, Crc(b + kStatusOffset, kStatusSize));
    Put32(At::kRequestCrc, Crc(b + kRequestOffset, Get32(At::kRequestSize)));
    const std::uint32_t dataSize = Get32(At::kDataSize);
    const std::uint32_t dataOffset = Get32(At::kDataOffset);
    Put32(At::kDataCrc, dataOffset != 0 && dataSize != 0 ? Crc(b + dataOffset, dataSize) : 0);
    // The header CRC covers the header after its own field, the other CRCs included.
    Put32(At::kHeaderCrc, Crc(b + At::kStatusOffset, kHeaderSize - At::kStatusOffset));
}

std::string FormatHexDump(const std::uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length == 0)
        return {};
    static const char kDigits[] = "0123456789ABCDEF";
    const std::size_t lastRow = (length - 1) / 16 * 16;
    std::size_t width = 1;
    for (std::size_t limit = 16; limit <= lastRow; limit *= 16)
        ++width;
    std::string out = "0F 0E 0D 0C OB 0A 09 08 07 06 05 04 03 02 01 00 | " + std::string(width, ' ') +
                      " | 0123456789ABCDEF\n";
    out += "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | " + std::string(width, '-') + " | ----------------\n";
    for (std::size_t row = 0; row < length; row += 16) {
        const std::size_t count = std::min<std::size_t>(16, length - row);
        out.append(3 * (16 - count), ' ');
        for (std::size_t i = count; i-- > 0;) {
            out += kDigits[bytes[row + i] >> 4];
            out += kDigits[bytes[row + i] & 0x0F];
            out += ' ';
        }
        out += "| ";
        for (std::size_t digit = width; digit-- > 0;)
            out += kDigits[(row >> (4 * digit)) & 0x0F];
        out += " | ";
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t c = bytes[row + i];
            out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
        }
        out.append(16 - count, ' ');
        out += '\n';
    }
    return out;
}

std::string Quarl::Dump(const std::uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr)
        length = 0;
    const bool package = length >= 4 && Load32(bytes) == kSignature;
    const std::size_t status = package ? kStatusOffset : 0;
    const std::size_t request = status + kStatusSize;
    const std::size_t fixed = request + kRequestSize;
    // Each block as far as the bytes reach.
    const auto part = [&](std::size_t start, std::size_t size) {
        return start >= length ? std::string() : FormatHexDump(bytes + start, std::min(size, length - start));
    };
    std::string out = "Quarl Header:\n";
    out += package ? part(0, kHeaderSize) : "N/A\n";
    out += "\nQuarl Status:\n" + part(status, kStatusSize);
    out += "\nQuarl Request:\n" + part(request, kRequestSize);
    if (length <= fixed)
        return out;
    out += "\nQuarl Instructions:\n";
    std::size_t left = length - fixed;
    const std::uint32_t count = Load32(bytes + request + kRequestCountOffset);
    const std::uint32_t recordSize = Load32(bytes + request + kRequestRecordSizeOffset);
    std::size_t at = request + Load32(bytes + request + kRequestTableOffset);
    for (std::uint32_t i = 1; i <= count; ++i) {
        // A record must lie whole within the bytes, and the walk must move.
        if (left < recordSize || recordSize < kRecordSize || at > length || length - at < kRecordSize) {
            out += "<TRUNCATED>";
            break;
        }
        const std::uint8_t tag = bytes[at];
        if (tag == kScsiTag || tag == kCtrlTag) {
            out += std::string(tag == kScsiTag ? "SCSI" : "CTRL") + " Instruction (" + std::to_string(i) + "/" +
                   std::to_string(count) + "):\n" + FormatHexDump(bytes + at, kRecordSize);
            left -= kRecordSize;
        }
        at += recordSize;
    }
    return out;
}

} // namespace Operations
