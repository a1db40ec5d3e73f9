/*
 * Builds descriptions of deliberate failures and hands them to the requests they are armed for.
 * The Fault factories fill a plain value whose type decides which of the other fields count, and
 * the copying modifiers refine it. Arm queues it with a FaultTarget; Take finds the first armed
 * entry that matches a request and is due, uses up one hit and returns a copy. For a lying length,
 * Lie alters the answer's data. One mutex guards the queue in the injector's methods, so arming
 * and taking may happen on different threads.
 */
#include "platform/sim/FaultInjector.h"

#include "platform/sim/ByteFields.h"

#include <algorithm>

namespace Sim {

namespace {
// Fields not set here keep their defaults, so passFirst stays 0 and the fault hits from the first
// matching request.
Fault MakeFault(Fault::Type type, std::uint32_t value, int times)
{
    Fault f;
    f.type = type;
    f.value = value;
    f.times = times;
    return f;
}
} // namespace

Fault Fault::Busy(int times)
{
    return MakeFault(Type::Busy, 0, times);
}

Fault Fault::DriverError(std::uint32_t windowsError, int times)
{
    return MakeFault(Type::DriverError, windowsError, times);
}

Fault Fault::DriverRefusal(std::uint32_t returnCode, int times)
{
    return MakeFault(Type::DriverRefusal, returnCode, times);
}

Fault Fault::CheckCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq, int times)
{
    Fault f = MakeFault(Type::CheckCondition, 0, times);
    f.senseKey = senseKey;
    f.asc = asc;
    f.ascq = ascq;
    return f;
}

Fault Fault::CommandStatus(std::uint16_t status, int times)
{
    return MakeFault(Type::CommandStatus, status, times);
}

Fault Fault::ShortTransfer(std::uint32_t bytes, int times)
{
    return MakeFault(Type::ShortTransfer, bytes, times);
}

Fault Fault::NoAnswer(int times)
{
    return MakeFault(Type::NoAnswer, 0, times);
}

Fault Fault::PowerLost()
{
    return MakeFault(Type::PowerLost, 0, 1);
}

Fault Fault::ScsiStatus(std::uint8_t status, int times)
{
    return MakeFault(Type::ScsiStatus, status, times);
}

// The gate is shared, not duplicated: the copies made by Arm and Take point to the same
// CommandHold as the caller's pointer.
Fault Fault::Hold(std::shared_ptr<CommandHold> gate, int times)
{
    Fault f = MakeFault(Type::Hold, 0, times);
    f.hold = std::move(gate);
    return f;
}

// Works on a copy and leaves this fault unchanged, so the modifiers chain: CheckCondition(3, 17,
// 0).WithInformation(500).After(2) lets two matching requests pass and hits the third, with 500 as
// its information.
Fault Fault::WithInformation(std::uint32_t value) const
{
    Fault f = *this;
    f.information = value;
    return f;
}

Fault Fault::WithCommandStatus(std::uint16_t status) const
{
    Fault f = *this;
    f.commandStatus = status;
    return f;
}

Fault Fault::After(int requests) const
{
    Fault f = *this;
    f.passFirst = requests;
    return f;
}

Fault Fault::LyingLength(std::uint32_t lengthOffset, std::uint8_t lengthWidth, std::uint32_t claimed,
                         std::uint32_t returnedBytes, int times)
{
    Fault f = MakeFault(Type::LyingLength, returnedBytes, times);
    f.lengthOffset = lengthOffset;
    f.lengthWidth = lengthWidth;
    f.claimed = claimed;
    return f;
}

Fault Fault::LyingLittleEndianLength(std::uint32_t lengthOffset, std::uint8_t lengthWidth, std::uint32_t claimed,
                                     std::uint32_t returnedBytes, int times)
{
    Fault f = LyingLength(lengthOffset, lengthWidth, claimed, returnedBytes, times);
    f.littleEndian = true;
    return f;
}

// The field is written before the cut, so it has to fit in the bytes returned so far, not in what
// is left of them. With offset 0, width 4, claimed 1000 and value 8, a 36-byte answer gets 1000 in
// bytes 0 to 3 and bytesReturned drops to 8. A value above the current count leaves the count as
// it is.
void Fault::Lie(std::span<std::uint8_t> output, std::uint32_t& bytesReturned) const
{
    const std::size_t end = std::size_t(lengthOffset) + lengthWidth;
    if (lengthWidth <= 8 && end <= std::min<std::size_t>(output.size(), bytesReturned)) {
        if (littleEndian) {
            Bytes::PutLittle(output, lengthOffset, lengthWidth, claimed);
        } else {
            Bytes::PutBig(output, lengthOffset, lengthWidth, claimed);
        }
    }
    bytesReturned = std::min(bytesReturned, value);
}

