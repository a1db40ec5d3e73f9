/*
 * Takes a snapshot of a controller's arrays, each as device pointer, display name and label, so
 * that a caller can tell after a deletion what went and what was renamed. HoldArraysOf must run
 * before the deletion, and the other functions compare its entries with the devices' present
 * state. They work on the device objects as last read and start no reading themselves.
 */
#include "app/webui/HeldArrays.h"

#include "app/webui/DeviceCollection.h"
#include "app/webui/DeviceDetailSections.h"

#include <algorithm>

namespace VWDOPL_PRIVATE {

namespace {

constexpr const char* kArrayLabel = "ATTR_NAME_ARRAY_LABEL";

} // namespace

HeldArray HoldArray(const Core::DevicePtr& array)
{
    return {array, ArrayDisplayName(array), array ? array->GetValueFor(kArrayLabel) : std::string()};
}

HeldArrays HoldArraysOf(const Core::DevicePtr& controller)
{
    HeldArrays held;
    if (!controller)
        return held;
    for (const Core::DevicePtr& array : FindInSubtree(controller, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
        held.push_back(HoldArray(array));
    return held;
}

// An entry held from a null device counts as not listed, so ArraysGone returns it as a null
// pointer.
bool IsListed(const HeldArray& array)
{
    return array.device && array.device->IsPresent();
}

std::string NameNow(const HeldArray& array)
{
    // An array that is gone keeps the attributes of its last reading: it has
    // no name now.
    if (!IsListed(array) || array.device->GetValueFor(kArrayLabel) == array.label)
        return array.name;
    // A display name carries bars of its own, so brackets enclose each one:
    // "STR_ARRAY_RENAMED|[STR_ARRAY_NAME|B|2]|[STR_ARRAY_NAME|A|2]".
    return "STR_ARRAY_RENAMED|[" + array.name + "]|[" + ArrayDisplayName(array.device) + "]";
}

std::vector<Core::DevicePtr> ArraysGone(const HeldArrays& held)
{
    std::vector<Core::DevicePtr> gone;
    for (const HeldArray& array : held) {
        if (!IsListed(array))
            gone.push_back(array.device);
    }
    return gone;
}

std::string HeldName(const HeldArrays& held, const Core::DevicePtr& array)
{
    // Matches the object, because after a deletion another array may bear the letter this one was
    // held under.
    const auto found =
        std::find_if(held.begin(), held.end(), [&](const HeldArray& entry) { return entry.device == array; });
    return found != held.end() ? found->name : ArrayDisplayName(array);
}

void AppendNameList(std::vector<std::string>& lines, const std::vector<std::string>& names)
{
    lines.push_back("HTML_BEGIN_UL");
    lines.insert(lines.end(), names.begin(), names.end());
    lines.push_back("HTML_END_UL");
}

std::vector<std::string> ArraysGoneLines(const HeldArrays& held, const std::vector<Core::DevicePtr>& excluded,
                                         const std::string& heading)
{
    std::vector<std::string> names;
    for (const HeldArray& array : held) {
        if (!IsListed(array) && std::find(excluded.begin(), excluded.end(), array.device) == excluded.end())
            names.push_back(array.name);
    }
    // Returns before the heading is added, so a heading never stands over an empty list.
    if (names.empty())
        return names;
    std::vector<std::string> lines = {heading};
    AppendNameList(lines, names);
    return lines;
}

} // namespace VWDOPL_PRIVATE
