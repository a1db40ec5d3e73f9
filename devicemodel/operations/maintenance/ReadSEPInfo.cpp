#include "devicemodel/operations/maintenance/ReadSEPInfo.h"

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/discovery/EnclosureNameTables.h"
#include "devicemodel/operations/maintenance/FixedFieldToString.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/EnclosureCommands.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

namespace PD = Common::ProductData;
using namespace Interface::SysMod;

constexpr std::size_t kMemorySize = 256;
constexpr std::uint8_t kIoModuleBuffer = 0x20;
constexpr std::uint8_t kFirstBackplaneBuffer = 0x01;

constexpr std::uint8_t kContinuationItem = 0x4;
constexpr std::uint8_t kEndItem = 0xF;
constexpr std::uint8_t kLogItem = 0x04;
constexpr std::uint8_t kBoardItem = 0x0D;
constexpr std::uint8_t kBoardSerialSubItem = 0x3D;
constexpr std::uint8_t kSerialNumberItem = 0x0E;
constexpr std::uint8_t kPartNumberItem = 0x0F;
constexpr std::uint8_t kSystemSkuItem = 0x10;
constexpr std::uint8_t kSparePartNumberItem = 0x11;

constexpr std::uint8_t kAsicDescriptorId = 0x11;
constexpr std::size_t kAsicDescriptorOffset = 12;
constexpr std::size_t kAsicRevisionOffset = 20;

constexpr SEPRecordNames kIoModuleNames = {
    "ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE",
    "ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION",
    "ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER",
    "ATTR_NAME_IO_MODULE_SERIAL_NUMBER",
    "ATTR_NAME_IO_MODULE_PART_NUMBER",
    "ATTR_NAME_IO_MODULE_SYSTEM_SKU",
    "ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER",
};

constexpr SEPRecordNames kBackplaneNames = {
    "ATTR_NAME_BACKPLANE_1_LOG_SERVICE_INFORMATION",
    "ATTR_NAME_BACKPLANE_1_LOG_POST_INFORMATION",
    "ATTR_NAME_BACKPLANE_1_LOG_RUNTIME_INFORMATION",
    "ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_CODE",
    "ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION",
    "ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER",
    "ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER",
    "ATTR_NAME_BACKPLANE_1_PART_NUMBER",
    "ATTR_NAME_BACKPLANE_1_SYSTEM_SKU",
    "ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER",
};

bool IsRecordEnclosure(const std::string& name)
{
    const auto names = PD::RecordEnclosureNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void SetText(Core::AttributeSubscriber& device, const char* name, const std::string& text)
{
    if (!text.empty())
        device.SetAttribute(Core::NamedAttribute(name, text));
}

std::string Hex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (std::uint8_t byte : bytes)
        text += Common::ByteToHex(byte);
    return text;
}

// The last diagnostic record: service and POST codes, run time, failure
// code and description. An item shorter than its 32 bytes gives only the
// fields it holds.
void PublishLogItem(std::span<const std::uint8_t> data, Core::AttributeSubscriber& device, const SEPRecordNames& names)
{
    if (data.size() >= 1)
        SetText(device, names.logServiceInformation, Hex(data.subspan(0, 1)));
    if (data.size() >= 2)
        SetText(device, names.logPostInformation, Hex(data.subspan(1, 1)));
    if (data.size() >= 6)
        SetText(device, names.logRuntimeInformation,
                Common::UInt32ToHex(static_cast<unsigned>(LoadLittleEndian(data.data() + 2, 4))));
    if (data.size() >= 12)
        SetText(device, names.logDiagnosticFailureCode, Hex(data.subspan(6, 6)));
    if (data.size() > 12)
        SetText(device, names.logDiagnosticFailureDescription,
                FixedFieldToString(data.data() + 12, std::min<std::size_t>(data.size() - 12, 20)));
}

// Sub-items of the board item, each with a 3-byte header; the board serial
// number is the one whose low six bits name it.
void PublishBoardItem(std::span<const std::uint8_t> data, Core::AttributeSubscriber& device,
                      const SEPRecordNames& names)
{
    std::size_t at = 0;
    while (at + 3 <= data.size()) {
        const std::size_t length = LoadLittleEndian(data.data() + at + 1, 2);
        const std::size_t held = std::min(length, data.size() - (at + 3));
        if ((data[at] & 0x3F) == kBoardSerialSubItem)
            SetText(device, names.boardSerialNumber, FixedFieldToString(data.data() + at + 3, held));
        at += 3 + length;
    }
}