// The span overload can only lower the count, so the resize drops bytes from the end and never
// adds zeros.
void Fault::Lie(std::vector<std::uint8_t>& data) const
{
    auto returned = static_cast<std::uint32_t>(data.size());
    Lie(std::span<std::uint8_t>(data), returned);
    data.resize(returned);
}

std::string Fault::Describe() const
{
    switch (type) {
    case Type::Busy:
        return "busy";
    case Type::DriverError:
        return "driver error " + std::to_string(value);
    case Type::DriverRefusal:
        return "driver return code " + std::to_string(value);
    case Type::CheckCondition:
        // The sense bytes are promoted to int and print in decimal: key 5, code 24h and qualifier
        // 0 give 5/36/0.
        return "check condition " + std::to_string(senseKey) + "/" + std::to_string(asc) + "/" + std::to_string(ascq);
    case Type::CommandStatus:
        return "command status " + std::to_string(value);
    case Type::ShortTransfer:
        return "short transfer of " + std::to_string(value) + " bytes";
    case Type::NoAnswer:
        return "no answer";
    case Type::LyingLength:
        return "length " + std::to_string(claimed) + " claimed at byte " + std::to_string(lengthOffset) + ", " +
               std::to_string(value) + " bytes returned";
    case Type::Rewrite:
        return rewrite ? rewrite->Describe() : "answer rewritten";
    case Type::PowerLost:
        return "power lost during this command";
    case Type::ScsiStatus:
        return "SCSI status " + std::to_string(value);
    case Type::Hold:
        return "held until released";
    }
    return {};
}

FaultTarget FaultTarget::Bmic(std::uint8_t opcode, std::string adapter)
{
    FaultTarget target;
    target.adapter = std::move(adapter);
    target.kind = RequestKind::Bmic;
    target.opcode = opcode;
    return target;
}

FaultTarget FaultTarget::Scsi(std::uint8_t opcode, std::string adapter)
{
    FaultTarget target;
    target.adapter = std::move(adapter);
    target.kind = RequestKind::Scsi;
    target.opcode = opcode;
    return target;
}

FaultTarget FaultTarget::Of(RequestKind kind, std::uint8_t opcode, std::string adapter)
{
    FaultTarget target;
    target.adapter = std::move(adapter);
    target.kind = kind;
    target.opcode = opcode;
    return target;
}

FaultTarget FaultTarget::Any(std::string adapter)
{
    FaultTarget target;
    target.adapter = std::move(adapter);
    return target;
}

void FaultInjector::Arm(const FaultTarget& target, const Fault& fault)
{
    std::lock_guard<std::mutex> lock(mutex_);
    armed_.push_back({target, fault});
}

// Entries are tried in the order they were armed, and at most one hits a request. The unit comes
// as a separate argument; the other conditions are compared with the record.
std::optional<Fault> FaultInjector::Take(const CommandRecord& request, std::uint16_t unit)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = armed_.begin(); it != armed_.end(); ++it) {
        const FaultTarget& t = it->target;
        if ((!t.adapter.empty() && t.adapter != request.adapter) || (t.kind && *t.kind != request.kind) ||
            (t.opcode && *t.opcode != request.opcode) || (t.unit && *t.unit != unit) ||
            (t.ioControlCode && *t.ioControlCode != request.ioControlCode) ||
            (t.sasAddress && *t.sasAddress != request.sasAddress) || (t.disk && t.disk != request.disk) ||
            (t.target32 && *t.target32 != request.target32)) {
            continue;
        }
        // A fault still waiting counts this request and steps aside, so a later entry may hit the
        // same request. Entries behind the one that hits are not reached and do not count it.
        // After(2) with times 1 lets two requests pass, hits the third and is then removed.
        if (it->fault.passFirst > 0) {
            --it->fault.passFirst;
            continue;
        }
        // Copied first, because the erase below destroys the entry.
        Fault fault = it->fault;
        // Only a positive count is used up; with times -1 the entry stays until Clear.
        if (it->fault.times > 0 && --it->fault.times == 0) {
            armed_.erase(it);
        }
        return fault;
    }
    return std::nullopt;
}

void FaultInjector::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    armed_.clear();
}

// Entries still letting requests pass, or hitting without limit, count as armed too.
bool FaultInjector::Empty() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return armed_.empty();
}

} // namespace Sim
