#include "app/startup/DeviceLocationOrder.h"

#include "common/TextConversion.h"

#include <cstddef>

namespace {

std::optional<std::string> OptionalAttribute(const Core::DevicePtr& device, const char* name)
{
    if (!device->HasAttribute(name))
        return std::nullopt;
    return device->GetValueFor(name);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Two different two-character ports: a letter as second character sorts
// before a digit, and "E" (external) after any other letter.
bool TwoCharacterPortLess(const std::string& a, const std::string& b)
{
    const bool aDigit = IsDigit(a[1]);
    const bool bDigit = IsDigit(b[1]);
    if (aDigit && bDigit)
        return a < b;
    if (aDigit)
        return false;
    if (bDigit)
        return true;
    if (a[1] == b[1])
        return static_cast<signed char>(a[0]) < static_cast<signed char>(b[0]);
    return a[1] != 'E';
}

bool PortLess(const std::string& a, const std::string& b)
{
    if (a.size() == 2 && b.size() == 2)
        return TwoCharacterPortLess(a, b);
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace

bool LocationLess(const DeviceLocation& a, const DeviceLocation& b)
{
    if (!a.port || !b.port)
        return true;
    if (*a.port != *b.port)
        return PortLess(*a.port, *b.port);
    if (!a.box || !b.box)
        return true;
    if (*a.box != *b.box)
        return Common::DecimalTextToInt(*a.box) < Common::DecimalTextToInt(*b.box);
    if (!a.bay || !b.bay)
        return true;
    return Common::DecimalTextToInt(*a.bay) < Common::DecimalTextToInt(*b.bay);
}

DeviceLocation LocationOf(const Core::DevicePtr& device)
{
    return {OptionalAttribute(device, "ATTR_NAME_PORT"), OptionalAttribute(device, "ATTR_NAME_BOX"),
            OptionalAttribute(device, "ATTR_NAME_BAY")};
}

bool DeviceLocationLess(const Core::DevicePtr& a, const Core::DevicePtr& b)
{
    return LocationLess(LocationOf(a), LocationOf(b));
}

void SortDevicesByLocation(Core::DeviceIterator first, Core::DeviceIterator end)
{
    std::size_t count = 0;
    for (auto it = first; it != end; ++it)
        ++count;
    for (std::size_t pass = count; pass > 1; --pass) {
        auto left = first;
        for (std::size_t pair = 0; pair + 1 < pass; ++pair) {
            auto right = left;
            ++right;
            if (!DeviceLocationLess(*left, *right))
                left->Swap(*right);
            left = right;
        }
    }
}
