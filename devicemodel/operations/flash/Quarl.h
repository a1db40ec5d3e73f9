#pragma once
// The deferred drive-firmware update package: a header, a status block, a
// request block, a table of 40-byte instruction records and the firmware
// image, which the controller runs against the drive at its next boot.
// Every integer is little-endian, texts are ASCII without a terminator, and
// four CRC-32 fields (zlib's, started from 0) cover the blocks.
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Operations {

class Quarl {
public:
    static constexpr std::uint32_t kSignature = 0x436C4272;  // "rBlC"
    static constexpr std::uint32_t kHeaderSize = 48;
    static constexpr std::uint32_t kStatusOffset = 48;
    static constexpr std::uint32_t kStatusSize = 44;
    static constexpr std::uint32_t kRequestOffset = 92;
    static constexpr std::uint32_t kRequestSize = 112;
    static constexpr std::uint32_t kFixedSize = 204;
    static constexpr std::uint32_t kRecordSize = 40;
    // What a controller returns for a queued package: status and request.
    static constexpr std::uint32_t kStatusRecordSize = kStatusSize + kRequestSize;

    // Revision flags of the request block.
    static constexpr std::uint32_t kDriveNewer = 0x02;
    static constexpr std::uint32_t kSameRevision = 0x04;
    static constexpr std::uint32_t kForced = 0x10;

    // One 40-byte record of the instruction table; its first 20 bytes are
    // common to every kind.
    class InstructionInterface {
    public:
        virtual ~InstructionInterface() = default;
        // The record, rebuilt on every call, or null for an empty one.
        virtual const std::uint8_t* Serialize() = 0;
        // 40, or 0 for an empty instruction.
        virtual std::uint32_t RecordSize() const = 0;
        // Zeroes every common field but the tag.
        virtual void Reset();

        std::uint8_t bTag = 0;
        std::uint8_t bTimeout = 0;
        std::uint16_t wFlags = 0;
        std::uint32_t dwDataOffset = 0;
        std::uint32_t dwDataLength = 0;
        std::uint16_t wRepeatCount = 0;
        std::uint16_t wRepeatDelay = 0;

    protected:
        void SerializeCommon();
        std::array<std::uint8_t, kRecordSize> record_{};
    };

    // A SCSI command for the drive; empty while its CDB is.
    class ScsiInstruction : public InstructionInterface {
    public:
        const std::uint8_t* Serialize() override;
        std::uint32_t RecordSize() const override { return bCDBLength == 0 ? 0 : kRecordSize; }
        void Reset() override;
        virtual void ClearFields();

        std::uint32_t dwSCSIParameterFlags = 0;
        std::uint8_t bKey = 0;
        std::uint8_t bASC = 0;
        std::uint8_t bASCQ = 0;
        std::uint8_t bCDBLength = 0;
        std::array<std::uint8_t, 16> bCDB{};

    protected:
        ScsiInstruction();
    };

    // A step of the controller's own; empty while it has no opcode.
    class CtrlInstruction : public InstructionInterface {
    public:
        static constexpr std::size_t kMaxParameters = 15;

        const std::uint8_t* Serialize() override;
        std::uint32_t RecordSize() const override { return bCommand == 0 ? 0 : kRecordSize; }
        void Reset() override;
        // The first opcode counts one byte into the command length; another
        // opcode clears the parameters.
        virtual void SetOpcode(std::uint8_t opcode);
        virtual void ClearFields();
        virtual void ClearParameters();
        // Appends a parameter byte; none past the fifteenth.
        void AddParameter(std::uint8_t value);

        std::uint8_t bCommandLength = 0;
        std::uint8_t bCommand = 0;
        std::array<std::uint8_t, kMaxParameters> bParameters{};
        std::size_t parameterCount = 0;

    protected:
        CtrlInstruction();
    };

    class WriteBufferInstruction : public ScsiInstruction {
    public:
        // A segment of `length` bytes at `bufferOffset` of the image, its
        // data at `dataOffset` of the data area; mode 0Fh activates.
        WriteBufferInstruction(std::uint8_t mode, std::uint32_t bufferOffset, std::uint32_t length,
                               std::uint32_t dataOffset, std::uint32_t parameterFlags = 4);
    };
    class StartStopUnitInstruction : public ScsiInstruction {
    public:
        StartStopUnitInstruction();
    };
    class TestUnitReadyInstruction : public ScsiInstruction {
    public:
        TestUnitReadyInstruction();
    };
    class RequestSenseInstruction : public ScsiInstruction {
    public:
        RequestSenseInstruction();
    };
    class CtrlSleepInstruction : public CtrlInstruction {
    public:
        explicit CtrlSleepInstruction(std::uint16_t delay);
    };
    class CtrlBusDeviceResetInstruction : public CtrlInstruction {
    public:
        CtrlBusDeviceResetInstruction();
    };

    Quarl() = default;
    Quarl(const Quarl&) = delete;
    Quarl& operator=(const Quarl&) = delete;
    virtual ~Quarl();

    // Builds the whole package for the device, replacing any earlier one.
    // A transfer size of 0 sends the image as one segment.
    virtual void Build(const Core::DevicePtr& device, const std::uint8_t* image, std::uint32_t imageSize,
                       std::uint32_t mode, std::uint8_t force, std::uint32_t transferSize);

    // The package; valid until the next Build or Clear.
    const std::uint8_t* GetBuffer() const { return buffer_.data(); }
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(buffer_.size()); }

    void AddInstruction(std::unique_ptr<InstructionInterface> instruction);
    void Clear();

    // The log rendering of a package, or of the 156-byte record a controller
    // returns for a queued one. Never reads past `length`.
    static std::string Dump(const std::uint8_t* bytes, std::size_t length);
    void GetDump(std::string& out) const { out = Dump(buffer_.data(), buffer_.size()); }

protected:
    virtual void WriteHeader();
    virtual void WriteStatus();
    virtual void WriteRequest(std::uint8_t force);
    virtual void AddInstructions(const std::uint8_t* image, std::uint32_t imageSize, std::uint32_t mode,
                                 std::uint8_t force, std::uint32_t transferSize);
    // Texts of the device; empty in this class.
    virtual std::string DriveModel();
    virtual std::string FirmwareRevision();
    virtual std::string SerialNumber();
    virtual std::string InterfaceCode();
    // The revision the image carries: here the drive's own.
    virtual std::string ImageRevision();
    // "DAVADOD " and the device-model library's version.
    virtual std::string ToolVersion();

    const Core::DevicePtr& Device() const { return device_; }

private:
    std::uint32_t CompareRevisions(std::uint8_t force);
    void StampDateTime();
    void ResizeBuffer();
    void SerializeInstructions();
    void SetCrcFields();
    void Put32(std::size_t offset, std::uint32_t value);
    std::uint32_t Get32(std::size_t offset) const;

    Core::DevicePtr device_;
    std::vector<std::unique_ptr<InstructionInterface>> instructions_;
    std::vector<std::uint8_t> buffer_;
    std::uint32_t dataOffset_ = 0;      // where the next segment's data begins
    std::uint32_t baseDataOffset_ = 0;  // where the image is copied
};

// The hex dump of the package log: two title lines, then 16 bytes a line,
// highest address first, the row's offset, and the bytes as characters.
// Empty for no bytes.
std::string FormatHexDump(const std::uint8_t* bytes, std::size_t length);

} // namespace Operations
