#include "devicemodel/operations/maintenance/WriteArrayLayoutTidy.h"

#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/maintenance/VolumeTransformChecks.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"

namespace Operations {

namespace {

enum class Tidy {
    Gaps,
    Align
};

// The steps both filters share, with each one's own tests of the array's
// status in the middle.
class ArrayLayoutTidyFilter : public Core::Filter {
public:
    explicit ArrayLayoutTidyFilter(Tidy kind) : kind_(kind) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = FilterIsDataLogicalDevice(false).Apply(device);
        ApplyWhileAvailable(answer, FilterIsNotCaching(), device);
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        if (answer.IsAvailable() && (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0))
            answer.SetAvailable(false);
        ApplyWhileAvailable(answer, FilterControllerStatus(), device);
        ApplyWhileAvailable(answer, FilterTransformationCapable(), device);
        ApplyWhileAvailable(answer, FilterArrayTransformationCapable(), device);
        ApplyWhileAvailable(answer, FilterCacheStatus(), device);
        if (answer.IsAvailable())
            kind_ == Tidy::Gaps ? CheckGaps(*device, answer) : CheckAlignment(*device, answer);
        ApplyWhileAvailable(answer, FilterArrayLDStatus(), device);
        ApplyWhileAvailable(answer, FilterArrayLDTransformStatus(), device);
        return answer;
    }

private:
    static void CheckGaps(const Core::Device& array, Core::FilterReturn& answer)
    {
        const std::string status = array.GetValueFor("ATTR_NAME_STATUS");
        if (!array.HasAttribute("ATTR_NAME_STATUS") ||
            (status != "ATTR_VALUE_STATUS_OK" && status != "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
        else if (status != "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS")
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_NO_GAPS");
    }

    static void CheckAlignment(const Core::Device& array, Core::FilterReturn& answer)
    {
        if (!array.HasAttributeWithValue("ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                                         "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES");
        } else if (!array.HasAttribute("ATTR_NAME_FREE_BLOCKS")) {
            answer.SetAvailable(false);
        } else if (NumericAttribute(array, "ATTR_NAME_FREE_BLOCKS") == 0) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NO_ENOUGH_SPACE_FOR_ALIGNMENT");
        } else if (!array.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
            answer.SetUnavailableComment("The array status is not OK - ATTR_NAME_STATUS != OK");
        }
    }

    Tidy kind_;
};

class WriteRemoveGapsFilter : public ArrayLayoutTidyFilter {
public:
    WriteRemoveGapsFilter() : ArrayLayoutTidyFilter(Tidy::Gaps) {}
};

class WriteAlignLogicalDrivesFilter : public ArrayLayoutTidyFilter {
public:
    WriteAlignLogicalDrivesFilter() : ArrayLayoutTidyFilter(Tidy::Align) {}
};

} // namespace

Core::OperationReturn WriteRemoveArrayGaps::visit(Schema::Array& array)
{
    ScopedVirtualArray model(array.GetSharedThis());
    model->RemoveGaps();
    return model->Commit(false);
}

Common::shared_ptr<Core::Filter> WriteRemoveArrayGaps::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRemoveGapsFilter);
}

Core::OperationReturn WriteAlignLogicalDrives::visit(Schema::Array& array)
{
    ScopedVirtualArray model(array.GetSharedThis());
    model->AlignLogicalDrives();
    return model->Commit(false);
}

Common::shared_ptr<Core::Filter> WriteAlignLogicalDrives::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteAlignLogicalDrivesFilter);
}

} // namespace Operations
