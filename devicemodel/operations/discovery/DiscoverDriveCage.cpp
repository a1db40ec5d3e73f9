/*
 * For each box and port pair of an enclosure, the controller is asked for its bus parameters, and
 * the answer supplies everything the cage holds: location, bay map, inquiry texts and bay count.
 * The cage is added to the enclosure only once all its attributes are set.
 */
#include "devicemodel/operations/discovery/DiscoverDriveCage.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ControllerCommand.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

} // namespace

Core::OperationReturn DiscoverDriveCage::visit(Schema::StorageEnclosure& enclosure)
{
    const Schema::BusAddressList addresses = enclosure.GetBusAddresses();
    for (const Schema::BusAddressPair& address : addresses) {
        const std::uint8_t box = address.first;
        const std::uint8_t port = address.second;
        // The request packs the port above the box, which takes the low byte: port 1 and box 2
        // give 0x0102.
        SysMod::SenseControllerCommand<SysMod::SenseBusParametersTrait> command((std::uint32_t(port) << 8) | box);
        if (!command.SendWithRetry(&enclosure))
            continue;
        // The span looks into the command's own data, so it must not be used after this pass of
        // the loop.
        const auto bus = command.Data().ByteSpan();
        // The map is read within the answer, wherever its offset field points.
        PhysicalDriveMap bays(enclosure);
        bays.OrWith(DriveMaps::BusMap(enclosure, command.Data()));
        const std::string location = FieldText(kBusParametersAnswer, "sPhysicalPort", bus);
        Core::DevicePtr cage(new Schema::DriveCage(box, port, location, bays));
        for (const auto& [name, field] : {std::pair{"ATTR_NAME_PRODUCT_ID", "boxInquiryData.sProductID"},
                                          std::pair{"ATTR_NAME_VENDOR_ID", "boxInquiryData.sVendorID"},
                                          std::pair{"ATTR_NAME_FIRMWARE_REVISION", "boxInquiryData.sProductRevision"}})
            cage->SetAttributeUnlessEmpty(Core::NamedAttribute(name, FieldText(kBusParametersAnswer, field, bus)));
        // A count of 0 is still published, since its text is not empty.
        cage->SetAttributeUnlessEmpty(Core::NamedAttribute(
            "ATTR_NAME_DRIVE_BAYS", Common::UInt64ToString(FieldValue(kBusParametersAnswer, "bBayCount", bus))));
        cage->SetAttributeUnlessEmpty(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
        AddChildToParent(*this, enclosure, cage);
    }
    return Core::OperationReturn();
}

} // namespace Operations
