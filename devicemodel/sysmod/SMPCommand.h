#pragma once
// A SAS management protocol request to an expander, filled by the caller.
#include <cstddef>
#include <cstdint>

namespace Interface::SysMod {

class SCSIDevice;

namespace Command {

struct SMPRequest {
    std::uint8_t phyIdentifier;
    std::uint8_t portIdentifier;
    std::uint8_t destinationSasAddress[8];
    std::uint8_t frameType;          // after the send: the response's frame type
    std::uint8_t function;           // after the send: the response's function
    std::uint8_t allocatedResponseLength;
    std::uint8_t requestLength;
    std::uint8_t reserved0[10];
    std::uint32_t additionalRequestLength;  // bytes of the data buffer going out
    std::uint8_t functionResult;     // after the send
    std::uint8_t responseLength;     // after the send
    std::uint16_t reserved1;
    void* data;                      // additional request bytes out, response bytes back
    std::uint32_t responseAreaLength;
    std::uint32_t status;            // written by the send path; 0 is success
};

static_assert(offsetof(SMPRequest, frameType) == 10);
static_assert(offsetof(SMPRequest, function) == 11);
static_assert(offsetof(SMPRequest, additionalRequestLength) == 24);
static_assert(offsetof(SMPRequest, functionResult) == 28);
static_assert(offsetof(SMPRequest, data) == 32);
static_assert(offsetof(SMPRequest, responseAreaLength) == 40);
static_assert(offsetof(SMPRequest, status) == 44);
static_assert(sizeof(SMPRequest) == 48);

} // namespace Command

class SMPCommand {
public:
    SMPCommand();
    virtual ~SMPCommand() = default;
    virtual bool Execute(SCSIDevice& transport);

    // A non-zero status from the send path makes any answer a failure.
    bool Send(SCSIDevice* transport);

    Command::SMPRequest* GetRequest() { return &request_; }
    const Command::SMPRequest* GetRequest() const { return &request_; }

private:
    Command::SMPRequest request_;
};

} // namespace Interface::SysMod
