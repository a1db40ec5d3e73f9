// The controller's firmware commands: collect buffer and flash, ROM image
// toggle and soft reset, NVRAM pass-through, cache-module flash, and the
// pause and resume of background activity.
#include "platform/sim/BackplaneFlashCommands.h"
#include "platform/sim/BoardCatalogue.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/ControllerFirmware.h"
#include "platform/sim/DeferredUpdateCommands.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/WaitingDrives.h"

#include <algorithm>
#include <cstdlib>

namespace Sim {

namespace {

using json = nlohmann::json;

// Size of a full segment; only the last segment of an image may be shorter.
constexpr std::size_t kSegmentSize = 16384;
// Applies to reads, to the longest write and to the bytes a description gives, so the three have
// to change together.
constexpr std::size_t kNVRAMSize = 256;
constexpr std::uint32_t kNVRAMWriteFlag = 0x10000;
constexpr std::uint32_t kFirmwareLockBit = 1u << 14;
constexpr std::uint32_t kTofuParameter = 2;
constexpr std::uint16_t kFailedImageLockup = 0x00F7;
constexpr const char* kVarrow = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW";

// A board that is not in the catalogue gives an empty family, which matches no family constant.
std::string FamilyOf(const ArrayController& c)
{
    const auto board = FindBoard(c.codeName);
    return board ? board->family : std::string();
}

// Strips the common prefix so that the rest can be compared with the model an image is for. A name
// without the prefix is used whole. rfind with position 0 looks only at the start of the text.
std::string ModelOf(const ArrayController& c)
{
    const std::string prefix = "ATTR_VALUE_CONTROLLER_NAME_";
    return c.codeName.rfind(prefix, 0) == 0 ? c.codeName.substr(prefix.size()) : c.codeName;
}

// Clears the bytes and both counters together, after which only segment 1 can follow.
// CollectBuffer and FlashControllerFirmware also call it to drop what was collected.
ControllerReply FreeCollectedBuffer(Adapter& adapter, const ControllerRequest&)
{
    ControllerFirmware& f = adapter.controller->firmware;
    f.collected.clear();
    f.segmentsCollected = 0;
    f.segmentCount = 0;
    return ControllerReply::Done();
}

// Segments arrive 1..N in order, each but the last one full.
ControllerReply CollectBuffer(Adapter& adapter, const ControllerRequest& request)
{
    ControllerFirmware& f = adapter.controller->firmware;
    const std::uint32_t p = request.target32;
    // Number and count are each split over two bytes: the number in bytes 0 and 2, the count in
    // bytes 1 and 3. For 0x01012C05 the number is 0x0105 (261) and the count 0x012C (300).
    const auto n = static_cast<std::uint16_t>((p & 0xFF) | ((p >> 16) & 0xFF) << 8);
    const auto count = static_cast<std::uint16_t>(((p >> 8) & 0xFF) | ((p >> 24) & 0xFF) << 8);
    // The first segment fixes the count and later ones must repeat it. Segment 1 is accepted only
    // while nothing is collected, so sending it again midway counts as out of order.
    const bool inOrder = n == f.segmentsCollected + 1 && (n == 1 || count == f.segmentCount);
    const bool fits = !request.dataOut.empty() && request.dataOut.size() <= kSegmentSize &&
                      (n == count || request.dataOut.size() == kSegmentSize);
    // One bad segment discards the whole collection, and the host has to begin again at segment 1.
    if (count == 0 || n > count || !inOrder || !fits) {
        FreeCollectedBuffer(adapter, request);
        return ControllerReply::Invalid(0x24);
    }
    f.segmentCount = count;
    f.segmentsCollected = n;
    f.collected.insert(f.collected.end(), request.dataOut.begin(), request.dataOut.end());
    return ControllerReply::Done();
}

// Checks the collected image and writes it to the image booted next.
ControllerReply FlashControllerFirmware(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    ControllerFirmware& f = c.firmware;
    // The lock applies only to a controller that has encryption state.
    if (c.encryption && (c.encryption->status & kFirmwareLockBit) != 0)
        return ControllerReply::Invalid(0x24);
    if (request.target32 != 0 && !(request.target32 == kTofuParameter && f.tofuSupported))
        return ControllerReply::Invalid(0x24);
    // The test for zero is needed because with nothing collected both counters are 0 and would
    // look complete.
    const bool complete = f.segmentCount != 0 && f.segmentsCollected == f.segmentCount;
    const auto revision = complete ? AcceptFirmwareImage(f.collected, FirmwareTarget::Controller, ModelOf(c))
                                   : std::nullopt;
    // Has to come after the check, which reads the collected bytes. The buffer is emptied whether
    // the image was accepted or not, so another try needs a new collection.
    FreeCollectedBuffer(adapter, request);
    if (!revision)
        return FlashRefused();
    // The running version stays as it is; BootControllerFirmware switches to this image at the
    // next boot.
    f.otherRevision = *revision;
    f.otherValid = true;
    f.bootOther = true;
    return ControllerReply::Done(true);
}

// Only flips the choice for the next boot, so a second call takes the first one back. It needs two
// images and a valid other one.
ControllerReply ToggleActiveRom(Adapter& adapter, const ControllerRequest&)
{
    ControllerFirmware& f = adapter.controller->firmware;
    if (!f.twoImages || !f.otherValid)
        return ControllerReply::Invalid(0x24);
    f.bootOther = !f.bootOther;
    return ControllerReply::Done(true);
}

// Runs the boot within the command. A boot that fails shows in adapter.status and not in this
// reply.
ControllerReply SoftReset(Adapter& adapter, const ControllerRequest&)
{
    BootControllerFirmware(adapter);
    return ControllerReply::Done(true);
}

// Identifiers 4 and 5 stand for boxes 0 and 1, which must exist and have bays; 8 exists only on
// the one family compared here.
bool HasNVRAM(const ArrayController& c, std::uint8_t identifier)
{
    if (identifier == 4 || identifier == 5) {
        const std::size_t bus = identifier - 4u;
        return bus < c.boxes.size() && c.boxes[bus].bays != 0;
    }
    return identifier == 8 && FamilyOf(c) == kVarrow;
}

// Writes carry the flag 0x10000; reads return the NVRAM's bytes.
ControllerReply NVRAMPassThrough(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    // The top byte selects the NVRAM: 0x05010000 is a write to identifier 5.
    const auto identifier = static_cast<std::uint8_t>(request.target32 >> 24);
    const bool writeFlag = (request.target32 & kNVRAMWriteFlag) != 0;
    // The flag in the parameter and the direction of the transfer must agree, or the request is
    // refused.
    if (!HasNVRAM(c, identifier) || writeFlag != request.write)
        return ControllerReply::Invalid(0x24);
    // The first access creates the entry, filled with 0xFF, and that includes a read. From then on
    // WriteControllerFirmware no longer sees the defaults and writes the block.
    std::vector<std::uint8_t>& nvram = c.firmware.nvram[identifier];
    nvram.resize(kNVRAMSize, 0xFF);
    if (!request.write)
        return ControllerReply::Data(nvram);
    if (request.dataOut.empty() || request.dataOut.size() > kNVRAMSize)
        return ControllerReply::Invalid(0x24);
    // Copies from offset 0 and leaves the rest alone: a write of 16 bytes changes bytes 0 to 15
    // and keeps 16 to 255.
    std::copy(request.dataOut.begin(), request.dataOut.end(), nvram.begin());
    return ControllerReply::Done(true);
}

// A parameter other than 0 hands the request to the backplane flash. For the cache module the
// image comes in this one request, not from the collected segments, and the new revision counts at
// once without a boot.
ControllerReply FlashCacheModule(Adapter& adapter, const ControllerRequest& request)
{
    ControllerFirmware& f = adapter.controller->firmware;
    if (request.target32 != 0)
        return FlashBackplaneDevice(adapter, request);
    if (!f.cacheModule)
        return ControllerReply::Invalid(0x24);
    const auto revision = AcceptFirmwareImage(request.dataOut, FirmwareTarget::CacheModule, f.cacheModule->model);
    if (!revision)
        return FlashRefused();
    f.cacheModule->revision = *revision;
    return ControllerReply::Done(true);
}

ControllerReply PauseBackgroundActivity(Adapter& adapter, const ControllerRequest&)
{
    adapter.controller->firmware.backgroundPaused = true;
    return ControllerReply::Done(true);
}

// The flag is cleared before the waiting drives are admitted, so that they are admitted with
// background activity no longer paused.
ControllerReply ResumeBackgroundActivity(Adapter& adapter, const ControllerRequest&)
{
    adapter.controller->firmware.backgroundPaused = false;
    AdmitWaitingDrives(*adapter.controller);
    return ControllerReply::Done(true);
}

} // namespace

ControllerReply FlashRefused()
{
    ControllerReply reply = ControllerReply::CheckCondition(0x05, 0x2C, 0x00);
    // Set after the sense data is built, since it replaces only the command status of that reply.
    reply.commandStatus = 255;
    return reply;
}

// The key pairs the command code with the transfer direction. 0x46 is entered for both, and
// NVRAMPassThrough tells them apart by request.write.
void AddFirmwareHandlers(ControllerHandlerTable& table)
{
    table[{0x40, true}] = SoftReset;
    table[{0x46, true}] = NVRAMPassThrough;
    table[{0x46, false}] = NVRAMPassThrough;
    table[{0x6C, true}] = FlashCacheModule;
    table[{0x98, true}] = PauseBackgroundActivity;
    table[{0x99, true}] = ResumeBackgroundActivity;
    table[{0xD2, true}] = CollectBuffer;
    table[{0xD3, true}] = FreeCollectedBuffer;
    table[{0xF7, true}] = FlashControllerFirmware;
    table[{0xFC, true}] = ToggleActiveRom;
}

// Decides which image runs. Deferred updates go first, and a partly collected image does not
// survive the boot.
void BootControllerFirmware(Adapter& adapter)
{
    ArrayController& c = *adapter.controller;
    RunDeferredUpdates(c);
    ControllerFirmware& f = c.firmware;
    f.collected.clear();
    f.segmentsCollected = 0;
    f.segmentCount = 0;
    if (!f.bootOther)
        return;
    if (!f.otherValid) {
        // Two images fall back to the one that runs; one has nothing left,
        // at this boot and every later one.
        if (!f.twoImages) {
            // bootOther stays set here, which is what makes the later boots fail as well.
            adapter.status = AdapterStatus::Failed;
            adapter.failureCode = kFailedImageLockup;
            return;
        }
        f.bootOther = false;
        return;
    }
    // Saved before it is overwritten, to allow the swap. Running 1.0 with 2.0 in the other image
    // ends as 2.0 running and 1.0 in the other; with a single image both become 2.0.
    const std::string running = c.firmwareVersion;
    c.firmwareVersion = f.otherRevision;
    f.otherRevision = f.twoImages ? running : f.otherRevision;
    // Without this the next boot would swap the two images back.
    f.bootOther = false;
}

// controller.firmwareVersion must be set beforehand, because it is the default for the other
// image's revision.
void ReadControllerFirmware(const json& c, const std::string& path, ArrayController& controller)
{
    ControllerFirmware& f = controller.firmware;
    f.otherRevision = controller.firmwareVersion;
    if (!Json::Has(c, "firmware"))
        return;
    const json& d = c.at("firmware");
    const std::string p = Json::Join(path, "firmware");
    Json::ExpectObject(d, p, {"romImages", "inactiveRevision", "otherValid", "bootOther", "tofu", "nvram",
                              "cacheModule", "backgroundPaused"});
    f.twoImages = Json::GetUInt(d, p, "romImages", 1, 2, 2) == 2;
    f.otherRevision = Json::GetString(d, p, "inactiveRevision", controller.firmwareVersion);
    f.otherValid = Json::GetBool(d, p, "otherValid", true);
    f.bootOther = Json::GetBool(d, p, "bootOther", false);
    f.tofuSupported = Json::GetBool(d, p, "tofu", false);
    f.backgroundPaused = Json::GetBool(d, p, "backgroundPaused", false);
    if (Json::Has(d, "nvram")) {
        const json& nvram = d.at("nvram");
        const std::string np = Json::Join(p, "nvram");
        for (const auto& [key, value] : nvram.items()) {
            const auto bytes = Json::FindHexBytes(nvram, np, key.c_str());
            const int identifier = std::atoi(key.c_str());
            // The range is checked before the cast to eight bits, which would otherwise turn 260
            // into 4.
            if (!bytes || bytes->size() != kNVRAMSize || identifier < 0 || identifier > 255)
                Json::Fail(Json::Join(np, key), "256 bytes of hexadecimal digit pairs under an I2C identifier");
            f.nvram[static_cast<std::uint8_t>(identifier)] = *bytes;
        }
    }
    if (Json::Has(d, "cacheModule")) {
        const json& m = d.at("cacheModule");
        const std::string mp = Json::Join(p, "cacheModule");
        Json::ExpectObject(m, mp, {"model", "revision"});
        f.cacheModule = CacheModuleFirmware{Json::RequireString(m, mp, "model"),
                                            Json::GetString(m, mp, "revision", "1.00")};
    }
}

// The collected segments and their counters are not written, so a collection in progress is not
// part of the saved state.
void WriteControllerFirmware(const ArrayController& controller, json& c)
{
    const ControllerFirmware& f = controller.firmware;
    // Must match what ReadControllerFirmware leaves when there is no "firmware" block. A new field
    // has to join this test, or its value is lost whenever all the others are at their defaults.
    if (f.twoImages && f.otherRevision == controller.firmwareVersion && f.otherValid && !f.bootOther &&
        !f.tofuSupported && !f.backgroundPaused && f.nvram.empty() && !f.cacheModule)
        return;  // the defaults
    json d = {{"romImages", f.twoImages ? 2 : 1},
              {"inactiveRevision", f.otherRevision},
              {"otherValid", f.otherValid},
              {"bootOther", f.bootOther},
              {"tofu", f.tofuSupported},
              {"backgroundPaused", f.backgroundPaused}};
    if (!f.nvram.empty()) {
        d["nvram"] = json::object();
        // The key is the identifier in decimal, such as "8", the form the reader turns back into a
        // number.
        for (const auto& [identifier, bytes] : f.nvram)
            d["nvram"][std::to_string(identifier)] = Json::ToHex(bytes);
    }
    if (f.cacheModule)
        d["cacheModule"] = {{"model", f.cacheModule->model}, {"revision", f.cacheModule->revision}};
    c["firmware"] = d;
}

} // namespace Sim
