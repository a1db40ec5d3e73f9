#pragma once
// Checks a visit's arguments against the capability tree built for the
// device now, so that a caller cannot pass a mode or a device the operation
// does not offer.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"

#include <string>

namespace Operations {

// A closed parameter with absolute action.
Common::shared_ptr<Core::Capability> NewParameter(const char* name, const char* instanceType, const char* cardinality);

// Whether the parameter `name` directly below `node` offers `value`.
bool OffersValue(const Common::shared_ptr<Core::Capability>& node, const char* name, const std::string& value);

class OfferedChoice {
public:
    // The instance `value` of the parameter `name` directly below the root.
    OfferedChoice(const Common::shared_ptr<Core::Capability>& root, const char* name, const std::string& value);

    bool IsOffered() const { return static_cast<bool>(instance_); }
    const Common::shared_ptr<Core::Capability>& Instance() const { return instance_; }
    // Whether the parameter `name` below the chosen instance offers `value`.
    bool OffersDevice(const char* name, const std::string& value) const;

private:
    Common::shared_ptr<Core::Capability> instance_;
};

} // namespace Operations
