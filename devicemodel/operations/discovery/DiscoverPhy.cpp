/*
 * Creates one child per phy of an expander, physical drive or SEP from a single identify answer.
 * The three visit methods supply only the device number; DiscoverPhys sends the command through
 * the device itself, limits the phy count to what the answer holds and reads the per-phy arrays
 * entry by entry. A phy with nothing attached is added too, with only a status, so the children
 * match the phy numbers without gaps. If identify fails, its result is returned before any phy is
 * added.
 */
#include "devicemodel/operations/discovery/DiscoverPhy.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/PhysicalDriveValueTexts.h"
#include "devicemodel/schema/Phy.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

// Connected device type that marks a phy with no device on it.
constexpr std::uint64_t kNothingAttached = 0xFF;

// The entries of the per-phy arrays the answer holds: a count beyond them
// is cut to what the arrays (and the bytes received) can answer.
std::uint64_t PhyCount(std::span<const std::uint8_t> status)
{
    std::uint64_t count = FieldValue(kDriveStatusAnswer, "wPHYCount", status);
    for (const char* array : {"bPHYConnectedDeviceType", "bNegotiatedLinkRate", "bMaxLinkRate"}) {
        const auto bytes = Structures::FieldBytes(kDriveStatusAnswer, array, status);
        // A field that cannot be located counts as size 0, which brings the count to zero, and no
        // phys are created. These arrays use one byte per phy, so their size is their entry count.
        count = std::min<std::uint64_t>(count, bytes ? bytes->size() : 0);
    }
    const auto indexes = Structures::FieldBytes(kDriveStatusAnswer, "wPHYToAttachedDeviceIndex", status);
    // Index entries are two bytes wide, hence the division: 64 bytes serve 32 phys, and a reported
    // count of 36 is cut to 32.
    return std::min<std::uint64_t>(count, indexes ? indexes->size() / 2 : 0);
}

std::string Entry(const char* array, std::uint64_t phy)
{
    // Builds the field name of a single array element, so phy 3 of bMaxLinkRate is read as
    // "bMaxLinkRate[3]".
    return std::string(array) + "[" + std::to_string(phy) + "]";
}

} // namespace

Core::OperationReturn DiscoverPhy::visit(Schema::Expander& expander)
{
    // The expander is passed twice, as the device that receives the children and as the transport
    // for the command.
    return DiscoverPhys(expander, expander, Schema::GetScsiDeviceNumber(expander));
}

Core::OperationReturn DiscoverPhy::visit(Schema::PhysicalDrive& drive)
{
    // A physical drive supplies its own drive number, where the other two kinds take theirs from
    // the device address.
    return DiscoverPhys(drive, drive, drive.GetDriveNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::SEP& sep)
{
    return DiscoverPhys(sep, sep, Schema::GetScsiDeviceNumber(sep));
}

Core::OperationReturn DiscoverPhy::DiscoverPhys(Core::Device& device, Interface::SysMod::BMICDevice& transport,
                                                std::uint16_t deviceNumber)
{
    const Core::DevicePtr parent = device.HasParent() ? device.GetParent() : Core::DevicePtr();
    // The search for the controller starts at the parent, and a device without one passes an empty
    // pointer to the identify call.
    const Core::DevicePtr controller = parent ? Core::FindOwningController(parent) : Core::DevicePtr();
    Schema::PhysicalDriveStatusBuffer status;
    Core::OperationReturn result = Schema::IdentifyPhysicalDrive(controller, &transport, deviceNumber, status);
    if (!result.IsSuccess())
        return result;
    const std::span<const std::uint8_t> answer = status.ByteSpan();
    const std::uint64_t count = PhyCount(answer);
    for (std::uint64_t p = 0; p < count; ++p) {
        // The phy's number is its position in the arrays, counted from 0.
        auto* phy = new Schema::Phy(static_cast<std::uint16_t>(p));
        Core::DevicePtr child(phy);
        const std::uint64_t type = FieldValue(kDriveStatusAnswer, Entry("bPHYConnectedDeviceType", p), answer);
        // The rate and index entries are read only when something is attached, so an empty phy
        // carries no link rates and no attached device index.
        if (type == kNothingAttached) {
            phy->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED"));
        } else {
            const auto negotiated =
                static_cast<std::uint8_t>(FieldValue(kDriveStatusAnswer, Entry("bNegotiatedLinkRate", p), answer));
            const auto maximum =
                static_cast<std::uint8_t>(FieldValue(kDriveStatusAnswer, Entry("bMaxLinkRate", p), answer));
            const auto index = static_cast<unsigned short>(
                FieldValue(kDriveStatusAnswer, Entry("wPHYToAttachedDeviceIndex", p), answer));
            phy->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
            phy->SetAttribute(
                Core::NamedAttribute("ATTR_NAME_NEGOTIATED_LINK_RATE", Schema::GetNegotiatedLinkRateValue(negotiated)));
            phy->SetAttribute(
                Core::NamedAttribute("ATTR_NAME_MAXIMUM_LINK_RATE", Schema::GetMaximumLinkRateValue(maximum)));
            phy->SetAttribute(Core::NamedAttribute("ATTR_NAME_ATTACHED_DEVICE_TYPE", static_cast<unsigned char>(type)));
            phy->SetAttribute(Core::NamedAttribute("ATTR_NAME_ATTACHED_BMIC_INDEX", index));
        }
        // Reached by both branches, so unattached phys become children as well.
        AddChildToParent(*this, device, child);
    }
    return Core::OperationReturn();
}

} // namespace Operations
