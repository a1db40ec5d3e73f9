#pragma once
// NVMe admin commands sent to an NVMe drive through its NVMe transport.
#include <cstddef>
#include <cstdint>

#include "common/CopyPtr.h"
#include "devicemodel/sysmod/CommandRequest.h"

namespace Interface::SysMod {

class NVMEDevice;

namespace Command {

struct NVMERequest {
    std::uint32_t direction;
    std::uint32_t timeout;            // seconds
    std::uint32_t command[16];        // submission queue entry, dwords 0 to 15
    std::uint32_t queue;              // 0: the admin queue
    // Status field of the completion entry (dword 3, bits 31:17), written by
    // the send path; 0 is success.
    std::uint32_t completionStatus;
    void* data;
    std::uint32_t dataLength;
    // The driver's return code for the request, written by the send path;
    // 0 is success.
    std::uint32_t returnCode;
    // Data bytes the drive returned, written by the send path.
    std::uint32_t dataTransferred;
};

static_assert(offsetof(NVMERequest, command) == 8);
static_assert(offsetof(NVMERequest, queue) == 72);
static_assert(offsetof(NVMERequest, completionStatus) == 76);
static_assert(offsetof(NVMERequest, data) == 80);
static_assert(offsetof(NVMERequest, dataLength) == 88);
static_assert(offsetof(NVMERequest, returnCode) == 92);
static_assert(offsetof(NVMERequest, dataTransferred) == 96);
static_assert(sizeof(NVMERequest) == 104);

} // namespace Command

class NVMECommand {
public:
    NVMECommand();
    virtual ~NVMECommand() = default;
    virtual void PostProcess();
    virtual bool Execute(NVMEDevice& transport);

    // True only when the request was sent, neither the driver nor the
    // drive's completion reported a failure, and a read came back whole
    // (the admin structures read have no length of their own).
    bool Send(NVMEDevice* transport);

    Command::NVMERequest* GetRequest() { return &request_; }
    const Command::NVMERequest* GetRequest() const { return &request_; }
    void SetTimeout(const std::uint32_t& seconds) { timeout_ = seconds; }

private:
    Command::NVMERequest request_;
    std::uint32_t timeout_ = 0;
};

// An admin command that reads into a buffer of its own, filled with 55h
// first so that bytes the drive did not write can be told.
class NVMEReadCommand : public NVMECommand {
public:
    const std::uint8_t* Data() const { return buffer_.get(); }
    std::uint32_t Length() const { return static_cast<std::uint32_t>(buffer_.Size()); }

    NVMEReadCommand(const NVMEReadCommand&) = delete;
    NVMEReadCommand& operator=(const NVMEReadCommand&) = delete;

protected:
    NVMEReadCommand(std::uint8_t opcode, std::uint32_t namespaceId, std::uint32_t length,
                    std::uint32_t dword10);

private:
    Common::copy_ptr<std::uint8_t> buffer_;
};

// S.M.A.R.T. / health information log page, 512 bytes.
class NVMEGetLogPage : public NVMEReadCommand {
public:
    NVMEGetLogPage();
};

// Identify controller data, 4096 bytes.
class NVMEIdentifyController : public NVMEReadCommand {
public:
    NVMEIdentifyController();
};

} // namespace Interface::SysMod
