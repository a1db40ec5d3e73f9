#include "devicemodel/operations/discovery/DiscoverSEP.h"

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/discovery/EnclosureNameTables.h"
#include "devicemodel/operations/discovery/SasDeviceStatus.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/EnclosureCommands.h"

#include <algorithm>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;
namespace PD = Common::ProductData;

constexpr std::uint8_t kSepOutsideBoxes = 255;
constexpr std::size_t kSepVendorLength = 8;
constexpr std::size_t kProductOffset = 8;
constexpr std::size_t kSepProductLength = 16;
constexpr std::size_t kSepFirmwareLength = 8;

constexpr const char* kSevenSlotNames[SysMod::ReadEnclosureSubcomponentVersions::kTypes] = {
    "ATTR_NAME_SEP_VERSION",
    "ATTR_NAME_BPM_VERSION",
    "ATTR_NAME_FCM_VERSION",
    "ATTR_NAME_HMM_VERSION",
    "ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION",
    "ATTR_NAME_ISMIC_VERSION",
    "ATTR_NAME_POWER_SUPPLY_VERSION",
};

constexpr const char* kTwentyTwoSlotNames[SysMod::ReadEnclosureSubcomponentVersions2::kPositions] = {
    "ATTR_NAME_DRIVE_BAY_VERSION",
    "ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION",
    "ATTR_NAME_ENCLOSURE_VERSION",
    "ATTR_NAME_POWER_SUPPLY_VERSION",
    "ATTR_NAME_FAN_MODULE_1_VERSION",
    "ATTR_NAME_FAN_MODULE_2_VERSION",
    "ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_MIDPLANE_LOGIC_VERSION",
    "ATTR_NAME_LED_CONTROL_PSOC_VERSION",
    "ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_POWER_CONVERTER_BOX_VERSION",
};

void PublishSevenSlotVersions(Core::Device& sep, SysMod::ConcreteSCSIDevice& transport)
{
    std::vector<std::uint8_t> buffer(SysMod::ReadEnclosureSubcomponentVersions::kLength, 0);
    SysMod::ReadEnclosureSubcomponentVersions read(buffer.data());
    if (!read.Send(&transport) || !read.ParseVersions())
        return;
    for (std::size_t slot = 0; slot < SysMod::ReadEnclosureSubcomponentVersions::kTypes; ++slot)
        SetValueUnlessEmpty(sep, kSevenSlotNames[slot], read.GetVersions(slot));
}

void PublishTwentyTwoSlotVersions(Core::Device& sep, SysMod::ConcreteSCSIDevice& transport)
{
    std::vector<std::uint8_t> configuration(SysMod::kEnclosurePageLength, 0);
    SysMod::ReadEnclosureConfigurationDiagnosticPage readConfiguration(configuration.data());
    if (!readConfiguration.Send(&transport))
        return;
    SetValueUnlessEmpty(sep, "ATTR_NAME_SEP_VERSION", "(1) " + readConfiguration.GetProductRevisionLevel());
    std::vector<std::uint8_t> descriptors(SysMod::kEnclosurePageLength, 0);
    SysMod::ReadEnclosureSubcomponentVersions2 read(descriptors.data());
    if (!read.Send(&transport) || !read.ParseVersions(configuration.data()))
        return;
    for (std::size_t slot = 0; slot < SysMod::ReadEnclosureSubcomponentVersions2::kPositions; ++slot)
        SetValueUnlessEmpty(sep, kTwentyTwoSlotNames[slot], read.GetVersions(slot));
}

} // namespace

Core::FilterReturn DiscoverSEPFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return Core::FilterReturn();
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")) {
        const Core::DevicePtr parent = device->HasParent() ? device->GetParent() : Core::DevicePtr();
        if ((parent && parent->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA")) ||
            device->HasAttribute("ATTR_NAME_BOX_INDEX"))
            return Core::FilterReturn();
    }
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

Common::shared_ptr<Core::Filter> DiscoverSEP::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverSEPFilter);
}

Core::OperationReturn DiscoverSEP::visit(Schema::ArrayController& controller)
{
    return DiscoverSepsBehind(controller, controller, controller, kSepOutsideBoxes);
}

