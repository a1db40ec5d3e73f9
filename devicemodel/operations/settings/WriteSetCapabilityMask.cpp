/*
 * Turns the table behind CapabilityMaskSwitches() into an operation, reading it once to build the
 * tree and again for each argument. A switch's state is fetched and changed through its own table
 * entry, so an entry added there is offered and accepted without a change here.
 */
#include "devicemodel/operations/settings/WriteSetCapabilityMask.h"

#include "devicemodel/operations/settings/CapabilityMaskSwitchTable.h"
#include "devicemodel/operations/settings/SettingCapability.h"

#include <string>

namespace Operations {

namespace {

// The pointer leads into the table itself, so the table must outlive the call; null means that no
// entry has this name.
const CapabilityMaskSwitch* FindSwitch(const std::string& name)
{
    for (const CapabilityMaskSwitch& entry : CapabilityMaskSwitches())
        if (name == entry.name)
            return &entry;
    return nullptr;
}

} // namespace

Common::shared_ptr<Core::Capability> WriteSetCapabilityMask::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    for (const CapabilityMaskSwitch& entry : CapabilityMaskSwitches()) {
        const bool on = entry.isOn();
        // The last flags are opposites, so exactly one of the two values shows as current.
        root->AddSubCapability(SettingChoices(entry.name, {{entry.onValue, false, on}, {entry.offValue, false, !on}}));
    }
    return root;
}

Core::OperationReturn WriteSetCapabilityMask::visit(Schema::ModRoot&)
{
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        const CapabilityMaskSwitch* entry = FindSwitch(argument->second.first);
        // The null test has to stay ahead of the first use of entry below.
        if (argument->first != ActionSet || entry == nullptr)
            return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        const std::string value = argument->second.second.ToString();
        if (value == entry->onValue)
            entry->set(true);
        else if (value == entry->offValue)
            entry->set(false);
    }
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

Common::shared_ptr<Core::Filter> WriteSetCapabilityMask::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetCapabilityMaskFilter);
}

Core::FilterReturn WriteSetCapabilityMaskFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    return Core::FilterReturn();
}

} // namespace Operations
