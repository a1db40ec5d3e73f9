/*
 * Two read operations share one pattern: start from success, run a SCSI command into a small reply
 * buffer, and set attributes on the processor only if the command succeeded. Each operation
 * supplies its own filter, and both filters go through one helper that differs only in the support
 * query it is given.
 */
#include "devicemodel/operations/create/ReadSEPSettings.h"

#include "devicemodel/schema/SEP.h"
#include "devicemodel/sysmod/EnclosureCommands.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <array>
#include <cstdint>

namespace Operations {

namespace {

// The mode number in the reply is the index, so the order of the entries must not change.
constexpr std::array<const char*, 8> kNvramModes = {
    "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_0", "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_1",
    "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_2", "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_3",
    "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_4", "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_5",
    "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_6", "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_7"};

constexpr std::array<const char*, 8> kCurrentModes = {
    "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_0", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1",
    "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_2", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_3",
    "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_4", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_5",
    "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_6", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_7"};

// The bound keeps a mode of 8 or more from indexing past the table; the attribute is then not
// touched.
void PublishMode(Schema::SEP& sep, const char* name, const std::array<const char*, 8>& texts, std::uint8_t mode)
{
    if (mode < texts.size())
        sep.SetAttribute(Core::NamedAttribute(name, texts[mode]));
}

// A processor that is not a Schema::SEP cannot be asked at all.
Core::FilterReturn SepSettingFilter(const Common::shared_ptr<Core::Device>& device,
                                    bool (Schema::SEP::*supported)() const)
{
    // A null device, or one of another type, gets the untouched answer.
    Core::FilterReturn answer;
    if (!device || !device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"))
        return answer;
    auto* sep = dynamic_cast<Schema::SEP*>(device.get());
    // The null test must come first, since the support query is called through the cast pointer.
    if (sep == nullptr || !(sep->*supported)())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    return answer;
}

} // namespace

Core::OperationReturn ReadSEPConfigurationMode::visit(Schema::SEP& sep)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    std::uint8_t reply[4] = {};
    // Qualified, because inside this class the bare name means the operation itself.
    Interface::SysMod::ReadSEPConfigurationMode command(reply);
    // Both the return value and the status must be good before the reply bytes are used.
    if (!Interface::SysMod::ExecuteScsiAndReportFailure(command, sep, result) || !result.IsSuccess())
        return result;
    // Byte 0 holds the mode kept in NVRAM and byte 1 the one in force; the other two bytes are not
    // used.
    PublishMode(sep, "ATTR_NAME_NVRAM_CONFIGURATION_MODE", kNvramModes, reply[0]);
    PublishMode(sep, "ATTR_NAME_CURRENT_CONFIGURATION_MODE", kCurrentModes, reply[1]);
    return result;
}

Common::shared_ptr<Core::Filter> ReadSEPConfigurationMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadSEPConfigurationModeFilter);
}

Core::OperationReturn ReadSEPZoning::visit(Schema::SEP& sep)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    std::uint8_t reply[2] = {};
    Interface::SysMod::ReadSEPZoning command(reply);
    if (!Interface::SysMod::ExecuteScsiAndReportFailure(command, sep, result) || !result.IsSuccess())
        return result;
    // Any other pair of bytes publishes false, so the attribute is set after every successful
    // read.
    const bool enabled = reply[0] == 2 && reply[1] == 0;
    sep.SetAttribute(Core::NamedAttribute("ATTR_NAME_ENABLE_SEP_ZONING", enabled
                                                                             ? "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE"
                                                                             : "ATTR_VALUE_ENABLE_SEP_ZONING_FALSE"));
    return result;
}

Common::shared_ptr<Core::Filter> ReadSEPZoning::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadSEPZoningFilter);
}

Core::FilterReturn ReadSEPConfigurationModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return SepSettingFilter(device, &Schema::SEP::IsConfigurationModeSupported);
}

Core::FilterReturn ReadSEPZoningFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return SepSettingFilter(device, &Schema::SEP::IsZoningSupported);
}

} // namespace Operations
