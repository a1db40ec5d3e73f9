#pragma once
// What the two unit conversions (plaintext to encrypted and back) share:
// the array checks both filters make, the candidates of an array, the
// one-shot login parameters and the walk over the units an array run names.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace Operations {

// Why an array takes no conversion: its type, or a volume that is
// initialising or erasing.
struct ArrayConversionRefusal {
    const char* reason;
    const char* comment;
    const char* advice; // null when there is none
};

// `ownArray` words the explanation for the target array itself, else for
// the array that holds the target volume.
std::optional<ArrayConversionRefusal> RefuseArrayConversion(const Core::DevicePtr& array, bool ownArray);

// Sets the reason and the explanation, and the advice when there is one; an
// advice already there stays otherwise.
void MarkUnavailable(Core::FilterReturn& answer, const char* reason, const char* comment, const char* advice = nullptr);
void MarkUnavailable(Core::FilterReturn& answer, const ArrayConversionRefusal& refusal);

// The array's logical drives whose ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION holds
// `encryption`, that are OK and, as primary of an SSD cache, have an OK
// cache volume; in tree order.
Core::DeviceList FindConvertibleLogicalDrives(const Core::DevicePtr& array, const char* encryption);

// The role and password parameters of a one-shot login, added while the
// controller has no live session.
void AddOneShotLoginParameters(Core::Capability& root, const Core::DevicePtr& controller);

// The multiple choice of the array's candidates by unique identifier.
Common::shared_ptr<Core::Capability> UnitChoiceParameter(const Core::DeviceList& candidates);

// Sends `convert` (with the logical drive number) for each unique
// identifier the run names, in the order given, while `result` is a
// success. Only the candidates count; anything else is passed over. None
// counted leaves "argument invalid" for ATTR_NAME_UNIQUE_ID.
void ConvertNamedCandidates(const Core::DeviceOperation& operation, const Core::DeviceList& candidates,
                            Core::OperationReturn& result, const std::function<void(std::uint32_t)>& convert);

} // namespace Operations
