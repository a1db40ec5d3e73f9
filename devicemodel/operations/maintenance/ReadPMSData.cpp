#include "devicemodel/operations/maintenance/ReadPMSData.h"

#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/maintenance/ConfiguredControllerTest.h"
#include "devicemodel/operations/maintenance/PMSFieldNames.h"
#include "devicemodel/operations/maintenance/SamplePMSData.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/StringSet.h"

#include <string>

namespace Operations {

namespace {

constexpr const char* kReset = "ATTR_NAME_RESET_PMS_COUNTERS";
constexpr const char* kResetTrue = "ATTR_VALUE_RESET_PMS_COUNTERS_TRUE";
constexpr const char* kResetFalse = "ATTR_VALUE_RESET_PMS_COUNTERS_FALSE";
constexpr const char* kDataType = "ATTR_NAME_PMS_DATA_TYPE";
constexpr const char* kAverages = "ATTR_VALUE_PMS_DATA_TYPE_AVERAGES";
constexpr const char* kRaw = "ATTR_VALUE_PMS_DATA_TYPE_RAW";

// The sample flags the two arguments ask for; 0 (and the argument status
// set) when one is missing or not one of its values.
std::uint32_t SampleFlags(const Core::DeviceOperation& operation, Core::OperationReturn& result)
{
    for (const char* name : {kReset, kDataType}) {
        if (!operation.HasArgument(name)) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
            return 0;
        }
    }
    std::uint32_t flags = SamplePMSData::kBaseFlags;
    const std::string reset = operation.GetArgument(kReset);
    if (reset == kResetTrue)
        flags |= SamplePMSData::kResetCounters;
    else if (reset != kResetFalse) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kReset, result);
        return 0;
    }
    const std::string type = operation.GetArgument(kDataType);
    if (type == kRaw)
        flags |= SamplePMSData::kRawCounts;
    else if (type != kAverages) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kDataType, result);
        return 0;
    }
    return flags;
}

// The numbers (`numberAttribute`) of the present devices of one type below
// the controller.
Interface::SysMod::StringSet NumbersOf(Schema::ArrayController& controller, const char* type,
                                       const char* numberAttribute)
{
    Interface::SysMod::StringSet numbers(false);
    Core::DeviceFinder finder(controller.GetSharedThis());
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    Core::DeviceList devices;
    finder.Find(devices, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& device : devices)
        numbers.Add(device->GetValueFor(numberAttribute));
    return numbers;
}

// The fields of `fields` that the bytes hold, as decimal texts.
void AddFields(Core::AttributeMap& map, std::span<const PMSFieldName> fields, const char* structure,
               std::span<const std::uint8_t> bytes)
{
    for (const PMSFieldName& row : fields)
        if (const auto value = Structures::ReadField(structure, row.field, bytes))
            map[row.attribute] = std::to_string(static_cast<std::uint32_t>(*value));
}

Core::SharedAttributeComposite Group(const char* name, const Core::AttributeMap& map)
{
    return Core::SharedAttributeComposite(new Core::AttributeComposite(name, map));
}

} // namespace

Core::OperationReturn ReadPMSData::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::uint32_t flags = SampleFlags(*this, result);
    if (!result.IsSuccess())
        return result;
    const Interface::SysMod::StringSet volumes =
        NumbersOf(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER");
    const Interface::SysMod::StringSet drives =
        NumbersOf(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER");

    SamplePMSData sample(flags);
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(sample, controller, result))
        return result;

    Core::AttributeMap header;
    header["ATTR_NAME_TYPE"] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
    Core::AttributeMap identity;
    identity["ATTR_NAME_UNIQUE_ID"] = controller.GetValueFor("ATTR_NAME_UNIQUE_ID");
    header["ATTR_NAME_ASSOCIATION"] = identity;
    AddFields(header, PMSHeaderFieldNames(), "PMS_RECORD", sample.Data().ByteSpan());
    const Core::SharedAttributeComposite data = Group("ATTR_NAME_PMS_DATA", header);

    // Records that lie beyond the returned bytes are left out, as are drives
    // at or above the controller's limits.
    for (std::uint32_t n = 0; n < sample.LogicalDriveCount(); ++n) {
        const auto record = sample.GetVolumeRecord(static_cast<std::uint16_t>(n));
        if (!volumes.Contains(std::to_string(n)) || record.empty())
            continue;
        Core::AttributeMap volume;
        volume["ATTR_NAME_TYPE"] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
        Core::AttributeMap association;
        association["ATTR_NAME_TYPE"] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
        association["ATTR_NAME_DRIVE_NUMBER"] = static_cast<unsigned short>(n);
        volume["ATTR_NAME_ASSOCIATION"] = association;
        AddFields(volume, PMSVolumeFieldNames(), "PMS_VOLUME_DATA", record);
        data->AddChild(Group("ATTR_NAME_PMS_VOLUME_DATA", volume));
    }
    for (std::uint32_t n = 0; sample.PhysicalDataLength() != 0 && n < sample.PhysicalDriveCount(); ++n) {
        const auto record = sample.GetPhysicalRecord(static_cast<std::uint16_t>(n));
        if (!drives.Contains(std::to_string(n)) || record.empty())
            continue;
        Core::AttributeMap drive;
        drive["ATTR_NAME_TYPE"] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
        Core::AttributeMap association;
        association["ATTR_NAME_DEVICE_NUMBER"] = static_cast<unsigned short>(n);
        drive["ATTR_NAME_ASSOCIATION"] = association;
        AddFields(drive, PMSPhysicalFieldNames(), "PMS_PHYSICAL_DATA", record);
        data->AddChild(Group("ATTR_NAME_PMS_PHYSICAL_DATA", drive));
    }
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_PMS_DATA", Core::AttributeValue(data)));
    return result;
}

Common::shared_ptr<Core::Capability> ReadPMSData::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    const auto parameter = [&root](const char* name, const char* first, bool firstIsDefault, const char* second) {
        Common::shared_ptr<Core::Capability> node(
            new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                      "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
        node->AddSubCapability(
            Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(first, firstIsDefault, false)));
        node->AddSubCapability(
            Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(second, !firstIsDefault, false)));
        root->AddSubCapability(node);
    };
    parameter(kReset, kResetTrue, false, kResetFalse);
    parameter(kDataType, kAverages, true, kRaw);
    return root;
}

Common::shared_ptr<Core::Filter> ReadPMSData::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadPMSDataFilter);
}

Core::FilterReturn ReadPMSDataFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    ApplyConfiguredControllerTest(device, answer);
    return answer;
}

} // namespace Operations