void PublishLargeItem(std::uint8_t name, std::span<const std::uint8_t> data, Core::AttributeSubscriber& device,
                      const SEPRecordNames& names)
{
    const auto text = [&data] { return FixedFieldToString(data.data(), data.size()); };
    switch (name) {
    case kLogItem:
        PublishLogItem(data.first(std::min<std::size_t>(data.size(), 32)), device, names);
        break;
    case kBoardItem:
        PublishBoardItem(data, device, names);
        break;
    case kSerialNumberItem:
        SetText(device, names.serialNumber, text());
        break;
    case kPartNumberItem:
        SetText(device, names.partNumber, Common::Trim(text()));
        break;
    case kSystemSkuItem:
        SetText(device, names.systemSku, Common::Trim(text()));
        break;
    case kSparePartNumberItem:
        SetText(device, names.sparePartNumber, Common::Trim(text()));
        break;
    default:
        break;
    }
}

void ReadSEPSubComponentInfo(Schema::SEP& sep, std::uint8_t bufferNumber, const SEPRecordNames& names)
{
    auto* transport = dynamic_cast<SCSIDevice*>(&sep);
    if (transport == nullptr)
        return;
    std::uint8_t memory[kMemorySize] = {};
    ReadSEPSubComponentNVRAM read(bufferNumber, memory, sizeof memory);
    read.SetNoCacheStore(true);
    if (!read.Send(transport))
        return;
    const std::size_t next = ParseSEPResourceItems(memory, 0, sep, names);
    if (next < kMemorySize)
        ParseSEPResourceItems(memory, next, sep, names);
}

} // namespace

std::size_t ParseSEPResourceItems(std::span<const std::uint8_t> buffer, std::size_t start,
                                  Core::AttributeSubscriber& device, const SEPRecordNames& names)
{
    std::size_t next = buffer.size();
    std::size_t at = start;
    while (at < buffer.size()) {
        const std::uint8_t item = buffer[at];
        if (item == 0x00) {
            ++at;
            continue;
        }
        const std::size_t left = buffer.size() - at;
        if ((item & 0x80) == 0) {
            const std::uint8_t name = (item >> 3) & 0x0F;
            const std::size_t length = item & 0x07;
            if (name == kEndItem)
                break;
            if (name == kContinuationItem && length >= 2 && left > 2) {
                std::size_t pointer = LoadLittleEndian(&buffer[at + 1], 2);
                if (length > 2 && left > 4)
                    pointer |= static_cast<std::size_t>(LoadLittleEndian(&buffer[at + 3], 2)) << 16;
                next = pointer;
            }
            at += 1 + length;
            continue;
        }
        if (left < 3)
            break;
        const std::size_t length = LoadLittleEndian(&buffer[at + 1], 2);
        const std::span<const std::uint8_t> data = buffer.subspan(at + 3, std::min(length, left - 3));
        PublishLargeItem(item & 0x7F, data, device, names);
        at += 3 + length;
    }
    return next;
}

Core::OperationReturn ReadSEPInfo::visit(Schema::SEP& sep)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::string name = EnclosureNameTable(sep.GetSharedThis());
    if (name == PD::ExpanderCardName()) {
        std::uint8_t record[24] = {};
        ReadExpanderAsicRevision read(record);
        if (!ExecuteScsiAndReportFailure(read, sep, result))
            return result;
        if (record[kAsicDescriptorOffset] != kAsicDescriptorId) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                     "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID"));
            return result;
        }
        // Revisions count from A; the reply's number was put in host order.
        const auto revision = static_cast<std::uint8_t>(LoadLittleEndian(record + kAsicRevisionOffset, 4));
        sep.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_ASIC_REVISION", std::string("Rev ") + static_cast<char>('A' + revision)));
    } else if (IsRecordEnclosure(name)) {
        ReadSEPSubComponentInfo(sep, kIoModuleBuffer, kIoModuleNames);
        ReadSEPSubComponentInfo(sep, kFirstBackplaneBuffer, kBackplaneNames);
    }
    return result;
}

Common::shared_ptr<Core::Filter> ReadSEPInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadSEPInfoFilter);
}

Core::FilterReturn ReadSEPInfoFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device || !device->HasAttribute("ATTR_NAME_PRODUCT_ID"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    const std::string name = EnclosureNameTable(device);
    if (name != PD::ExpanderCardName() && !IsRecordEnclosure(name))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    return Core::FilterReturn();
}

} // namespace Operations
