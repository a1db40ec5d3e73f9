/*
 * Turns raw attribute values into the words the command line prints, and assembles the display
 * names of controllers. The two Get functions with a Format counterpart fetch the global mapper
 * and hand it on, so the formatting itself works with whichever mapper the caller supplies. For a
 * value, the attribute's name picks the rule and the table lookup is the fallback; for a
 * controller name, the code climbs from the given device to its controller and then joins model,
 * position and mode. Nothing is cached here: each call reads the device and the mapper afresh.
 */
#include "app/cli/show/DisplayTexts.h"

#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/SizeFormatting.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"

#include <initializer_list>

namespace VWDCML_PRIVATE {

namespace {

// Passed to FormatBlockTextSize for the sizes that must not take a drive's marketed capacity; a
// physical drive's total uses kMarketingSizeMode instead.
constexpr int kBinarySizeMode = 0;

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* listed : names) {
        if (name == listed)
            return true;
    }
    return false;
}

bool IsPhysicalDriveType(const std::string& type)
{
    return IsOneOf(type, {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
                          "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"});
}

// Free space below 15 MiB counts as none. An array shows whole megabytes,
// rounded up only when the fraction exceeds 0.49.
std::string FreeSpaceText(const std::string& value, const std::string& deviceType, const CLIStringMapper& mapper)
{
    std::string blocks = value;
    // With 512-byte blocks the limit falls at 30720 blocks, which is exactly 15.0 and is kept,
    // while 30719 becomes "0". The replacement happens before the device type is looked at, so
    // arrays and other devices share the limit.
    if (TextToDouble(value) * 512 / 1024 / 1024 < 15.0)
        blocks = "0";
    if (deviceType != "ATTR_VALUE_TYPE_ARRAY")
        return FormatBlockTextSize(blocks, kBinarySizeMode);
    int unit = kUnitMB;
    double megabytes = ConvertBlocksToUnit(static_cast<std::uint64_t>(ParseInt64(blocks)), unit);
    // The cast below cuts the fraction off, so adding 1 here is what rounds up: 100.6 becomes
    // 101.6 and prints 101, while 100.3 stays and prints 100.
    if (megabytes - static_cast<double>(static_cast<std::int64_t>(megabytes)) > 0.49)
        megabytes += 1;
    const auto whole = static_cast<std::int32_t>(static_cast<std::int64_t>(megabytes));
    return Common::IntToString(whole) + " " + mapper.GetString("STR_MB");
}

std::string HostBusAdapterName(const Core::Device& adapter, const CLIStringMapper& mapper)
{
    // The general adapter text stands unless the device has a marketing name that is not empty.
    std::string name = mapper.GetString("ATTR_VALUE_TYPE_HBA");
    const std::string marketing = adapter.GetValueFor("ATTR_NAME_MARKETING_NAME");
    if (adapter.HasAttribute("ATTR_NAME_MARKETING_NAME") && !marketing.empty())
        name = mapper.FormatString("STR_NON_ORRIN_ARRAY_CONTROLLER_NAME", marketing);
    return name;
}

std::string SlotName(const Core::Device& controller, const std::string& model, const CLIStringMapper& mapper)
{
    const std::string slot = controller.GetValueFor("ATTR_NAME_SLOT");
    // A blade bay of "0" counts as no bay, just like a missing attribute, and leads to the plain
    // slot forms.
    const bool blade =
        controller.HasAttribute("ATTR_NAME_BLADE_SLOT") && controller.GetValueFor("ATTR_NAME_BLADE_SLOT") != "0";
    const std::string bay = controller.GetValueFor("ATTR_NAME_BLADE_SLOT");
    // Tested before the bay is considered, so an unknown slot gives the model alone even on a
    // blade.
    if (slot == "ATTR_VALUE_SLOT_UNKNOWN")
        return mapper.FormatString("STR_CONTROLLER_NAME_UNKNOWN_SLOT", model);
    // Slot "0" marks an embedded controller. Its blade form names only the bay; the other blade
    // form below takes the bay first and then the slot, an order the format strings have to match.
    if (slot == "0") {
        return blade ? mapper.FormatString("STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT", model, bay)
                     : mapper.FormatString("STR_CONTROLLER_NAME_EMBEDDED_SLOT", model, slot);
    }
    return blade ? mapper.FormatString("STR_CONTROLLER_NAME_BLADE_SLOT", model, bay, slot)
                 : mapper.FormatString("STR_CONTROLLER_NAME_SLOT", model, slot);
}

