#include "devicemodel/schema/DeviceAddressFields.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <zlib.h>

namespace Schema {

std::string GetDeviceAddressField(const std::string& address, std::size_t index)
{
    if (index >= kDeviceAddressFieldCount)
        return std::string();
    std::size_t start = 0;
    for (std::size_t field = 0; field < index; ++field) {
        std::size_t separator = address.find("\r\n", start);
        if (separator == std::string::npos)
            return std::string();
        start = separator + 2;
    }
    std::size_t end = address.find("\r\n", start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::uint16_t GetScsiDeviceNumber(Core::Device& device)
{
    auto* scsi = dynamic_cast<ScsiTransport*>(&device);
    return scsi != nullptr ? GetDeviceNumberFromAddress(scsi->GetScsiAddress()) : 0;
}

std::string AddressChecksumIdentity(const std::string& address)
{
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(address.data()), static_cast<uInt>(address.size()));
    return "CHK_" + Common::UInt64ToString(crc);
}

} // namespace Schema
