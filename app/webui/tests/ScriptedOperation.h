#pragma once
// A device operation a test writes itself, for pages of operations whose
// device-model side is not at hand: a name, a capability tree from a compact
// text, offered or unavailable for a reason, recording the arguments of each
// run and answering a set result. ScopedOperation attaches it to a device
// class for the scope's life, ahead of the class's own operations, so the
// devices of the discovered tree offer it (or list its status entry) once
// their operation lists are rebuilt.
//
// The capability text: one node per line, two blanks of indent per level.
// Even levels are parameters, odd levels their values.
//   parameter: NAME [string|numeric|device|file|time|link|block] [single|multiple] [open] [KEY=VALUE]...
//   value:     VALUE [default] [current] [KEY=VALUE]...
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/Visitors.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace WebUiTest {

namespace ScriptDetail {

// A node of either kind; the constructors of the library's classes fix
// attributes a script may leave out.
struct Node : Core::Capability {
    explicit Node(const char* kind) : Core::Capability(kind) {}
};

inline std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

inline void SetRaw(Core::Capability& node, const std::string& token)
{
    const std::size_t equals = token.find('=');
    node.SetAttribute(Core::NamedAttribute(token.substr(0, equals), token.substr(equals + 1)));
}

inline Common::shared_ptr<Core::Capability> Parameter(std::istringstream& tokens)
{
    std::string name;
    tokens >> name;
    Common::shared_ptr<Core::Capability> node(new Node("ATTR_NAME_CAPABILITY_CLASS"));
    node->SetAttribute(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", name));
    for (std::string token; tokens >> token;) {
        if (token.find('=') != std::string::npos)
            SetRaw(*node, token);
        else if (token == "single" || token == "multiple")
            node->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY", "ATTR_VALUE_CARDINALITY_" + Upper(token)));
        else if (token == "open")
            node->SetAttribute(Core::NamedAttribute("ATTR_NAME_INSTANCE_RANGE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
        else
            node->SetAttribute(Core::NamedAttribute("ATTR_NAME_INSTANCE_TYPE", "ATTR_VALUE_INSTANCE_TYPE_" + Upper(token)));
    }
    return node;
}

inline Common::shared_ptr<Core::Capability> Value(std::istringstream& tokens)
{
    std::string value;
    tokens >> value;
    std::vector<std::string> rest;
    bool isDefault = false;
    bool isCurrent = false;
    for (std::string token; tokens >> token;) {
        isDefault = isDefault || token == "default";
        isCurrent = isCurrent || token == "current";
        if (token.find('=') != std::string::npos)
            rest.push_back(token);
    }
    Common::shared_ptr<Core::Capability> node(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent));
    for (const std::string& token : rest)
        SetRaw(*node, token);
    return node;
}

} // namespace ScriptDetail

inline Common::shared_ptr<Core::Capability> ParseCapability(const std::string& text)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    std::vector<Common::shared_ptr<Core::Capability>> open{root};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        const std::size_t depth = start / 2;
        std::istringstream tokens(line.substr(start));
        Common::shared_ptr<Core::Capability> node =
            depth % 2 == 0 ? ScriptDetail::Parameter(tokens) : ScriptDetail::Value(tokens);
        open.resize(depth + 1);
        open[depth]->AddSubCapability(node);
        open.push_back(node);
    }
    return root;
}

struct RecordedArgument {
    int action;
    std::string name;
    std::string value;
    bool operator==(const RecordedArgument&) const = default;
};

class ScriptedFilter : public Core::Filter {
public:
    ScriptedFilter(std::string reason, std::map<std::string, std::string> reasons)
        : reason_(std::move(reason)), reasons_(std::move(reasons))
    {}
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        const auto own = device ? reasons_.find(device->GetValueFor("ATTR_NAME_UNIQUE_ID")) : reasons_.end();
        const std::string& reason = own != reasons_.end() ? own->second : reason_;
        return reason.empty() ? Core::FilterReturn() : Core::FilterReturn(reason.c_str());
    }

private:
    std::string reason_;
    std::map<std::string, std::string> reasons_;
};

