#include "platform/sim/EnclosureFirmware.h"

#include "common/Clock.h"
#include "common/ProductData.h"
#include "common/SepFlashProducts.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/ControllerFirmware.h"
#include "platform/sim/SRecordImage.h"

#include <charconv>

namespace Sim {

namespace {

namespace PD = Common::ProductData;

constexpr std::uint8_t kDeferredMode = 0x0E;
constexpr std::size_t kLargestTextImage = 64u << 20;
constexpr float kAddressShiftRevision = 1.42f;
// Where an address-changing processor's new address differs: a byte that
// no simulated address uses for device numbers.
constexpr std::uint64_t kChangedAddressStep = 1ull << 32;
constexpr std::uint64_t kFileTimeTicksPerMillisecond = 10000;
// Download microcode status codes.
constexpr std::uint8_t kAwaitingData = 0x01;
constexpr std::uint8_t kInUseAfterRestart = 0x11;
constexpr std::uint8_t kKeptForActivation = 0x13;
constexpr std::uint8_t kFieldError = 0x80;
constexpr std::uint8_t kImageError = 0x81;

std::uint8_t DownloadStatusOf(FirmwareResult result)
{
    switch (result) {
    case FirmwareResult::Activated:
        return kInUseAfterRestart;
    case FirmwareResult::Accepted:
        return kKeptForActivation;
    case FirmwareResult::Refused:
        return kFieldError;
    case FirmwareResult::Rejected:
        return kImageError;
    }
    return 0;
}

// The flash row of the processor's product, found as the system finds it:
// by its model group, else by its own product id.
const PD::SepFlashProduct* ProductRow(const Enclosure& e)
{
    for (const auto& row : PD::EnclosureGroupRows()) {
        if (e.productId == row.productId) {
            return PD::FindSepFlashProduct(row.groupKey);
        }
    }
    return PD::FindSepFlashProduct(e.productId.c_str());
}

bool TakesTextImages(const Enclosure& e)
{
    const PD::SepFlashProduct* row = ProductRow(e);
    return row != nullptr && row->mode == 0xEF && !row->binaryImage;
}

float RevisionNumber(const std::string& revision)
{
    float value = 0;
    const std::size_t start = revision.find_first_not_of(' ');
    if (start != std::string::npos) {
        std::from_chars(revision.data() + start, revision.data() + revision.size(), value);
    }
    return value;
}

std::uint64_t ShiftLastByte(std::uint64_t address, int by)
{
    const auto last = static_cast<std::uint8_t>((address & 0xFF) + static_cast<std::uint64_t>(by));
    return (address & ~std::uint64_t(0xFF)) | last;
}

void Restart(Enclosure& e, const std::string& before)
{
    e.sasAddress = AddressAfterActivation(e, before, e.firmware);
    e.restartingUntil =
        Common::GetClock().GetSystemTimeAsFileTime() + std::uint64_t(e.restartMilliseconds) * kFileTimeTicksPerMillisecond;
}

ControllerReply RefusedRecord(std::uint64_t offset)
{
    ControllerReply reply = FlashRefused();
    reply.sense[0] |= 0x80;  // INFORMATION valid
    Bytes::PutBig(reply.sense, 3, 4, offset);
    return reply;
}

// A deferred download in S-record text. The pieces arrive in offset order;
// each whole record is checked as it arrives, and the end record hands the
// decoded image to the processor as one binary piece.
ControllerReply TextDownload(Enclosure& e, DownloadTable& downloads, const std::string& name, const ScsiCdb& command,
                             const FirmwareAcceptance& accepts)
{
    const auto& cdb = command.cdb;
    const std::uint64_t offset = Bytes::GetBig(cdb, 3, 3);
    const auto piece = command.dataOut.first(std::min<std::size_t>(command.dataOut.size(), Bytes::GetBig(cdb, 6, 3)));
    auto it = downloads.find(name);
    if (offset == 0 || it == downloads.end()) {
        PendingDownload fresh;
        fresh.pieceLength = piece.size();
        fresh.mode = kDeferredMode;
        fresh.base = offset;
        it = downloads.insert_or_assign(name, std::move(fresh)).first;
    }
    PendingDownload& download = it->second;
    if (piece.empty() || offset != download.base + download.bytes.size() || download.mode != kDeferredMode ||
        download.bytes.size() + piece.size() > kLargestTextImage) {
        downloads.erase(it);
        e.downloadStatus = kFieldError;
        return ControllerReply::CheckCondition(0x05, 0x26, 0x00);  // invalid field in parameter list
    }
    download.bytes.insert(download.bytes.end(), piece.begin(), piece.end());
    SRecordScan scan = ScanSRecords(download.bytes, kLargestTextImage);
    const std::uint64_t base = download.base;
    if (scan.state == SRecordScan::State::Bad) {
        downloads.erase(name);
        e.downloadStatus = kImageError;
        return RefusedRecord(base + scan.badOffset);
    }
    if (scan.state == SRecordScan::State::Incomplete) {
        return ControllerReply::Done();
    }
    downloads.erase(name);
    const std::optional<std::string> staged = e.firmwareStore.staged;
    const FirmwareChunk whole{kDeferredMode, false, 0, scan.binary};
    const FirmwareResult result = ReceiveFirmware(downloads, name, whole, e.firmware, e.firmwareStore, accepts);
    e.downloadStatus = DownloadStatusOf(result);
    if (result != FirmwareResult::Accepted) {
        return FlashRefused();
    }
    return ControllerReply::Done(e.firmwareStore.staged != staged);
}

} // namespace

std::uint64_t AddressAfterActivation(const Enclosure& e, const std::string& before, const std::string& after)
{
    const PD::SepFlashProduct* row = ProductRow(e);
    if (row == nullptr) {
        return e.sasAddress;
    }
    if (row->addressChanging) {
        return e.sasAddress + kChangedAddressStep;
    }
    if (row->addressShift) {
        const bool wasAbove = RevisionNumber(before) > kAddressShiftRevision;
        const bool isAbove = RevisionNumber(after) > kAddressShiftRevision;
        if (!wasAbove && isAbove) {
            return ShiftLastByte(e.sasAddress, 8);
        }
        if (wasAbove && !isAbove) {
            return ShiftLastByte(e.sasAddress, -8);
        }
    }
    return e.sasAddress;
}

void PowerOnEnclosure(const nlohmann::json& device, const std::string& path, Enclosure& e)
{
    const std::string before = e.firmware;
    ReadFirmwareStore(device, path, e.firmware, e.firmwareStore);
    if (e.firmware != before) {
        e.sasAddress = AddressAfterActivation(e, before, e.firmware);
    }
}

std::vector<std::uint8_t> DownloadStatusPage(const Enclosure& e, const DownloadTable& downloads, const std::string& name)
{
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kDescriptor = 16;
    std::vector<std::uint8_t> page(kHeader + kDescriptor, 0);
    page[0] = 0x0E;
    Bytes::PutBig(page, 2, 2, page.size() - 4);
    std::uint8_t* descriptor = page.data() + kHeader;
    descriptor[1] = 0;  // the primary subenclosure
    descriptor[2] = e.downloadStatus;
    Bytes::PutBig(page, kHeader + 4, 4, kLargestTextImage);
    if (const auto pending = downloads.find(name); pending != downloads.end()) {
        descriptor[2] = kAwaitingData;
        Bytes::PutBig(page, kHeader + 12, 4, pending->second.base + pending->second.bytes.size());
    }
    return page;
}

bool EnclosureRestarting(const Enclosure& e)
{
    return e.restartingUntil != 0 && Common::GetClock().GetSystemTimeAsFileTime() < e.restartingUntil;
}

ControllerReply AnswerEnclosureWriteBuffer(Enclosure& e, DownloadTable& downloads, const std::string& name,
                                           const ScsiCdb& command)
{
    const FirmwareAcceptance accepts{FirmwareTarget::EnclosureProcessor, Bytes::Unpadded(e.productId), 4};
    if ((command.cdb[1] & 0x1F) == kDeferredMode && TakesTextImages(e)) {
        return TextDownload(e, downloads, name, command, accepts);
    }
    const std::string before = e.firmware;
    FirmwareResult outcome = FirmwareResult::Refused;
    ControllerReply reply = AnswerWriteBuffer(downloads, name, command, e.firmware, accepts, &e.firmwareStore, &outcome);
    // A piece that leaves the image unfinished changes nothing yet: the
    // download under way is what the status page shows.
    if (downloads.count(name) == 0) {
        e.downloadStatus = DownloadStatusOf(outcome);
    }
    if (outcome == FirmwareResult::Activated) {
        Restart(e, before);
        reply.stateChanged = true;
    }
    return reply;
}

} // namespace Sim
