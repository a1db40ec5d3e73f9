// IOCTL_STORAGE_QUERY_PROPERTY: the miniport property of an adapter; the
// device descriptor, the device identifiers and the access alignment of a
// disk.
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/Request.h"

#include <algorithm>
#include <cstring>

namespace Sim {

namespace {

// Lays out the fixed structure first and appends the texts behind it, each ended by a zero byte.
// The structure's offset fields tell the host where each text begins.
std::vector<std::uint8_t> DeviceDescriptor(const OsDisk& disk)
{
    std::vector<std::uint8_t> data(sizeof(win::STORAGE_DEVICE_DESCRIPTOR), 0);
    // The offset is stored before the text is appended, because the current size is where the text
    // will start. After a three-letter vendor the product follows four bytes later. The field is
    // named by its offset, not by a pointer, since growing the vector may move the data.
    auto addText = [&](std::size_t offsetField, const std::string& text) {
        Bytes::PutLittle(data, offsetField, 4, data.size());
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
    };
    data[8] = disk.identity.peripheralType;
    data[11] = 1;  // command queuing
    addText(offsetof(win::STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset), disk.identity.vendor);
    addText(offsetof(win::STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset), disk.identity.product);
    addText(offsetof(win::STORAGE_DEVICE_DESCRIPTOR, ProductRevisionOffset), disk.identity.revision);
    addText(offsetof(win::STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset), Bytes::Unpadded(disk.identity.serialNumber));
    Bytes::PutLittle(data, offsetof(win::STORAGE_DEVICE_DESCRIPTOR, BusType), 4,
                     static_cast<std::uint32_t>(disk.busType));
    Bytes::PutLittle(data, 0, 4, sizeof(win::STORAGE_DEVICE_DESCRIPTOR));
    // The total size includes the texts, so it can only be written after the last one is appended.
    Bytes::PutLittle(data, 4, 4, data.size());
    return data;
}

// Builds a header followed by one entry of varying length per designator. A disk without
// designators gets the header alone, with a count of zero.
std::vector<std::uint8_t> DeviceIdDescriptor(const OsDisk& disk)
{
    std::vector<std::uint8_t> data(offsetof(win::STORAGE_DEVICE_ID_DESCRIPTOR, Identifiers), 0);
    const auto& designators = disk.identity.designators;
    for (const auto& d : designators) {
        const std::size_t at = data.size();
        // Each entry is its 16-byte head plus the identifier, rounded up to four bytes so that the
        // next entry is aligned. Five identifier bytes make 21, rounded to 24; eight make exactly
        // 24.
        const std::size_t size = (offsetof(win::STORAGE_IDENTIFIER, Identifier) + d.bytes.size() + 3) / 4 * 4;
        data.resize(at + size, 0);
        Bytes::PutLittle(data, at, 4, d.codeSet);
        Bytes::PutLittle(data, at + 4, 4, d.type);
        Bytes::PutLittle(data, at + 8, 2, d.bytes.size());
        // The distance to the next entry includes the padding, while the identifier size above
        // does not. The last entry carries a distance too, so a reader must stop by the count in
        // the header.
        Bytes::PutLittle(data, at + 10, 2, size);
        Bytes::PutLittle(data, at + 12, 4, d.association);
        std::copy(d.bytes.begin(), d.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at + 16));
    }
    Bytes::PutLittle(data, 0, 4, 1);
    Bytes::PutLittle(data, 4, 4, data.size());
    Bytes::PutLittle(data, 8, 4, designators.size());
    return data;
}

std::vector<std::uint8_t> AccessAlignment(const OsDisk& disk)
{
    win::STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR alignment{};
    alignment.Version = sizeof(alignment);
    alignment.Size = sizeof(alignment);
    alignment.BytesPerCacheLine = 64;
    alignment.BytesPerLogicalSector = disk.identity.blockSize;
    // Physical and logical sectors are equal, so the disk shows no sector emulation, and the
    // alignment offset stays zero.
    alignment.BytesPerPhysicalSector = disk.identity.blockSize;
    std::vector<std::uint8_t> data(sizeof(alignment));
    std::memcpy(data.data(), &alignment, sizeof(alignment));
    return data;
}

} // namespace

// Checks the query, builds the whole answer for the endpoint's kind, and only then looks at the
// injected fault, the query type and the output buffer. An unsupported property is therefore
// refused the same way for both query types.
win::DWORD AnswerPropertyQuery(Request& request, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                               win::DWORD& bytesReturned)
{
    // The property and the query type take four bytes each; anything shorter cannot be read.
    if (input.size() < 8) {
        return win::ERROR_INVALID_PARAMETER;
    }
    const auto property = static_cast<std::int32_t>(Bytes::GetLittle(input, 0, 4));
    const auto query = static_cast<std::int32_t>(Bytes::GetLittle(input, 4, 4));
    if (query != win::PropertyStandardQuery && query != win::PropertyExistsQuery) {
        return win::ERROR_INVALID_PARAMETER;
    }
    std::vector<std::uint8_t> answer;
    const Endpoint& endpoint = request.Target();
    if (endpoint.kind == Endpoint::Kind::Adapter) {
        if (property != win::StorageMiniportProperty) {
            return win::ERROR_NOT_SUPPORTED;
        }
        answer.assign(8, 0);  // the miniport descriptor's version and size
        Bytes::PutLittle(answer, 0, 4, 8);
        Bytes::PutLittle(answer, 4, 4, 8);
    } else if (endpoint.kind == Endpoint::Kind::Disk) {
        const OsDisk* disk = request.State().os.FindDisk(endpoint.disk);
        // The endpoint can name a disk that the system's list no longer holds.
        if (disk == nullptr) {
            return win::ERROR_NOT_READY;
        }
        if (property == win::StorageDeviceProperty) {
            answer = DeviceDescriptor(*disk);
        } else if (property == win::StorageDeviceIdProperty) {
            answer = DeviceIdDescriptor(*disk);
        } else if (property == win::StorageAccessAlignmentProperty) {
            answer = AccessAlignment(*disk);
        } else {
            return win::ERROR_NOT_SUPPORTED;
        }
    } else {
        return win::ERROR_INVALID_FUNCTION;
    }
    // The fault comes after the property checks, so an unsupported property keeps its own error,
    // and before the existence query, which fails with it as well.
    if (request.FaultIs(Fault::Type::CheckCondition)) {
        return win::ERROR_IO_DEVICE;
    }
    // Only supported properties get this far, so success is the whole answer; neither the output
    // nor bytesReturned is touched.
    if (query == win::PropertyExistsQuery) {
        return win::ERROR_SUCCESS;
    }
    // Version and size take eight bytes. A host can ask with just these, read the size and ask
    // again with a buffer that holds everything.
    if (output.size() < 8) {
        return win::ERROR_INSUFFICIENT_BUFFER;
    }
    // A short buffer gets what fits; the size field tells the whole.
    const std::size_t n = std::min(answer.size(), output.size());
    std::copy_n(answer.begin(), n, output.begin());
    bytesReturned = static_cast<win::DWORD>(n);
    return win::ERROR_SUCCESS;
}

} // namespace Sim