// Serves controllers, arrays, logical and physical drives, and ports.
class ScriptedOperation : public Core::DeviceOperation,
                          public Schema::VisitorArrayController,
                          public Schema::VisitorArray,
                          public Schema::VisitorLogicalDrive,
                          public Schema::VisitorPhysicalDrive,
                          public Schema::VisitorPort {
public:
    // An empty reason offers the operation; any other gives its status entry.
    ScriptedOperation(std::string name, std::string capability, std::string reason = {})
        : Core::DeviceOperation(0), name_(std::move(name)), capability_(std::move(capability)),
          reason_(std::move(reason))
    {}

    std::string GetOperationName() const override { return name_; }
    int GetOperationKind() const override { return KindWrite; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override
    {
        return Common::shared_ptr<Core::Filter>(new ScriptedFilter(reason_, reasons));
    }
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override
    {
        const auto own = device ? capabilities.find(device->GetValueFor("ATTR_NAME_UNIQUE_ID")) : capabilities.end();
        return ParseCapability(own != capabilities.end() ? own->second : capability_);
    }

    // Withholds the operation for the reason from the next rebuild of the
    // devices' operation lists on (an empty reason offers it again).
    void Withhold(std::string reason) { reason_ = std::move(reason); }

    // Reasons of particular devices, by unique id, in place of the one above.
    std::map<std::string, std::string> reasons;
    // Capability texts of particular devices, by unique id.
    std::map<std::string, std::string> capabilities;

    Core::OperationReturn visit(Schema::ArrayController& device) override { return Run(device); }
    Core::OperationReturn visit(Schema::Array& device) override { return Run(device); }
    Core::OperationReturn visit(Schema::LogicalDrive& device) override { return Run(device); }
    Core::OperationReturn visit(Schema::PhysicalDrive& device) override { return Run(device); }
    Core::OperationReturn visit(Schema::Port& device) override { return Run(device); }

    // Each run's arguments, in the order they were added, and the unique id
    // of the device it ran on.
    std::vector<std::vector<RecordedArgument>> runs;
    std::vector<std::string> devices;
    Core::OperationReturn result;
    // When set, answers a run instead of `result`: it may change the device
    // as the real operation would. It sees the run's arguments.
    std::function<Core::OperationReturn(Core::Device&, const std::vector<RecordedArgument>&)> effect;

private:
    Core::OperationReturn Run(Core::Device& device)
    {
        std::vector<RecordedArgument> arguments;
        for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it)
            arguments.push_back({static_cast<int>(it->first), it->second.first, it->second.second.ToString()});
        runs.push_back(arguments);
        devices.push_back(device.GetValueFor("ATTR_NAME_UNIQUE_ID"));
        return effect ? effect(device, arguments) : result;
    }

    std::string name_;
    std::string capability_;
    std::string reason_;
};

// The operation is attached to the device class while the scope lives.
template <class DeviceClass>
class ScopedOperation {
public:
    ScopedOperation(std::string name, std::string capability, std::string reason = {})
        : operation_(new ScriptedOperation(std::move(name), std::move(capability), std::move(reason))),
          handle_(operation_)
    {
        Core::OperationRegistryList* list = DeviceClass::GetOperationList();
        list->Insert(list->Begin(), handle_);
    }
    ~ScopedOperation()
    {
        Core::OperationRegistryList* list = DeviceClass::GetOperationList();
        for (auto it = list->Begin(); it != list->End(); ++it) {
            if (it->get() == operation_) {
                list->Erase(it);
                break;
            }
        }
    }
    ScopedOperation(const ScopedOperation&) = delete;
    ScopedOperation& operator=(const ScopedOperation&) = delete;

    ScriptedOperation& operator*() const { return *operation_; }
    ScriptedOperation* operator->() const { return operation_; }

private:
    ScriptedOperation* operation_;
    Common::shared_ptr<Core::DeviceOperation> handle_;
};

} // namespace WebUiTest
