#pragma once
// An action on a device. One instance serves every device of the classes it
// is registered for; a caller adds the arguments of one run, the device runs
// it (PerformOperation) and clears them again.
#include "common/List.h"
#include "common/Pair.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/core/Publishers.h"

#include <string>

namespace Core {

class Capability;
class Device;
class Filter;
class ReenumerateContext;

class VisitorDevice {
public:
    virtual ~VisitorDevice() = default;
    // Double dispatch: the device hands the visitor to the typed visit of
    // its own class; a visitor that does not serve the class answers
    // "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE".
    virtual OperationReturn visit(Device& device);
};

// A device class's end of the double dispatch: the operation's typed visit
// of the device when the operation serves the class, else
// "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE" and nothing is done.
template <class Visitor, class DeviceClass>
OperationReturn DispatchToVisitor(VisitorDevice& operation, DeviceClass& device)
{
    if (auto* visitor = dynamic_cast<Visitor*>(&operation))
        return visitor->visit(device);
    return OperationReturn("ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
}

class DeviceOperation : public VisitorDevice, public AttributePublisher, public DevicePublisher {
public:
    // What an argument asks; an argument carries exactly one of these.
    enum EnAction {
        ActionAdd = 1,     // on top of the current state
        ActionExclude = 2, // absolute: the item is not in the requested state
        ActionRemove = 4,  // take away from the current state
        ActionSet = 8,     // absolute: the item is (part of) the requested state
    };

    enum Kind { KindRead = 0, KindWrite = 1, KindDiscover = 2, KindAssociation = 3 };

    // Which reenumeration pass may run the operation.
    enum Flag {
        FlagTopDown = 1,
        FlagTopDownToo = 2,
        FlagAssociation = 4,
        FlagBottomUp = 8,
        FlagsAutomatic = 7,
        FlagsAutomaticAndBottomUp = 15,
    };

    using Argument = Common::pair<EnAction, NamedAttribute>;
    using ArgumentList = Common::list<Argument>;

    explicit DeviceOperation(int flags);
    DeviceOperation(const DeviceOperation&) = delete;
    DeviceOperation& operator=(const DeviceOperation&) = delete;
    ~DeviceOperation() override = 0;

    // The parameters this operation takes on the device; default: none.
    virtual Common::shared_ptr<Capability> GetCapability(Common::shared_ptr<Device> device);
    virtual std::string GetOperationName() const = 0;
    virtual int GetOperationKind() const = 0;
    // The availability test; default: available everywhere.
    virtual Common::shared_ptr<Filter> pFilterImpl() const;

    int GetFlags() const { return flags_; }
    std::string GetName() const { return GetOperationName(); }

    // Appends the argument; an earlier entry with the same action, name and
    // an equal value (same held type) is dropped first.
    ArgumentList::iterator AddArgument(EnAction action, const std::string& name, const AttributeValue& value);
    void ClearArguments();
    ArgumentList::iterator ArgumentsBegin() { return arguments_.Begin(); }
    ArgumentList::iterator ArgumentsEnd() { return arguments_.End(); }
    ArgumentList::const_iterator ArgumentsBegin() const { return arguments_.Begin(); }
    ArgumentList::const_iterator ArgumentsEnd() const { return arguments_.End(); }

    bool HasArgument(const std::string& name) const;
    // Text of the first argument of that name; empty when none.
    std::string GetArgument(const std::string& name) const;
    AttributeValue GetArgumentValue(const std::string& name) const;
    bool HasArgumentWithValue(const std::string& name, const std::string& text) const;

    void SetReenumerateContext(const Common::shared_ptr<ReenumerateContext>& context);
    Common::shared_ptr<ReenumerateContext> GetReenumerateContext() const { return context_; }

    // Checks the arguments against the capability tree for the device and
    // adds the defaults it names: 0 fits, 1 a required argument is missing,
    // 2 a value is not allowed.
    int ValidateArguments(Common::shared_ptr<Device> device);

private:
    void CheckArguments(Capability& node, int& result);

    int flags_;
    ArgumentList arguments_;
    Common::shared_ptr<ReenumerateContext> context_;
};

} // namespace Core
