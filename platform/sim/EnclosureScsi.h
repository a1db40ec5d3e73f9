#pragma once
// The SCSI commands of a simulated enclosure processor (an SES target) and
// of a simulated tape drive.
#include "platform/sim/DiskScsi.h"

namespace Sim {

ControllerReply AnswerEnclosureScsi(Enclosure& enclosure, DownloadTable& downloads, const std::string& name,
                                    const ScsiCdb& command);

ControllerReply AnswerTapeScsi(TapeDrive& tape, DownloadTable& downloads, const std::string& name,
                               const ScsiCdb& command);

// The standard INQUIRY data of a tape drive (also the controller's collected
// inquiry of it): type 1, or 5 while a disaster-recovery drive answers as a
// CD-ROM; "DR-" at byte 44 marks a drive that can.
std::vector<std::uint8_t> TapeInquiryData(const TapeDrive& tape);

} // namespace Sim
