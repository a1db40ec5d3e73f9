// MODE SELECT(6) of a tape drive: the vendor page 0x3E switches a drive with
// one-button disaster recovery between answering as a tape drive and as a
// CD-ROM. Other pages are taken without effect.
#include "platform/sim/TapeModeSelect.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint8_t kRecoveryPage = 0x3E;
constexpr std::size_t kHeaderLength = 4;

} // namespace

ControllerReply AnswerTapeModeSelect(TapeDrive& tape, const ScsiCdb& command)
{
    // The parameter list is as long as the CDB says, and no longer than sent.
    const std::size_t length = std::min<std::size_t>(command.cdb[4], command.dataOut.size());
    const auto list = command.dataOut.first(length);
    if (list.size() < kHeaderLength) {
        return list.empty() ? ControllerReply::Done() : ControllerReply::CheckCondition(0x05, 0x1A, 0x00);
    }
    const std::size_t page = kHeaderLength + list[3];
    if (page + 2 > list.size() || (list[page] & 0x3F) != kRecoveryPage) {
        return ControllerReply::Done();
    }
    if (!tape.obdr) {
        return ControllerReply::CheckCondition(0x05, 0x26, 0x00);  // invalid field in parameter list
    }
    if (list[page + 1] < 1 || page + 3 > list.size()) {
        return ControllerReply::CheckCondition(0x05, 0x1A, 0x00);  // parameter list length error
    }
    const bool cdrom = (list[page + 2] & 0x01) != 0;
    const bool changed = cdrom != tape.cdromMode;
    tape.cdromMode = cdrom;
    return ControllerReply::Done(changed);
}

} // namespace Sim
