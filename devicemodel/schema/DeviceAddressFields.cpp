/*
 * Derives device numbers and substitute identities from address texts.
 */
#include "devicemodel/schema/DeviceAddressFields.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <zlib.h>

namespace Schema {

std::uint16_t GetScsiDeviceNumber(Core::Device& device)
{
    auto* scsi = dynamic_cast<ScsiTransport*>(&device);
    return scsi != nullptr ? GetDeviceNumberFromAddress(scsi->GetScsiAddress()) : 0;
}

std::string AddressChecksumIdentity(const std::string& address)
{
    // The checksum starts from 0, so an empty address gives "CHK_0", while the text "123456789"
    // gives "CHK_3421780262". Equal addresses always give equal identities.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(address.data()), static_cast<uInt>(address.size()));
    return "CHK_" + Common::UInt64ToString(crc);
}

} // namespace Schema
