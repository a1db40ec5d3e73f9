/*
 * The predicates answer a reenumeration's questions: whether to run a discover or association
 * operation on a device, whether to descend, and whether to defer write registration. The
 * top-level classes build on the default one and add a refusal of association operations, while
 * the callback classes use the descend question to report devices through Report. Apart from the
 * model-root flag and the callback pointer, both set at construction, they keep no state.
 */
#include "app/startup/ReenumeratePredicates.h"

namespace Interface::StorageMod {

// The root is examined once and not kept; an empty root gives false, which lifts the restriction
// in RunDiscoverOperation.
DefaultReenumeratePredicate::DefaultReenumeratePredicate(Core::DevicePtr root)
    : rootIsModelRoot_(root && root->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"))
{}

bool DefaultReenumeratePredicate::RunDiscoverOperation(Core::DevicePtr device, const std::string&)
{
    if (!device)
        return false;
    // The model root itself matches neither type and still gets true, so its controllers and
    // adapters are found again; the refusal starts one step lower.
    if (rootIsModelRoot_ && (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") ||
                             device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA")))
        return false;
    return true;
}

} // namespace Interface::StorageMod

namespace VWDCOMMON {

namespace {

bool Report(ReenumerateCallback callback, const Core::DevicePtr& device, bool inPass)
{
    // A null callback is allowed and simply reports nothing.
    if (inPass && callback != nullptr)
        callback(device);
    // True whether or not the device was reported, so a callback cannot cut the walk short.
    return true;
}

} // namespace

TopLevelReenumeratePredicate::TopLevelReenumeratePredicate(Core::DevicePtr root)
    : DefaultReenumeratePredicate(std::move(root))
{}

bool TopLevelReenumeratePredicate::RunAssociationOperation(Core::DevicePtr, const std::string&)
{
    return false;
}

bool TopLevelReenumeratePredicate::DeferWriteRegistration()
{
    return true;
}

TopLevelReenumeratePredicateWithCallback::TopLevelReenumeratePredicateWithCallback(Core::DevicePtr root,
                                                                                   ReenumerateCallback callback)
    : TopLevelReenumeratePredicate(std::move(root)), callback_(callback)
{}

bool TopLevelReenumeratePredicateWithCallback::DescendIntoChildren(Core::DevicePtr device, bool inPass)
{
    return Report(callback_, device, inPass);
}

ReenumeratePredicateWithCallback::ReenumeratePredicateWithCallback(ReenumerateCallback callback) : callback_(callback)
{}

bool ReenumeratePredicateWithCallback::DescendIntoChildren(Core::DevicePtr device, bool inPass)
{
    return Report(callback_, device, inPass);
}

// Needed here because this class derives straight from the core predicate; the top-level callback
// form inherits the same answer.
bool ReenumeratePredicateWithCallback::DeferWriteRegistration()
{
    return true;
}

bool DeferredReenumeratePredicate::DeferWriteRegistration()
{
    return true;
}

} // namespace VWDCOMMON
