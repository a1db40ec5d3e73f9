/*
 * Finds the number below which a new logical drive would change the order of the arrays. It
 * searches the subtree of the array's parent for arrays with a lower array number, takes the
 * smallest logical drive number of each and keeps the largest of these.
 */
#include "app/startup/ArrayLetterShift.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* kArrayType = "ATTR_VALUE_TYPE_ARRAY";

unsigned long NumberOf(const Core::DevicePtr& device, const char* name)
{
    return static_cast<unsigned long>(Common::StringToUInt64(device->GetValueFor(name)));
}

// None for an array without logical drives: nothing can number below it.
std::optional<unsigned long> SmallestLogicalDriveNumber(const Core::DevicePtr& array)
{
    std::optional<unsigned long> smallest;
    for (auto child = array->ChildrenBegin(); child != array->ChildrenEnd(); ++child) {
        if (!(*child)->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE") ||
            !(*child)->HasAttribute("ATTR_NAME_DRIVE_NUMBER"))
            continue;
        const unsigned long number = NumberOf(*child, "ATTR_NAME_DRIVE_NUMBER");
        // The maximum stands in until a first number is found, so that number always wins.
        smallest = std::min(smallest.value_or(std::numeric_limits<unsigned long>::max()), number);
    }
    return smallest;
}

} // namespace

std::optional<unsigned long> ArrayLetterShiftBound(const Core::DevicePtr& array)
{
    if (!array || !array->HasAttribute("ATTR_NAME_ARRAY_NUMBER") || !array->HasParent())
        return std::nullopt;
    const unsigned long position = NumberOf(array, "ATTR_NAME_ARRAY_NUMBER");
    Core::DeviceList arrays;
    Core::DeviceFinder finder(array->GetParent());
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kArrayType));
    finder.Find(arrays, Core::DeviceFinder::Subtree);
    std::optional<unsigned long> bound;
    for (const Core::DevicePtr& other : arrays) {
        // Passes over the array itself, arrays without a number and those at or after its
        // position.
        if (other == array || !other->HasAttribute("ATTR_NAME_ARRAY_NUMBER") ||
            NumberOf(other, "ATTR_NAME_ARRAY_NUMBER") >= position)
            continue;
        if (const std::optional<unsigned long> smallest = SmallestLogicalDriveNumber(other))
            bound = std::max(bound.value_or(0), *smallest);
    }
    return bound;
}
