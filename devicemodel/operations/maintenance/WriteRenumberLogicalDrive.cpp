#include "devicemodel/operations/maintenance/WriteRenumberLogicalDrive.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <cctype>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kNumber = "ATTR_NAME_DRIVE_NUMBER";
constexpr const char* kReorder = "REORDER_LOGICAL_DRIVES";
constexpr std::size_t kStructureSize = 512;
constexpr std::size_t kFixedLength = 44;
constexpr std::uint16_t kDirectLimit = 32;

std::uint16_t LogicalDriveLimit(Core::Device& device)
{
    auto* transport = dynamic_cast<BMICDevice*>(&device);
    return transport != nullptr ? transport->GetMaxLogicalDevices() : 0;
}

} // namespace

std::vector<std::uint8_t> BuildReorderTable(std::uint16_t limit, std::uint16_t from, std::uint16_t to)
{
    std::vector<std::uint16_t> entries(limit);
    for (std::uint16_t i = 0; i < limit; ++i)
        entries[i] = i;
    if (from < limit && to < limit) {
        entries[from] = to;
        entries[to] = from;
    }
    if (limit <= kDirectLimit) {
        std::vector<std::uint8_t> table(kStructureSize, 0);
        for (std::uint16_t i = 0; i < limit; ++i)
            table[i] = static_cast<std::uint8_t>(entries[i]);
        return table;
    }
    // Beyond 234 drives the extended table outgrows the 512 bytes; the
    // structure then is as long as its own total length says.
    const std::size_t total = kFixedLength + 2 * std::size_t(limit);
    std::vector<std::uint8_t> table(std::max(kStructureSize, total), 0);
    Structures::WriteField(kReorder, "wOffsetToExtendedUnitNumber", table, kFixedLength);
    Structures::WriteField(kReorder, "wMaximumLogicalDevicesSupported", table, limit);
    Structures::WriteField(kReorder, "dwTotalStructureLength", table, total);
    Structures::WriteField(kReorder, "dwFixedStructureLength", table, kFixedLength);
    for (std::uint16_t i = 0; i < limit; ++i) {
        table[kFixedLength + 2 * std::size_t(i)] = static_cast<std::uint8_t>(entries[i] & 0xFF);
        table[kFixedLength + 2 * std::size_t(i) + 1] = static_cast<std::uint8_t>(entries[i] >> 8);
    }
    return table;
}

std::optional<std::uint32_t> ParseDriveNumber(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    std::uint32_t value = 0;
    bool digits = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        digits = true;
        value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(text[at] - '0'), 0x10000);
    }
    if (!digits || (negative && value != 0))
        return std::nullopt;
    return value;
}

Common::shared_ptr<Core::Capability> WriteRenumberLogicalDrive::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (!device || !device->HasAttribute(kNumber))
        return root;
    const std::string current = device->GetValueFor(kNumber);
    Common::shared_ptr<Core::Capability> parameter(
        new Core::CapabilityClass(kNumber, "ATTR_VALUE_INSTANCE_TYPE_NUMERIC", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    const std::uint16_t limit = LogicalDriveLimit(*device);
    for (std::uint16_t n = 0; n < limit; ++n) {
        const std::string text = std::to_string(n);
        parameter->AddSubCapability(Common::shared_ptr<Core::Capability>(
            new Core::CapabilityInstance(text, text == current, text == current)));
    }
    root->AddSubCapability(parameter);
    return root;
}

Core::OperationReturn WriteRenumberLogicalDrive::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kNumber)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kNumber, result);
        return result;
    }
    const std::uint16_t limit = LogicalDriveLimit(logicalDrive);
    const std::optional<std::uint32_t> requested = ParseDriveNumber(GetArgument(kNumber));
    if (!requested || *requested >= limit) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kNumber, result);
        return result;
    }
    const std::vector<std::uint8_t> table = BuildReorderTable(
        limit, Schema::GetLogicalDriveNumber(logicalDrive), static_cast<std::uint16_t>(*requested));
    SetControllerCommand<ReorderLogicalDriveTrait> reorder(ReorderLogicalDriveTrait::Structure{}, 0);
    reorder.Data() = Common::copy_ptr<ReorderLogicalDriveTrait::Structure>::FromBytes(table.data(), table.size());
    ExecuteBmicAndReportFailure(reorder, logicalDrive, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteRenumberLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRenumberLogicalDriveFilter);
}

Core::FilterReturn WriteRenumberLogicalDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterIsDataLogicalDevice().Apply(device);
    if (answer.IsAvailable())
        answer = FilterIsNotCaching().Apply(device);
    if (answer.IsAvailable())
        answer = FilterControllerStatus().Apply(device);
    if (answer.IsAvailable())
        answer = FilterConfiguredController().Apply(device);
    if (!answer.IsAvailable() || !device)
        return answer;
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller || !controller->HasAttributeWithValue("ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND",
                                                          "ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE");
    const std::string status = device->GetValueFor("ATTR_NAME_STATUS");
    if (status == "ATTR_VALUE_STATUS_NOT_CONFIGURED")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED");
    if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING");
    return answer;
}

} // namespace Operations