Core::OperationReturn DiscoverSEP::visit(Schema::StorageEnclosure& enclosure)
{
    const Core::DevicePtr parent = enclosure.HasParent() ? enclosure.GetParent() : Core::DevicePtr();
    if (parent && parent->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA")) {
        // Identified by enclosure discovery already; only its versions are new.
        const Core::DevicePtr sep = enclosure.GetSep();
        if (sep) {
            PublishSepVersions(sep);
            AddChildToParent(*this, enclosure, sep);
        }
        return Core::OperationReturn();
    }
    auto* bmic = dynamic_cast<SysMod::ConcreteBMICDevice*>(parent.get());
    auto* scsi = dynamic_cast<SysMod::ConcreteSCSIDevice*>(parent.get());
    if (bmic == nullptr || scsi == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const std::uint8_t box = Common::StringToUInt8(enclosure.GetValueFor("ATTR_NAME_BOX_INDEX"));
    return DiscoverSepsBehind(enclosure, *bmic, *scsi, box);
}

Core::OperationReturn DiscoverSEP::DiscoverSepsBehind(Core::Device& parent, SysMod::BMICDevice& bmic,
                                                      SysMod::ConcreteSCSIDevice& scsi, std::uint8_t box)
{
    Core::OperationReturn result;
    SysMod::AttachedDeviceMap attached(scsi, GetReenumerateContext());
    for (auto it = attached.Begin(SysMod::kDeviceKindSep);
         it != attached.End(SysMod::kDeviceKindSep) && result.IsSuccess(); ++it)
        result = DiscoverSepDevice(parent, bmic, Core::DevicePtr(new Schema::SEP(*it)), box);
    return result;
}

Core::OperationReturn DiscoverSEP::DiscoverSepDevice(Core::Device& parent, SysMod::BMICDevice& bmic,
                                                     const Core::DevicePtr& sep, std::uint8_t box)
{
    const Core::DevicePtr controller = Core::FindOwningController(parent.GetSharedThis());
    Schema::PhysicalDriveStatusBuffer status;
    Core::OperationReturn result =
        Schema::IdentifyPhysicalDrive(controller, &bmic, Schema::GetScsiDeviceNumber(*sep), status);
    const std::span<const std::uint8_t> answer = status.ByteSpan();
    if (!result.IsSuccess() || SasDeviceBoxIndex(answer) != box)
        return result;
    // Connector names are the visited device's to support (an enclosure
    // reports none), paths the controller's.
    Core::Device& device = *sep;
    PublishSasDevicePlace(device, &parent, answer);
    SetValueUnlessEmpty(device, "ATTR_NAME_VENDOR_ID", DriveModelPart(answer, 0, kSepVendorLength));
    SetValueUnlessEmpty(device, "ATTR_NAME_PRODUCT_ID", DriveModelPart(answer, kProductOffset, kSepProductLength));
    SetValueUnlessEmpty(device, "ATTR_NAME_FIRMWARE_REVISION",
                        FieldText(kDriveStatusAnswer, "sDriveFirmwareRevision", answer, kSepFirmwareLength));
    PublishSasDeviceWwid(device, answer);
    PublishSasDeviceActivePath(device, controller.get(), answer);
    PublishSepVersions(sep);
    PublishSepMarketingName(sep);
    AddChildToParent(*this, parent, sep);
    return result;
}

void PublishSepVersions(const Core::DevicePtr& sep)
{
    if (!sep || !sep->HasAttribute("ATTR_NAME_PRODUCT_ID"))
        return;
    auto* transport = dynamic_cast<SysMod::ConcreteSCSIDevice*>(sep.get());
    if (transport == nullptr)
        return;
    const std::string key = Common::Trim(EnclosureNameTable(sep));
    const auto sevenSlot = PD::SevenSlotEnclosureModels();
    if (std::find_if(sevenSlot.begin(), sevenSlot.end(), [&key](const char* model) { return key == model; }) !=
        sevenSlot.end())
        PublishSevenSlotVersions(*sep, *transport);
    else if (key == PD::TwentyTwoSlotEnclosureModel())
        PublishTwentyTwoSlotVersions(*sep, *transport);
}

} // namespace Operations
