/*
 * Passes management queries to the current machine with both names converted to UTF-8; the
 * Machine::QueryWmi defined here empties the list and reports failure.
 */
#include "platform/Wmi.h"

#include "platform/Utf16.h"

namespace win {

bool Machine::QueryWmi(const std::string&, const std::string&, std::vector<WmiObject>& objects)
{
    objects.clear();
    return false;
}

bool QueryWmiObjects(const std::u16string& wmiNamespace, const std::u16string& className,
                     std::vector<WmiObject>& objects)
{
    return GetMachine().QueryWmi(Utf16ToUtf8(wmiNamespace), Utf16ToUtf8(className), objects);
}

} // namespace win
