#pragma once
// The management-instrumentation query as far as the system uses it: the
// objects of one class in one namespace, with their text properties,
// answered by the current machine (Machine::QueryWmi).
#include "platform/Machine.h"

#include <string>
#include <vector>

namespace win {

// The objects of "SELECT * FROM className" in the namespace ("ROOT\CIMV2");
// false when the query fails (no instrumentation, unknown namespace).
bool QueryWmiObjects(const std::u16string& wmiNamespace, const std::u16string& className,
                     std::vector<WmiObject>& objects);

} // namespace win
