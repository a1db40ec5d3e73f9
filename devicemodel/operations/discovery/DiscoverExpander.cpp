/*
 * Walks the expander addresses in a controller's device map, identifies each one through that
 * controller and adds those with the wanted box index below the visited device. Both visit methods
 * end in DiscoverExpandersBelow and differ in where the transports and the box index come from: a
 * controller is its own parent and transport, while an enclosure borrows both interfaces from the
 * controller above it. Each call starts on the whole map again, so the box comparison alone
 * decides which expanders belong to the visited device.
 */
#include "devicemodel/operations/discovery/DiscoverExpander.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/discovery/SasDeviceStatus.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/DeviceAddress.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// The box index that means no box. The controller's visit asks for it, so an expander that reports
// 255 goes directly below the controller.
constexpr std::uint8_t kOutsideBoxes = 255;
constexpr std::size_t kVendorLength = 8;
constexpr std::size_t kProductLength = 16;
constexpr std::size_t kFirmwareLength = 8;

} // namespace

Core::FilterReturn DiscoverExpanderFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    // An enclosure without a box index is refused, because its visit would have no number to
    // compare the expanders with.
    if (device && (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") ||
                   (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE") &&
                    device->HasAttribute("ATTR_NAME_BOX_INDEX"))))
        return Core::FilterReturn();
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

Common::shared_ptr<Core::Filter> DiscoverExpander::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverExpanderFilter);
}

Core::OperationReturn DiscoverExpander::visit(Schema::ArrayController& controller)
{
    return DiscoverExpandersBelow(controller, controller, controller, kOutsideBoxes);
}

Core::OperationReturn DiscoverExpander::visit(Schema::StorageEnclosure& enclosure)
{
    const Core::DevicePtr controller = Core::FindOwningController(enclosure.GetSharedThis());
    // A dynamic_cast of a null pointer gives null, so the one check below covers both a missing
    // controller and one that lacks either interface. The shared pointer stays in scope for the
    // whole call, which keeps the two references passed on valid.
    auto* bmic = dynamic_cast<SysMod::ConcreteBMICDevice*>(controller.get());
    auto* scsi = dynamic_cast<SysMod::ConcreteSCSIDevice*>(controller.get());
    if (bmic == nullptr || scsi == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const std::uint8_t box = Common::StringToUInt8(enclosure.GetValueFor("ATTR_NAME_BOX_INDEX"));
    return DiscoverExpandersBelow(enclosure, *bmic, *scsi, box);
}

Core::OperationReturn DiscoverExpander::DiscoverExpandersBelow(Core::Device& parent, SysMod::BMICDevice& bmic,
                                                               SysMod::ConcreteSCSIDevice& scsi, std::uint8_t box)
{
    Core::OperationReturn result;
    const Core::DevicePtr controller = Core::FindOwningController(parent.GetSharedThis());
    SysMod::AttachedDeviceMap attached(scsi, GetReenumerateContext());
    // The success test is part of the loop condition, so the continue after a failed identify ends
    // the walk too. Expanders added before the failure stay in place.
    for (auto it = attached.Begin(SysMod::kDeviceKindExpander);
         it != attached.End(SysMod::kDeviceKindExpander) && result.IsSuccess(); ++it) {
        auto* expander = new Schema::Expander(*it);
        Core::DevicePtr device(expander);
        Schema::PhysicalDriveStatusBuffer status;
        result = Schema::IdentifyPhysicalDrive(controller, &bmic, Schema::GetScsiDeviceNumber(*expander), status);
        const std::span<const std::uint8_t> answer = status.ByteSpan();
        // The answer is read only after a successful identify. An expander of another box is
        // released with its shared pointer at the end of this pass.
        if (!result.IsSuccess() || SasDeviceBoxIndex(answer) != box)
            continue;
        PublishSasDevicePlace(*expander, controller.get(), answer);
        SetValueUnlessEmpty(*expander, "ATTR_NAME_VENDOR_ID", DriveModelPart(answer, 0, kVendorLength));
        SetValueUnlessEmpty(*expander, "ATTR_NAME_PRODUCT_ID",
                            FieldText(kDriveStatusAnswer, "sDriveSerialNumber", answer, kProductLength));
        SetValueUnlessEmpty(*expander, "ATTR_NAME_FIRMWARE_REVISION",
                            FieldText(kDriveStatusAnswer, "sDriveFirmwareRevision", answer, kFirmwareLength));
        PublishSasDeviceWwid(*expander, answer);
        PublishSasDeviceActivePath(*expander, controller.get(), answer);
        AddChildToParent(*this, parent, device);
    }
    return result;
}

} // namespace Operations
