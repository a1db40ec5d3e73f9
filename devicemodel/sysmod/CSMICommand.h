#pragma once
// Requests to the CSMI interface of a host bus adapter.
#include <cstddef>
#include <cstdint>

namespace Interface::SysMod {

class CSMIDevice;

namespace Command {

// The parameter block handed to the CSMI transport.
struct CSMIParameterBlock {
    std::uint8_t pause;        // non-zero: pause background activity, 0: resume
    std::uint8_t reserved[3];
    // The driver's return code, written by the send path; 0 is success.
    std::uint32_t returnCode;
};

static_assert(offsetof(CSMIParameterBlock, returnCode) == 4);
static_assert(sizeof(CSMIParameterBlock) == 8);

} // namespace Command

class CSMICommand {
public:
    virtual ~CSMICommand() = default;
    virtual bool Execute(CSMIDevice& transport, Command::CSMIParameterBlock& block) = 0;
};

// Pauses or resumes the background activity of the device behind the adapter.
class CSMIPauseResumeActivity : public CSMICommand {
public:
    explicit CSMIPauseResumeActivity(std::uint8_t pause) : pause_(pause) {}
    bool Execute(CSMIDevice& transport, Command::CSMIParameterBlock& block) override;
    // True only when the request was sent and the driver reported success.
    bool Send(CSMIDevice* transport);

private:
    std::uint8_t pause_;
};

} // namespace Interface::SysMod
