/*
 * Represents a controller as a device that can carry commands, holds the feature flags read from
 * its identify data and keeps its child devices in order. The key given at construction is its
 * identity: it decides both IsSameDevice and the unique id. Flags come from UpdateFromIdentify or,
 * on a new reading, from the twin passed to UpdateFrom. Children are kept with the arrays behind
 * all others.
 */
#include "devicemodel/schema/ArrayController.h"

#include "devicemodel/schema/DeviceIdentity.h"
#include "devicemodel/schema/Visitors.h"

namespace Schema {

namespace {

// IDENTIFY CONTROLLER bytes holding the flags.
constexpr std::size_t kFeaturesSupportedByte5 = 123;    // pbFeaturesSupported[5]
constexpr std::size_t kMoreControllerFlags = 145;       // bMoreControllerFlags
constexpr std::size_t kYetMoreControllerFlags0 = 184;   // dwYetMoreControllerFlags, low byte

bool IsArrayDevice(Core::Device& device)
{
    return device.HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY");
}

} // namespace

ArrayController::ArrayController(const std::string& address, std::uint16_t maxLogicalDevices,
                                 std::uint16_t maxPhysicalDevices, const std::string& key)
    : BmicTransport(address, maxLogicalDevices, maxPhysicalDevices), ScsiTransport(address), key_(key)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
}

// Works on single bits: a byte 145 of 0xC0 has bits 7 and 6 set, which turns on large volumes and
// the extended drive map and leaves bits 5 and 4 off.
void ArrayController::UpdateFromIdentify(const IdentifyControllerBuffer& identify)
{
    // Bytes beyond a short answer read as 0.
    const auto bit = [&identify](std::size_t offset, unsigned number) {
        return !identify.IsNull() && offset < identify.Size() && ((identify.Bytes()[offset] >> number) & 1) != 0;
    };
    // The only inverted flag: a set bit forbids RAID 5. With a null or short answer the bit reads
    // as 0, so RAID 5 counts as allowed while the other features count as absent.
    raid5Allowed_ = !bit(kYetMoreControllerFlags0, 0);
    ktwRaidSupported_ = bit(kFeaturesSupportedByte5, 1);
    extendedDriveMapSupported_ = bit(kMoreControllerFlags, 6);
    largeVolumes_ = bit(kMoreControllerFlags, 7);
    moreControllerFlagsBit5_ = bit(kMoreControllerFlags, 5);
    mirrorPairInfoSupported_ = bit(kMoreControllerFlags, 4);
}

void ArrayController::PublishNotOkState(const std::string& state)
{
    SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"));
    SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_STATE", state));
}

// Only the key is compared, so a controller found under another address still matches.
bool ArrayController::IsSameDevice(Core::DevicePtr other)
{
    auto* controller = dynamic_cast<ArrayController*>(other.get());
    return controller != nullptr && controller->key_ == key_;
}

void ArrayController::UpdateFrom(Core::DevicePtr twin)
{
    // Runs before the type test, so the attributes go whatever the twin is, including the type set
    // by the constructor. Only the members below are copied here.
    ClearAttributes();
    if (auto* controller = dynamic_cast<ArrayController*>(twin.get())) {
        raid5Allowed_ = controller->raid5Allowed_;
        ktwRaidSupported_ = controller->ktwRaidSupported_;
        extendedDriveMapSupported_ = controller->extendedDriveMapSupported_;
        largeVolumes_ = controller->largeVolumes_;
        moreControllerFlagsBit5_ = controller->moreControllerFlagsBit5_;
        // The key is not copied; for a twin matched by IsSameDevice it is equal already.
        mirrorPairInfoSupported_ = controller->mirrorPairInfoSupported_;
        expansionMemorySize_ = controller->expansionMemorySize_;
        expansionMemoryPresent_ = controller->expansionMemoryPresent_;
    }
}

std::string ArrayController::BuildUniqueId()
{
    return "AC:" + key_;
}

// With children P1, A1, A2, where the A entries are arrays, adding P2 gives P1, P2, A1, A2. The
// child must not be null, as its type is read at once.
bool ArrayController::AddChildEntry(Core::DevicePtr child)
{
    if (IsArrayDevice(*child))
        return DeviceComposite::AddChildEntry(child);
    // Arrays sit at the end: lift them off, append the child, put them back
    // in their order.
    Core::DeviceList arrays;
    // The arrays are collected first and removed in a second loop, so the child list does not
    // change while it is being walked.
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it) {
        if (IsArrayDevice(**it))
            arrays.PushBack(*it);
    }
    for (const Core::DevicePtr& array : arrays)
        DeviceComposite::RemoveChildEntry(array);
    // The base class is named explicitly because a plain call would enter this override again,
    // without end for a child that is not an array.
    DeviceComposite::AddChildEntry(child);
    for (const Core::DevicePtr& array : arrays)
        DeviceComposite::AddChildEntry(array);
    return true;
}

Core::OperationReturn ArrayController::AcceptOperation(Core::VisitorDevice& operation)
{
    return Core::DispatchToVisitor<VisitorArrayController>(operation, *this);
}

} // namespace Schema
