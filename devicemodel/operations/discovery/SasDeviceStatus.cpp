/*
 * Reads single fields of a drive status answer by name and publishes the useful ones as attributes
 * of the device. The publishing functions write different attributes and do not rely on each
 * other's results. A box or path out of range, or a path feature the controller does not claim,
 * leaves the matching attributes as they were.
 */
#include "devicemodel/operations/discovery/SasDeviceStatus.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

constexpr std::size_t kSasWwidBytes = 8;
constexpr std::uint64_t kMaxPaths = 8;

} // namespace

std::uint8_t SasDeviceBoxIndex(std::span<const std::uint8_t> status)
{
    return static_cast<std::uint8_t>(FieldValue(kDriveStatusAnswer, "bBoxIndex", status));
}

std::string DriveModelPart(std::span<const std::uint8_t> status, std::size_t offset, std::size_t length)
{
    const auto model = Structures::FieldBytes(kDriveStatusAnswer, "sDriveModel", status);
    if (!model || offset >= model->size())
        return std::string();
    // The cut keeps the range inside the field: with a 40-byte model, offset 8 and length 100 give
    // 32 bytes.
    const auto part = model->subspan(offset, std::min(length, model->size() - offset));
    std::string text(part.begin(), part.end());
    // Without a NUL, find gives npos and the whole text is kept.
    return text.substr(0, text.find('\0'));
}

void PublishSasDevicePlace(Core::Device& device, const Core::Device* controller, std::span<const std::uint8_t> status)
{
    std::string port;
    if (controller != nullptr && controller->HasAttributeWithValue("ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED",
                                                                   "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"))
        port = TrimmedFieldText(kDriveStatusAnswer, "bLongConnectorName", status);
    // Also reached when long names are supported but the field is blank.
    if (port.empty())
        port = FieldText(kDriveStatusAnswer, "sPhysicalPort", status);
    SetValueUnlessEmpty(device, "ATTR_NAME_PORT", port == "??" ? std::string("ATTR_VALUE_PORT_UNKNOWN") : port);

    const std::uint64_t box = FieldValue(kDriveStatusAnswer, "bPhysicalBox", status);
    if (box >= 1 && box <= 254)
        SetValueUnlessEmpty(device, "ATTR_NAME_BOX", Common::UInt64ToString(box));
}

void PublishSasDeviceWwid(Core::Device& device, std::span<const std::uint8_t> status)
{
    const auto wwid = Structures::FieldBytes(kDriveStatusAnswer, "bWWID", status);
    // A shorter field would be read past its end, so it publishes nothing.
    if (wwid && wwid->size() >= kSasWwidBytes)
        SetValueUnlessEmpty(device, "ATTR_NAME_WWID", BytesToHexText(wwid->data(), kSasWwidBytes, ""));
}

void PublishSasDeviceActivePath(Core::Device& device, const Core::Device* controller,
                                std::span<const std::uint8_t> status)
{
    if (controller == nullptr ||
        !controller->HasAttributeWithValue("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE"))
        return;
    const std::uint64_t path = FieldValue(kDriveStatusAnswer, "bActivePathNumber", status);
    const std::uint64_t present = FieldValue(kDriveStatusAnswer, "bRedundantPathPresentMap", status);
    // The range test comes first, since shifting a 64-bit map by 64 or more is undefined. Path 2
    // with map 0x05 passes, as 0x05 shifted right by 2 is 1; path 1 does not.
    if (path >= kMaxPaths || ((present >> path) & 1) == 0)
        return;
    // The path number counts from 0, the field names from 1, so path 2 reads sMultiPathPort3.
    const std::string number = std::to_string(path + 1);
    SetValueUnlessEmpty(device, "ATTR_NAME_ACTIVE_PATH_PORT",
                        FieldText(kDriveStatusAnswer, "sMultiPathPort" + number, status));
    SetValueUnlessEmpty(device, "ATTR_NAME_ACTIVE_PATH_BOX",
                        Common::UInt64ToString(FieldValue(kDriveStatusAnswer, "bMultiPathBox" + number, status)));
}

} // namespace Operations
