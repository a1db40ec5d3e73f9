#pragma once
// An ATA command sent to a SATA drive through its ATA transport: the
// register set going down and the registers the drive returned.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/CommandRequest.h"

namespace Interface::SysMod {

class ATADevice;

namespace Command {

// Register positions within a register set.
enum AtaRegister : std::size_t {
    kAtaFeatures = 0,
    kAtaCount = 1,
    kAtaLbaLow = 2,   // LBA (7:0) in the current set, (31:24) in the previous one
    kAtaLbaMid = 3,   // LBA (15:8) / (39:32)
    kAtaLbaHigh = 4,  // LBA (23:16) / (47:40)
    kAtaDevice = 5,
    kAtaCommand = 6,
};

// Order of the returned registers (the ATA status return descriptor).
enum AtaReturnedRegister : std::size_t {
    kReturnedError = 0,
    kReturnedCountHigh = 1,
    kReturnedCountLow = 2,
    kReturnedLba31To24 = 3,
    kReturnedLba7To0 = 4,
    kReturnedLba39To32 = 5,
    kReturnedLba15To8 = 6,
    kReturnedLba47To40 = 7,
    kReturnedLba23To16 = 8,
    kReturnedDevice = 9,
    kReturnedStatus = 10,
};

inline constexpr std::size_t kAtaReturnedRegisterCount = 11;

struct ATARequest {
    std::uint32_t direction;
    std::uint32_t timeout;                  // seconds
    std::uint8_t previous[8];               // high-order bytes of a 48-bit command
    std::uint8_t current[8];
    std::uint8_t returned[kAtaReturnedRegisterCount];  // written by the send path
    std::uint8_t responseCode;              // sense format the registers came in, else 0
    std::uint32_t reserved0;
    void* data;
    std::uint32_t dataLength;
    std::int32_t lowLevelStatus;            // written by the send path
    std::uint16_t reserved1;
    std::uint8_t scsiStatus;                // of the SCSI request that carried it
    std::uint8_t reserved2[5];
    std::uint8_t* answer;                   // optional raw answer (sense or registers)
    std::uint32_t answerLength;
    std::uint32_t reserved3;
};

static_assert(offsetof(ATARequest, previous) == 8);
static_assert(offsetof(ATARequest, current) == 16);
static_assert(offsetof(ATARequest, returned) == 24);
static_assert(offsetof(ATARequest, responseCode) == 35);
static_assert(offsetof(ATARequest, data) == 40);
static_assert(offsetof(ATARequest, dataLength) == 48);
static_assert(offsetof(ATARequest, lowLevelStatus) == 52);
static_assert(offsetof(ATARequest, scsiStatus) == 58);
static_assert(offsetof(ATARequest, answer) == 64);
static_assert(offsetof(ATARequest, answerLength) == 72);
static_assert(sizeof(ATARequest) == 80);

} // namespace Command

class ATACommand {
public:
    ATACommand();
    virtual ~ATACommand() = default;
    // After a successful send.
    virtual void PostProcess();
    virtual bool Execute(ATADevice& transport);

    // Sends and keeps the returned registers (also after a failure; they are
    // meaningful only where the send path filled them).
    bool Send(ATADevice* transport);

    Command::ATARequest* GetRequest() { return &request_; }
    const Command::ATARequest* GetRequest() const { return &request_; }
    bool GetNoCacheStore() const { return noCacheStore_; }
    bool GetBypassCache() const { return bypassCache_; }
    void SetNoCacheStore(const bool& value) { noCacheStore_ = value; }
    void SetBypassCache(const bool& value) { bypassCache_ = value; }
    void SetTimeout(const std::uint32_t& seconds) { timeout_ = seconds; }

    const std::uint8_t* GetReturnedRegisters() const { return returned_; }
    std::uint16_t GetReturnedCount() const;
    std::uint16_t GetReturnedLbaLow() const;
    bool IsAborted() const;
    bool IsCountUpperNonzero() const;
    bool IsFixedFormatReturn() const;
    // The eleven returned registers as "XX XX ...".
    std::string GetReturnedRegistersText() const;

protected:
    // Places a 48-bit command's fields into the two register sets.
    void SetRegisters(std::uint8_t command, std::uint16_t features, std::uint16_t count,
                      std::uint64_t lba, std::uint32_t direction);

private:
    std::uint8_t returned_[Command::kAtaReturnedRegisterCount] = {};
    Command::ATARequest request_;
    bool noCacheStore_ = false;
    bool bypassCache_ = false;
    std::uint32_t timeout_ = 0;
};

} // namespace Interface::SysMod
