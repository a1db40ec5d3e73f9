#include "devicemodel/operations/maintenance/WriteExtendLogicalDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/maintenance/VolumeTransformChecks.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/RaidLevels.h"

#include <cctype>

namespace Operations {

namespace {

constexpr const char* kSize = "ATTR_NAME_USEABLE_BLOCKS";
// Sizes in the same unit of 2,048 blocks as the maximum count as the maximum.
constexpr unsigned kSnapShift = 11;

// Leading white space, one optional sign, then at least one digit.
bool HasDigits(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

Common::shared_ptr<Core::Capability> FindSizeParameter(const Common::shared_ptr<Core::Capability>& root)
{
    Core::CapabilityFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", kSize));
    return finder.FindFirst();
}

// Whether the planned size of the volume is larger than its current one.
bool GrowsInPlan(VirtualArray& model, std::uint16_t number)
{
    for (auto it = model.LogicalDrivesBegin(); it != model.LogicalDrivesEnd(); ++it)
        if (it->driveNumber == number)
            return it->usableBlocks > it->currentUsableBlocks;
    return false;
}

class WriteExtendLogicalDriveFilter : public Core::Filter {
public:
    explicit WriteExtendLogicalDriveFilter(const WriteExtendLogicalDrive* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::DevicePtr array;
        Core::FilterReturn answer = ApplyVolumeTransformOpening(device, array);
        if (!answer.IsAvailable())
            return answer;
        ApplyWhileAvailable(answer, FilterArrayTransformationCapable(), array);
        CheckVolumeArrayReady(answer, array, *device);
        ApplyWhileAvailable(answer, FilterArrayLDStatus(), array);
        ApplyWhileAvailable(answer, FilterArrayLDTransformStatus(), array);
        if (!answer.IsAvailable())
            return answer;
        Common::shared_ptr<Core::Capability> tree =
            const_cast<WriteExtendLogicalDrive*>(operation_)->GetCapability(device);
        const bool room = tree && HasSubCapabilities(*tree);
        if (!room || !FilterCreateLogicalDrive(true, false).Apply(array).IsAvailable())
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE");
        return answer;
    }

private:
    const WriteExtendLogicalDrive* operation_;
};

} // namespace

std::uint64_t MaximumExtendedBlocks(std::uint64_t rawBlocks, std::uint16_t drives, std::uint16_t dataDrives,
                                    std::uint8_t sectors, std::uint16_t granularity, bool largeVolumes)
{
    std::uint64_t maximum = 0;
    Schema::RoundLogicalDriveBlocks(largeVolumes, true, false, rawBlocks, sectors, granularity, drives, dataDrives,
                                    maximum, false);
    return maximum;
}

Common::shared_ptr<Core::Capability> WriteExtendLogicalDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DevicePtr array = FindArrayOfVolume(device);
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    if (schemaArray == nullptr || !array->HasAttribute("ATTR_NAME_FREE_BLOCKS") || !device->HasAttribute(kSize))
        return root;
    const std::uint64_t current = NumericAttribute(*device, kSize);
    const std::uint64_t raw =
        NumericAttribute(*array, "ATTR_NAME_FREE_BLOCKS") + NumericAttribute(*device, "ATTR_NAME_TOTAL_BLOCKS");
    const auto drives = static_cast<std::uint16_t>(schemaArray->GetDataDriveMap().CountDrives());
    std::uint16_t dataDrives = 0;
    Schema::GetDataDriveCountForRaid(device->GetValueFor("ATTR_NAME_RAID"), drives,
                                     Common::StringToUInt8(device->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT")),
                                     dataDrives);
    auto* controller = dynamic_cast<Schema::ArrayController*>(Core::FindOwningController(device).get());
    const std::uint8_t sectors = Common::StringToUInt8(device->GetValueFor("ATTR_NAME_SECTORS"));
    const std::uint64_t maximum =
        MaximumExtendedBlocks(raw, drives, dataDrives, sectors, Schema::GetMaxStripeSizeForRaid(device),
                              controller != nullptr && controller->GetMoreControllerFlagsBit7());
    // The planner lays small volumes out in whole cylinders, so a size just
    // above today's comes back as today's: the range starts where the
    // volume grows.
    const std::uint64_t minimum = SmallestLargerLaidOutBlocks(current, kLayoutHeads, sectors);
    if (maximum <= current || maximum < minimum)
        return root;
    Common::shared_ptr<Core::Capability> size(
        new Core::CapabilityClass(kSize, "ATTR_VALUE_INSTANCE_TYPE_BLOCK", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    size->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", Common::UInt64ToString(maximum)));
    size->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", Common::UInt64ToString(minimum)));
    size->AddSubCapability(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Common::UInt64ToString(current), false, true)));
    size->AddSubCapability(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Common::UInt64ToString(maximum), true, false)));
    root->AddSubCapability(size);
    return root;
}

Core::OperationReturn WriteExtendLogicalDrive::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr self = logicalDrive.GetSharedThis();
    Core::DevicePtr array = FindArrayOfVolume(self);
    Core::DevicePtr controller = Core::FindOwningController(self);
    if (!HasArgument(kSize)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kSize, result);
        return result;
    }
    const std::string text = GetArgument(kSize);
    std::uint64_t requested = Common::StringToUInt64(text);
    Common::shared_ptr<Core::Capability> size = FindSizeParameter(GetCapability(self));
    if (!array || !size)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const std::uint64_t maximum = Common::StringToUInt64(size->GetValueFor("ATTR_NAME_MAXIMUM_VALUE"));
    const std::uint64_t minimum = Common::StringToUInt64(size->GetValueFor("ATTR_NAME_MINIMUM_VALUE"));
    if ((requested >> kSnapShift) == (maximum >> kSnapShift))
        requested = maximum;
    if (!HasDigits(text) || requested < minimum || requested > maximum) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kSize, result);
        return result;
    }
    {
        ScopedVirtualArray model(array);
        const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
        model->ExtendLogicalDrive(number, requested);
        // The planner rounds the size down to whole cylinders: a size just
        // above today's can round below it, and a shrink would cut off the
        // host's last blocks.
        if (!GrowsInPlan(*model, number)) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kSize, result);
            return result;
        }
        result = model->Commit(false);
    }
    Schema::RescanControllerBus(controller);
    return result;
}

Common::shared_ptr<Core::Filter> WriteExtendLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteExtendLogicalDriveFilter(this));
}

} // namespace Operations
