#pragma once
// The WRITE BUFFER road shared by the drive and tape firmware downloads:
// whole-image modes in one command, the offset modes in chunks, and the
// combined mode 239, a deferred chunked download (0Eh) followed, when it
// went through, by one activation (0Fh) without data.
#include "common/SharedPtr.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

namespace Core {
class Capability;
class Device;
class OperationReturn;
} // namespace Core

namespace Interface::SysMod {
class SCSIWriteBuffer;
} // namespace Interface::SysMod

namespace Operations {

inline constexpr std::uint8_t kCombinedDownloadMode = 239;
inline constexpr std::uint8_t kDeferredDownloadMode = 0x0E;
inline constexpr std::uint8_t kActivateMode = 0x0F;

struct WriteBufferModes {
    std::initializer_list<std::uint8_t> whole;    // the image in one command
    std::initializer_list<std::uint8_t> chunked;  // in pieces of the transfer size
};

// Runs the download of `mode` on the device's SCSI transport; the result
// carries the first failure. `afterEach` runs after every command object
// sent (for a chunked download, once, with the status and offset of its last
// piece).
// False, with nothing sent, for a mode the table does not list.
bool SendWriteBufferDownload(Core::Device& device, const WriteBufferModes& modes, std::uint8_t mode,
                             std::span<const std::uint8_t> image, std::uint32_t chunk, std::uint8_t bufferId,
                             Core::OperationReturn& result,
                             const std::function<void(const Interface::SysMod::SCSIWriteBuffer&)>& afterEach);

// The end of every download: a mode outside the tables (`known` false)
// replaces the result by "ATTR_VALUE_STATUS_ARGUMENT_INVALID"; then the
// outcome goes to the log and the device's unique ID to the result.
void FinishDownload(const Core::Device& device, bool known, Core::OperationReturn& result);

// The parameters every drive download offers: the buffer address and size
// (at least 1), the mode (7) and the transfer size (32768).
Common::shared_ptr<Core::Capability> WriteBufferParameters();

// Whether the mode sends the image in pieces of the transfer size.
bool IsChunkedMode(const WriteBufferModes& modes, std::uint8_t mode);

// The product revision the device reports now (standard INQUIRY, bytes
// 32-35); nothing when it does not answer.
std::optional<std::string> ReportedRevision(Core::Device& device);

// After a download in pieces that the device saves and activates by itself
// once the image is whole: every piece is answered GOOD, so only the
// revision tells whether the device runs the new image. Unchanged, the
// device still waits for the rest or dropped the image; the result becomes
// a flash error carrying the revision still running. A device that does not
// answer afterwards is restarting onto the new image and is left alone.
void RequireActivation(Core::Device& device, const std::optional<std::string>& before, Core::OperationReturn& result);

// After a download that failed: the result's reason says what the device
// runs now, after any reason it already gives. `before` is the revision it
// ran before the download, `taken` the bytes it answered GOOD before the
// command that failed, `total` the image's length, `noun` what the text
// calls the device ("drive", "SEP"). A device that runs another revision
// took an image from those bytes and refused the rest: a file with bytes
// after its image. Nothing changes when either revision is unknown.
void ReportRevisionAfterFailure(Core::Device& device, const char* noun, const std::optional<std::string>& before,
                                std::uint32_t taken, std::uint32_t total, Core::OperationReturn& result);

} // namespace Operations
