#pragma once
// The parameter tree of a switch: one text parameter whose value is chosen
// from a closed list, each value marked as default and as current as the
// operation decides.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <initializer_list>

namespace Operations {

struct Choice {
    const char* value;
    bool isDefault;
    bool isCurrent;
};

// A root holding the parameter `name` (single, absolute) with the choices in
// the given order.
Common::shared_ptr<Core::Capability> ChoiceCapability(const char* name, std::initializer_list<Choice> choices);

// The operation's argument `name` is one of `allowed`; else false with the
// result marked missing or invalid for that argument, before anything is
// sent.
bool HasChoiceArgument(const Core::DeviceOperation& operation, const char* name,
                       std::initializer_list<const char*> allowed, Core::OperationReturn& result);

// As HasChoiceArgument for an optional argument: one that is not given
// passes.
bool IsAbsentOrChoice(const Core::DeviceOperation& operation, const char* name,
                      std::initializer_list<const char*> allowed, Core::OperationReturn& result);

} // namespace Operations
