#include "devicemodel/structures/dumpers/PhysicalDriveStatusDump.h"

#include "devicemodel/schema/ControllerSettingValues.h"
#include "devicemodel/schema/PhysicalDriveValueTexts.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/dumpers/PhysicalDriveStatusFlagTable.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

// Named rather than unnamed: unity builds join this file with others.
namespace PhysicalDriveStatusDumpDetail {

constexpr const char* kStructure = "PHYSICAL_DRIVE_STATUS";
// Each per-PHY array holds 256 entries, whatever wPHYCount claims.
constexpr std::uint32_t kPhyArrayEntries = 256;

class PhysicalDriveStatusDecoder {
public:
    PhysicalDriveStatusDecoder(Core::DeviceOperation& operation, Core::SharedAttributeComposite structure,
                               std::span<const std::uint8_t> data)
        : operation_(operation), structure_(std::move(structure)), data_(data)
    {}

    std::uint64_t Read(std::string_view path) const
    {
        return Structures::ReadField(kStructure, path, data_).value_or(0);
    }

    Core::SharedAttributeComposite Member(const char* name) const
    {
        return FindStructureMember(operation_, structure_, name);
    }

    void DecodeStamped() const
    {
        const bool stamped = Read("bBrindleDriveStamped") != 0;
        AnnotateNamedValue(Member("bBrindleDriveStamped"), "ATTR_NAME_STAMPED",
                           stamped ? "ATTR_VALUE_STAMPED_YES" : "ATTR_VALUE_STAMPED_NO",
                           stamped ? nullptr : "ATTR_VALUE_STATUS_WARNING");
    }

    void DecodeFailureReason() const
    {
        AnnotateNamedValue(Member("bLastFailureReason"), "ATTR_NAME_LAST_FAILURE_REASON",
                           Schema::GetLastFailureReasonValue(static_cast<std::uint8_t>(Read("bLastFailureReason"))));
    }

    void DecodeFlagBits(const char* memberName) const
    {
        const Core::SharedAttributeComposite member = Member(memberName);
        const std::uint64_t value = Read(memberName);
        for (const PhysicalDriveFlagBit& row : PhysicalDriveFlagBits()) {
            if (std::string_view(row.member) != memberName)
                continue;
            const bool set = ((value >> row.bit) & 1) != 0;
            const bool open = row.gateMember == nullptr || (Read(row.gateMember) & row.gateMask) != 0;
            const char* text = nullptr;
            const char* status = nullptr;
            if (set && (open || row.setWhenShut)) {
                text = row.setText;
                status = row.setStatus;
            } else if (!set && open && row.clearText != nullptr) {
                text = row.clearText;
                status = row.clearStatus;
            }
            if (text != nullptr)
                AppendEntry(member, "ATTR_NAME_BIT_POSITION",
                            DecodedItem(static_cast<unsigned char>(row.bit), row.attribute, text, status));
        }
    }

    void DecodeRotationalSpeed() const
    {
        // Rounded to the nearest hundred, halves up, in 32 bits as the
        // controller's own tools show it.
        const auto rpm = static_cast<std::uint32_t>(Read("dwRPM"));
        const std::uint32_t rounded = (rpm + 50) / 100 * 100;
        AnnotateNamedValue(Member("dwRPM"), "ATTR_NAME_ROTATIONAL_SPEED", static_cast<unsigned int>(rounded));
    }

    void DecodeInterface(const Schema::PhysicalDriveStatusBuffer& buffer) const
    {
        AnnotateNamedValue(Member("bDeviceType"), "ATTR_NAME_INTERFACE", Schema::GetDriveInterfaceValue(buffer));
    }

    std::uint32_t PhyCount() const
    {
        return std::min<std::uint32_t>(static_cast<std::uint32_t>(Read("wPHYCount")), kPhyArrayEntries);
    }

    void DecodePhyTypes() const
    {
        for (std::uint32_t k = 0; k < PhyCount(); ++k) {
            const auto code = static_cast<std::uint8_t>(Read(Element("bPHYConnectedDeviceType", k)));
            AppendEntry(
                Member("bPHYConnectedDeviceType"), "ATTR_NAME_INDEX",
                DecodedItem(static_cast<unsigned short>(k), "ATTR_NAME_INTERFACE", Schema::GetInterfaceValue(code)));
        }
    }

    void DecodeAttachedDevices() const
    {
        for (std::uint32_t k = 0; k < PhyCount(); ++k) {
            Core::AttributeMap keys;
            keys["ATTR_NAME_ASSOCIATION"] =
                MakeDeviceNumberAttribute(static_cast<std::uint16_t>(Read(Element("wPHYToAttachedDeviceIndex", k))));
            AddIndexEntry(Member("wPHYToAttachedDeviceIndex"), static_cast<std::uint16_t>(k), keys);
        }
    }

    void DecodeTvxSupport() const
    {
        const auto code = static_cast<std::uint8_t>(Read("bTVXSupport"));
        if (code == 0)
            return;
        AnnotateNamedValue(Member("bTVXSupport"), "ATTR_NAME_TVX_SUPPORT", Schema::GetTVXSupportValue(code),
                           "ATTR_VALUE_STATUS_WARNING");
    }

    void DecodeLinkRates() const
    {
        for (std::uint32_t k = 0; k < PhyCount(); ++k) {
            const auto code = static_cast<std::uint8_t>(Read(Element("bNegotiatedLinkRate", k)));
            AppendEntry(Member("bNegotiatedLinkRate"), "ATTR_NAME_INDEX",
                        DecodedItem(static_cast<unsigned short>(k), "ATTR_NAME_NEGOTIATED_LINK_RATE",
                                    Schema::GetNegotiatedLinkRateValue(code)));
        }
    }

    void DecodeRedundantPath() const
    {
        if (Read("bRedundantPathFailureMap") != 0)
            AnnotateMember(Member("bRedundantPathFailureMap"), "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL");
    }

private:
    static std::string Element(const char* array, std::uint32_t k)
    {
        return std::string(array) + "[" + std::to_string(k) + "]";
    }

    Core::DeviceOperation& operation_;
    Core::SharedAttributeComposite structure_;
    std::span<const std::uint8_t> data_;
};

} // namespace PhysicalDriveStatusDumpDetail

void DumpPhysicalDriveStatus(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                             Core::SharedAttributeComposite root, const std::uint16_t& driveNumber)
{
    Interface::SysMod::SensePhysicalDriveCommand<Interface::SysMod::IdentifyPhysicalDriveTrait, 1> command(driveNumber);
    const Core::SharedAttributeComposite structure =
        SendAndDumpStructure(operation, transport, command, PhysicalDriveStatusDumpDetail::kStructure, root);
    if (!structure)
        return;
    const PhysicalDriveStatusDumpDetail::PhysicalDriveStatusDecoder decoder(operation, structure,
                                                                            command.Data().ByteSpan());
    decoder.DecodeStamped();
    decoder.DecodeFailureReason();
    for (const char* member : {"bDeviceFlags", "bMoreDeviceFlags", "bYetMoreDeviceFlags", "bEvenMoreDeviceFlags"})
        decoder.DecodeFlagBits(member);
    decoder.DecodeRotationalSpeed();
    decoder.DecodeInterface(command.Data());
    decoder.DecodePhyTypes();
    decoder.DecodeAttachedDevices();
    decoder.DecodeTvxSupport();
    for (const char* member : {"wExtraDeviceFlags", "bEncryptionFlags", "dwMiscDriveFlags"})
        decoder.DecodeFlagBits(member);
    decoder.DecodeLinkRates();
    decoder.DecodeRedundantPath();
}
