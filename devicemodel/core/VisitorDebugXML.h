#pragma once
// Writes a device and everything below it (attributes, offered operations
// with their parameter trees, unavailable operations with their reasons,
// associations) as one XML element, for diagnosis. Texts are escaped and
// names made valid, so the output always parses; secrets are masked.
#include "common/OutputStream.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/DeviceOperation.h"

#include <string>

namespace Core {

class Capability;

class VisitorDebugXML : public VisitorDevice {
public:
    explicit VisitorDebugXML(Common::shared_ptr<Common::OutputStream> output) : output_(output) {}

    OperationReturn visit(Device& device) override;
    void WriteCapability(const Capability& node);

private:
    // `valueIsSecret`: the node is an allowed value of a password parameter.
    void WriteCapabilityNode(const Capability& node, bool valueIsSecret);
    void Write(const std::string& text);

    Common::shared_ptr<Common::OutputStream> output_;
};

} // namespace Core