// " (1,2,3,4,5)" when the controller sits in a cabinet of a cell-based
// machine; empty otherwise.
std::string CabinetPart(const Core::Device& controller)
{
    static constexpr const char* kParts[] = {"ATTR_NAME_CABINET", "ATTR_NAME_CELL", "ATTR_NAME_IO_CABINET",
                                             "ATTR_NAME_IO_BAY", "ATTR_NAME_IO_CHASSIS"};
    std::string values;
    for (const char* part : kParts) {
        // All five parts are needed: one missing attribute drops the whole suffix, so a partial
        // position is never printed.
        if (!controller.HasAttribute(part))
            return {};
        values += (values.empty() ? "" : ",") + controller.GetValueFor(part);
    }
    return " (" + values + ")";
}

// The controller's mode. RAID and unsupported modes are told only when the
// device asked about is the controller itself (it carries the adapter type).
std::string ModeSuffix(const Core::Device& controller, const Core::Device& device)
{
    // HBA mode is read from the controller and tested first, so it also shows in the name when a
    // drive or array below the controller was asked about.
    if (controller.HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"))
        return " (HBA Mode)";
    if (!controller.HasAttributeWithValue("ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE") ||
        !device.HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"))
        return {};
    if (device.HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"))
        return " (RAID Mode)";
    if (device.HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"))
        return {};
    // Reached by a mode that is none of the three tested above; mixed mode has already returned
    // without a suffix.
    return " (Unsupported Mode)";
}

// "8% Read / 92% Write" for a ratio the table has no row of: the controller
// may report any split, not only the steps it offers.
std::string CacheRatioText(const std::string& value, const CLIStringMapper& mapper)
{
    static const std::string kPrefix = "ATTR_VALUE_CACHE_RATIO_";
    std::string text = mapper.GetString(value);
    // The mapper hands an unknown identifier back unchanged, so a differing text means the table
    // has a row and that wins. Values without the ratio prefix also leave here.
    if (text != value || value.rfind(kPrefix, 0) != 0)
        return text;
    const std::string ratio = value.substr(kPrefix.size());
    const std::size_t separator = ratio.find('_');
    const std::string read = ratio.substr(0, separator);
    // "ATTR_VALUE_CACHE_RATIO_8_92" leaves "8_92", split at the first underscore into "8" and
    // "92". Without an underscore the write part stays empty, which fails the digit test and
    // returns the identifier as it came.
    const std::string write = separator == std::string::npos ? std::string() : ratio.substr(separator + 1);
    const auto digits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(read) || !digits(write))
        return text;
    return read + "% Read / " + write + "% Write";
}

} // namespace

std::string LookupCLIString(const std::string& identifier)
{
    return GlobalCLIStringMapper()->GetString(identifier);
}

std::string GetAttributeValueText(const std::string& name, const std::string& value, const std::string& deviceType)
{
    // The local pointer keeps the mapper alive until the formatting that borrows it by reference
    // has returned.
    const Common::shared_ptr<CLIStringMapper> mapper = GlobalCLIStringMapper();
    return FormatAttributeValueText(name, value, deviceType, *mapper);
}

// The first matching rule returns, so an attribute with a special format must be listed ahead of
// the final lookup. Only free and total blocks depend on deviceType; for other attributes an empty
// one does no harm.
std::string FormatAttributeValueText(const std::string& name, const std::string& value, const std::string& deviceType,
                                     const CLIStringMapper& mapper)
{
    if (name == "ATTR_NAME_SECTORS")
        return value;
    if (IsOneOf(name, {"ATTR_NAME_DRIVE_NUMBER", "ATTR_NAME_BUS", "ATTR_NAME_HBA_PORT", "ATTR_NAME_PARITY_GROUP_NUMBER",
                       "ATTR_NAME_MIRROR_GROUP_NUMBER"}))
        return Common::ToOneBasedText(value);
    if (IsOneOf(name, {"ATTR_NAME_USEABLE_BLOCKS", "ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_DISK_EXTENT_SIZE"}))
        return FormatBlockTextSize(value, kBinarySizeMode);
    if (name == "ATTR_NAME_FREE_BLOCKS")
        return FreeSpaceText(value, deviceType, mapper);
    // Only physical drives get a marketed capacity; for other device types the raw block count is
    // returned as text.
    if (name == "ATTR_NAME_TOTAL_BLOCKS")
        return IsPhysicalDriveType(deviceType) ? FormatBlockTextSize(value, kMarketingSizeMode) : value;
    if (name == "ATTR_NAME_MNP_DELAY")
        return value == "0" ? mapper.GetString("STR_DISABLED") : value + " " + mapper.GetString("STR_UNITS_MINUTES");
    if (IsOneOf(name, {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "ATTR_NAME_CONTROLLER_MEMORY_SIZE",
                       "ATTR_NAME_CACHE_SIZE_TOTAL", "ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC",
                       "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC"}))
        return FormatRealBlockTextSize(value);
    if (IsOneOf(name, {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "ATTR_NAME_REBUILD_PERCENT_COMPLETE",
                       "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"}))
        return Common::FormatPercentText(value, 0);
    // These two keep two decimals, where the other percentages pass 0.
    if (IsOneOf(name, {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "ATTR_NAME_EXPAND_PERCENT_COMPLETE"}))
        return Common::FormatPercentText(value, 2);
    if (IsOneOf(name, {"ATTR_NAME_READ_CACHE_HIT_RATE", "ATTR_NAME_WRITE_CACHE_HIT_RATE"}))
        return Common::FormatPercentText(value, 0);
    if (name == "ATTR_NAME_CACHE_RATIO")
        return CacheRatioText(value, mapper);
    return mapper.GetString(value);
}

std::string GetCLIControllerName(const Common::shared_ptr<Core::Device>& device)
{
    const Common::shared_ptr<CLIStringMapper> mapper = GlobalCLIStringMapper();
    return FormatCLIControllerName(device, *mapper);
}

std::string FormatCLIControllerName(const Common::shared_ptr<Core::Device>& device, const CLIStringMapper& mapper)
{
    std::string name = mapper.GetString("STR_UNKNOWN_CONTROLLER");
    // Must come before the climb, because FindControllerAncestor dereferences its argument at
    // once.
    if (!device)
        return name;
    // An adapter is named from itself before any climb; one without a controller name attribute
    // would otherwise be left behind for its parent. The later HBA test serves devices below an
    // adapter.
    if (device->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_HBA")
        return HostBusAdapterName(*device, mapper);
    const Common::shared_ptr<Core::Device> controller = FindControllerAncestor(device);
    const std::string type = controller->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" || type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER") {
        if (controller->HasAttribute("ATTR_NAME_SLOT")) {
            const std::string model = mapper.GetString(controller->GetValueFor("ATTR_NAME_MARKETING_NAME"));
            name = SlotName(*controller, model, mapper) + CabinetPart(*controller);
        }
        // Without a slot attribute the name is still the unknown-controller text, yet the mode is
        // added to it. Both devices are passed because the RAID and unsupported modes depend on
        // the one asked about.
        return name + ModeSuffix(*controller, *device);
    }
    if (type == "ATTR_VALUE_TYPE_HBA")
        return HostBusAdapterName(*controller, mapper);
    return name;
}

std::string GetFailedControllerName(const Core::Device& device)
{
    std::string name = device.GetValueFor("ATTR_NAME_MARKETING_NAME");
    if (!device.HasAttribute("ATTR_NAME_MARKETING_NAME") || name.empty()) {
        // An empty result tells PrintFailedController to print nothing. A marketing name alone is
        // enough to avoid it, and so is a slot alone.
        if (!device.HasAttribute("ATTR_NAME_SLOT"))
            return std::string();
        name = LookupCLIString("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
    }
    if (device.HasAttribute("ATTR_NAME_SLOT"))
        name += " in Slot " + device.GetValueFor("ATTR_NAME_SLOT");
    return name;
}

// The argument must not be null; the result then is not null either. A device that carries the
// controller name itself is returned without climbing.
Common::shared_ptr<Core::Device> FindControllerAncestor(const Common::shared_ptr<Core::Device>& device)
{
    Common::shared_ptr<Core::Device> current = device;
    while (current->HasParent() && !current->HasAttribute("ATTR_NAME_CONTROLLER_NAME")) {
        // A parent being torn down may no longer hand out a pointer to itself.
        Common::shared_ptr<Core::Device> parent = current->GetParent();
        // Stopping here returns the last device that could be reached, so callers still have
        // something to read a type from.
        if (!parent)
            break;
        current = parent;
    }
    return current;
}

} // namespace VWDCML_PRIVATE
