#pragma once
// Firmware downloads to a simulated enclosure processor, and the restart
// that every activation brings: for its restart time the processor is
// absent from its controller's device list and answers nothing; it comes
// back running the new revision, under a new SAS address for the products
// that change theirs. Processors of the S-record products take their
// deferred (0Eh) images as S-record text.
#include "platform/sim/DiskScsi.h"
#include "platform/sim/HostAdapterModel.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Sim {

// WRITE BUFFER to the processor.
ControllerReply AnswerEnclosureWriteBuffer(Enclosure& enclosure, DownloadTable& downloads, const std::string& name,
                                           const ScsiCdb& command);

// The download microcode status diagnostic page (0Eh) of the processor's
// one subenclosure: a download still waiting for data (01h, with the offset
// it expects next) while one is under way, else the outcome of the last one:
// none (00h), in use after the processor's own restart (11h), kept for its
// activation or the next power-on (13h), pieces out of order or nothing to
// activate (80h), an image it cannot use (81h). Each is discarded but the
// waiting one.
std::vector<std::uint8_t> DownloadStatusPage(const Enclosure& enclosure, const DownloadTable& downloads,
                                             const std::string& name);

// True while the processor restarts after an activation.
bool EnclosureRestarting(const Enclosure& enclosure);

// The SAS address a processor comes back with after running `before` and
// now `after`: a new one for the address-changing products; for the
// address-shift product the last byte moves up by 8 (within the byte) when
// the revision passes above 1.42, and back down when it returns below.
std::uint64_t AddressAfterActivation(const Enclosure& enclosure, const std::string& before, const std::string& after);

// Power-on of a processor described by `device` ("firmware",
// "stagedFirmware", "sasAddress" already read): a deferred image runs now,
// under the address its revision brings.
void PowerOnEnclosure(const nlohmann::json& device, const std::string& path, Enclosure& enclosure);

} // namespace Sim
