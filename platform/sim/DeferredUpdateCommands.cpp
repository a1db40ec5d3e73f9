#include "platform/sim/DeferredUpdateCommands.h"

#include "common/Time.h"
#include "platform/sim/ControllerFirmware.h"
#include "platform/sim/FirmwareDownload.h"
#include "platform/sim/JsonFields.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <span>

namespace Sim {

namespace {

using json = nlohmann::json;

constexpr std::size_t kDeferredSegmentSize = 32768;
constexpr std::uint32_t kQueueValue = 2;
constexpr std::uint32_t kSignature = 0x436C4272;
constexpr std::size_t kFixedSize = 204;
constexpr std::size_t kStatusAt = 48;
constexpr std::size_t kRequestAt = 92;
constexpr std::size_t kDeferredRecordSize = 156;
constexpr std::size_t kInstructionSize = 40;
// Status record fields, from the start of the record.
constexpr std::size_t kGlobalStatus = 4;
constexpr std::size_t kStatus = 8;
constexpr std::size_t kUpdateDate = 20;
constexpr std::size_t kUpdateTime = 24;
// dwStatus values: queued as the host built it, then run.
constexpr std::uint32_t kUpdated = 2;
constexpr std::uint32_t kUpdateFailed = 3;

std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t Get24Big(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint64_t{bytes[at]} << 16 | std::uint64_t{bytes[at + 1]} << 8 | bytes[at + 2];
}

bool CrcHolds(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length, std::uint32_t stored)
{
    if (at > bytes.size() || length > bytes.size() - at)
        return false;
    return crc32(crc32(0L, Z_NULL, 0), bytes.data() + at, static_cast<uInt>(length)) == stored;
}

std::string Unpadded(std::span<const std::uint8_t> bytes)
{
    std::string text(bytes.begin(), bytes.end());
    const auto last = text.find_last_not_of(std::string(" \0", 2));
    text.erase(last == std::string::npos ? 0 : last + 1);
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The package the collected bytes hold, when its header, CRCs and drive
// check out; the zeros that fill the last segment are cut off.
std::optional<std::vector<std::uint8_t>> CheckedPackage(std::span<const std::uint8_t> bytes, const PhysicalDrive& drive)
{
    if (bytes.size() < kFixedSize || Get32(bytes, 0) != kSignature)
        return std::nullopt;
    const std::uint64_t requestSize = Get32(bytes, 28);
    const std::uint64_t dataOffset = Get32(bytes, 36);
    const std::uint64_t dataSize = Get32(bytes, 40);
    const std::uint64_t length = kRequestAt + requestSize + dataSize;
    if (requestSize < kDeferredRecordSize - 44 || length > bytes.size() ||
        (dataSize != 0 && dataOffset != kRequestAt + requestSize))
        return std::nullopt;
    const bool crcs = CrcHolds(bytes, 12, 36, Get32(bytes, 8)) && CrcHolds(bytes, kStatusAt, 44, Get32(bytes, 20)) &&
                      CrcHolds(bytes, kRequestAt, requestSize, Get32(bytes, 32)) &&
                      (dataSize == 0 ? Get32(bytes, 44) == 0 : CrcHolds(bytes, dataOffset, dataSize, Get32(bytes, 44)));
    if (!crcs || Unpadded(bytes.subspan(172, 20)) != drive.serialNumber)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

DeferredPackage& PackageOf(DeferredUpdates& updates, std::uint16_t drive)
{
    for (DeferredPackage& p : updates.packages)
        if (p.drive == drive)
            return p;
    updates.packages.push_back({drive, {}, false, {}});
    return updates.packages.back();
}

ControllerReply CollectSegment(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    DeferredUpdates& u = c.deferredUpdates;
    const std::uint16_t drive = request.DriveIndex();
    const auto count = static_cast<std::uint8_t>(request.target32 >> 16);
    const auto number = static_cast<std::uint8_t>(request.target32 >> 8);
    if (u.ddffVersion.empty() || c.FindDrive(drive) == nullptr || request.dataOut.size() != kDeferredSegmentSize ||
        count == 0 || number == 0 || number > count)
        return ControllerReply::Invalid(0x24);
    if (number == 1) {
        u.collectingDrive = drive;
        u.segmentCount = count;
        u.segmentsCollected = 0;
        u.collected.clear();
    }
    if (u.collectingDrive != drive || u.segmentCount != count || u.segmentsCollected + 1 != number) {
        u.collected.clear();
        u.segmentsCollected = 0;
        return ControllerReply::Invalid(0x24);  // out of order
    }
    u.collected.insert(u.collected.end(), request.dataOut.begin(), request.dataOut.end());
    ++u.segmentsCollected;
    return ControllerReply::Done();
}

// Runs the package's WRITE BUFFER instructions against the drive; true only
// when every one was taken and a whole image reached the drive (running or
// saved for its next start).
bool RunPackage(const std::vector<std::uint8_t>& package, PhysicalDrive& drive)
{
    bool imageTaken = false;
    const std::span<const std::uint8_t> bytes(package);
    const std::uint32_t count = Get32(bytes, 196);
    const std::uint64_t dataOffset = Get32(bytes, 36);
    DownloadTable downloads;
    const FirmwareAcceptance accepts{FirmwareTarget::Drive, drive.model, 4};
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = kFixedSize + i * kInstructionSize;
        if (at + kInstructionSize > bytes.size())
            return false;
        const auto record = bytes.subspan(static_cast<std::size_t>(at), kInstructionSize);
        if (record[0] != 'S' || record[24] != 0x3B)
            continue;  // resets, pauses and readiness: nothing to simulate
        const std::uint64_t from = dataOffset + Get32(record, 8);
        const std::uint64_t length = Get32(record, 12);
        if (length != 0 && (from > bytes.size() || length > bytes.size() - from))
            return false;
        FirmwareChunk chunk;
        chunk.mode = record[25] & 0x1F;
        chunk.offset = Get24Big(record, 27);
        chunk.data = bytes.subspan(static_cast<std::size_t>(length == 0 ? 0 : from), static_cast<std::size_t>(length));
        const FirmwareResult result =
            ReceiveFirmware(downloads, "deferred", chunk, drive.firmware, drive.firmwareStore, accepts);
        if (result == FirmwareResult::Refused || result == FirmwareResult::Rejected)
            return false;
        // A download ends when its image is whole and checked.
        if (result == FirmwareResult::Activated || downloads.count("deferred") == 0)
            imageTaken = true;
    }
    return imageTaken && downloads.empty();
}

ControllerReply QueueUpdate(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    DeferredUpdates& u = c.deferredUpdates;
    const std::uint16_t drive = request.DriveIndex();
    const PhysicalDrive* target = c.FindDrive(drive);
    if (target == nullptr || Get32(request.dataOut, 0) != kQueueValue)
        return ControllerReply::Invalid(0x24);
    const bool complete = u.collectingDrive == drive && u.segmentCount != 0 && u.segmentsCollected == u.segmentCount;
    const auto package = complete ? CheckedPackage(u.collected, *target) : std::nullopt;
    u.collected.clear();
    u.segmentsCollected = 0;
    u.segmentCount = 0;
    // The controller tries the package on the drive's image checks before it
    // queues it: one that would not update the drive is refused now, not
    // found failed after the restart.
    PhysicalDrive trial = *target;
    if (!package || !RunPackage(*package, trial))
        return FlashRefused();
    DeferredPackage& queued = PackageOf(u, drive);
    queued.package = *package;
    queued.queued = true;
    queued.record.assign(package->begin() + kStatusAt, package->begin() + kStatusAt + kDeferredRecordSize);
    return ControllerReply::Done(true);
}

ControllerReply SenseUpdate(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    const std::uint16_t drive = request.DriveIndex();
    if (c.FindDrive(drive) == nullptr)
        return ControllerReply::Invalid(0x24);
    for (const DeferredPackage& p : c.deferredUpdates.packages)
        if (p.drive == drive)
            return ControllerReply::Data(p.record);
    return ControllerReply::Data(std::vector<std::uint8_t>(kDeferredRecordSize, 0));
}

} // namespace

void AddDeferredUpdateHandlers(ControllerHandlerTable& table)
{
    table[{0x36, true}] = CollectSegment;
    table[{0x37, true}] = QueueUpdate;
    table[{0x27, false}] = SenseUpdate;
}

void RunDeferredUpdates(ArrayController& controller)
{
    DeferredUpdates& u = controller.deferredUpdates;
    u.collected.clear();
    u.segmentsCollected = 0;
    u.segmentCount = 0;
    for (DeferredPackage& p : u.packages) {
        PhysicalDrive* drive = controller.FindDrive(p.drive);
        if (!p.queued || drive == nullptr)
            continue;
        const bool updated = RunPackage(p.package, *drive);
        const Common::time now;
        const std::tm& local = now.GetLocalTime();
        p.record.resize(kDeferredRecordSize, 0);
        Put32(p.record, kGlobalStatus, updated ? 0 : 1);
        Put32(p.record, kStatus, updated ? kUpdated : kUpdateFailed);
        Put32(p.record, kUpdateDate,
              static_cast<std::uint32_t>((local.tm_year + 1900) << 16 | (local.tm_mon + 1) << 8 | local.tm_mday));
        Put32(p.record, kUpdateTime, static_cast<std::uint32_t>(local.tm_hour << 16 | local.tm_min << 8 | local.tm_sec));
        p.queued = false;
        p.package.clear();
    }
}

void ReadDeferredUpdates(const json& c, const std::string& path, ArrayController& controller)
{
    DeferredUpdates& u = controller.deferredUpdates;
    u.ddffVersion = Json::GetString(c, path, "ddffVersion", "");
    if (!u.ddffVersion.empty() && u.ddffVersion.size() != 4)
        Json::Fail(Json::Join(path, "ddffVersion"), "four characters");
    const json& packages = Json::GetArray(c, path, "deferredUpdates");
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const std::string p = Json::Join(path, "deferredUpdates") + "[" + std::to_string(i) + "]";
        const json& entry = packages[i];
        Json::ExpectObject(entry, p, {"drive", "queued", "package", "record"});
        DeferredPackage package;
        package.drive = static_cast<std::uint16_t>(Json::RequireUInt(entry, p, "drive", 0, 0xFFFE));
        package.queued = Json::GetBool(entry, p, "queued", false);
        package.package = Json::FindHexBytes(entry, p, "package").value_or(std::vector<std::uint8_t>{});
        package.record = Json::FindHexBytes(entry, p, "record").value_or(std::vector<std::uint8_t>{});
        package.record.resize(kDeferredRecordSize, 0);
        u.packages.push_back(std::move(package));
    }
}

void WriteDeferredUpdates(const ArrayController& controller, json& c)
{
    const DeferredUpdates& u = controller.deferredUpdates;
    if (!u.ddffVersion.empty())
        c["ddffVersion"] = u.ddffVersion;
    if (u.packages.empty())
        return;
    json packages = json::array();
    for (const DeferredPackage& p : u.packages) {
        json entry = {{"drive", p.drive}, {"queued", p.queued}, {"record", Json::ToHex(p.record)}};
        if (!p.package.empty())
            entry["package"] = Json::ToHex(p.package);
        packages.push_back(entry);
    }
    c["deferredUpdates"] = packages;
}

} // namespace Sim
