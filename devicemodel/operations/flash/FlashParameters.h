#pragma once
// Parameter trees the flash operations share.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"

namespace Operations {

// "ATTR_NAME_FIRMWARE_FILE_NAME": a file, single, absolute, open range, with
// the empty text as its default.
Common::shared_ptr<Core::Capability> FirmwareFileParameter();

// A string parameter (single, absolute) of the given range, without values.
Common::shared_ptr<Core::Capability> StringParameter(const char* name, const char* range);

// A value of a parameter, neither default nor current unless asked.
void AddValue(const Common::shared_ptr<Core::Capability>& parameter, const Core::AttributeValue& value,
              bool isDefault = false, bool isCurrent = false);

// A numeric parameter (single, absolute, open range) with its bounds as
// decimal texts (empty: none) and one value, or the empty text when `value`
// is null.
Common::shared_ptr<Core::Capability> NumericParameter(const char* name, const char* minimum, const char* maximum,
                                                      const Core::AttributeValue* value, bool isDefault,
                                                      bool isCurrent);

} // namespace Operations
