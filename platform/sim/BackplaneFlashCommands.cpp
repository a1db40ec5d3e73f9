/*
 * Flashes the firmware of a drive carrier or a backplane PIC, and models what remains when such a
 * flash is cut short. Both entry points split the request's target into a kind and an index and
 * look up the device through the same two helpers. A completed flash stores the new application
 * version, whereas an interrupted one sets it to 0. The controller's own drive and box objects
 * hold this state.
 */
#include "platform/sim/BackplaneFlashCommands.h"

#include "platform/sim/ControllerFirmware.h"
#include "platform/sim/FirmwareImage.h"

#include <charconv>
#include <optional>

namespace Sim {

namespace {

constexpr std::uint8_t kBackplaneFlash = 0x6C;
constexpr std::uint32_t kCarrierTarget = 0x10000;
constexpr std::uint32_t kPicTarget = 0x20000;
// The low 24 bits are compared whole with the target kinds, so stray bits there match neither. The
// top 8 bits carry the index.
constexpr std::uint32_t kKindMask = 0xFFFFFF;

// An application version is one byte; the image's revision spells it in
// decimal.
std::optional<std::uint8_t> ApplicationVersion(const std::optional<std::string>& revision)
{
    if (!revision)
        return std::nullopt;
    unsigned value = 0;
    const char* end = revision->data() + revision->size();
    const auto parsed = std::from_chars(revision->data(), end, value);
    // The text must be a number from 1 to 255 and nothing else: "17" gives 17, while "17a", "256"
    // and an empty text are refused. Zero is refused because LoseBackplaneFlash uses it for a
    // device left without an application.
    if (parsed.ec != std::errc() || parsed.ptr != end || value == 0 || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

PhysicalDrive* CarrierDrive(ArrayController& controller, std::uint32_t target32, std::uint16_t target16)
{
    // The drive number is split over two fields: 0x05010000 with 0x0100 in the 16-bit target gives
    // 0x0105, drive 261.
    const auto index = static_cast<std::uint16_t>((target32 >> 24) | (target16 & 0xFF00));
    return controller.FindDrive(index);
}

// The box index is the box's place in the controller's list, as the bus
// parameters address it.
BackplanePic* Pic(ArrayController& controller, std::uint32_t target32)
{
    const std::size_t index = target32 >> 24;
    // The bound is tested before the box is touched, and a box without a PIC counts as not found.
    if (index >= controller.boxes.size() || !controller.boxes[index].details.pic)
        return nullptr;
    return &*controller.boxes[index].details.pic;
}

} // namespace

ControllerReply FlashBackplaneDevice(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& controller = *adapter.controller;
    const std::uint32_t kind = request.target32 & kKindMask;
    if (kind == kCarrierTarget) {
        PhysicalDrive* drive = CarrierDrive(controller, request.target32, request.target16);
        // A carrier with an authentication value of 0 is answered just like a missing drive.
        if (drive == nullptr || drive->details.security.carrierAuthentication == 0)
            return ControllerReply::Invalid(0x24);
        const auto version =
            ApplicationVersion(AcceptFirmwareImage(request.dataOut, FirmwareTarget::Carrier, kCarrierFirmwareModel));
        if (!version)
            return FlashRefused();
        drive->details.security.carrierApplicationVersion = *version;
        return ControllerReply::Done(true);
    }
    // A box index has only the one byte in the 32-bit target, so a high byte in the other field is
    // refused.
    if (kind == kPicTarget && (request.target16 & 0xFF00) == 0) {
        BackplanePic* pic = Pic(controller, request.target32);
        if (pic == nullptr)
            return ControllerReply::Invalid(0x24);
        const auto version =
            ApplicationVersion(AcceptFirmwareImage(request.dataOut, FirmwareTarget::Pic, pic->productName));
        if (!version)
            return FlashRefused();
        pic->applicationVersion = *version;
        // A good flash is also the way out of the bootloader state that an interrupted one leaves.
        pic->inBootloader = false;
        return ControllerReply::Done(true);
    }
    return ControllerReply::Invalid(0x24);
}

void LoseBackplaneFlash(Adapter& adapter, const CommandRecord& interrupted)
{
    // Records of other commands, reads included, are passed over, so the caller may hand in
    // whichever command was interrupted.
    if (!adapter.controller || interrupted.kind != RequestKind::Bmic || !interrupted.write ||
        interrupted.opcode != kBackplaneFlash)
        return;
    ArrayController& controller = *adapter.controller;
    const std::uint32_t kind = interrupted.target32 & kKindMask;
    if (kind == kCarrierTarget) {
        // The recorded target may no longer lead to a device; then nothing is changed.
        if (PhysicalDrive* drive = CarrierDrive(controller, interrupted.target32, interrupted.target16))
            drive->details.security.carrierApplicationVersion = 0;
    } else if (kind == kPicTarget) {
        if (BackplanePic* pic = Pic(controller, interrupted.target32)) {
            pic->applicationVersion = 0;
            pic->inBootloader = true;
        }
    }
}

} // namespace Sim
