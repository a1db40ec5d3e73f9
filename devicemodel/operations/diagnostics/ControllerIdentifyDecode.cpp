/*
 * Turns the raw IDENTIFY_CONTROLLER answer into readable entries below the structure entry that
 * already stands for it. DecodeIdentifyController bundles the operation, the entry and the answer
 * in a Walked and hands it to each step. Flag members go through the bit table, drive maps become
 * drive bits, and the redundancy members get their own handling. The entries follow the order of
 * the calls, so moving a call changes the report.
 */
#include "devicemodel/operations/diagnostics/ControllerIdentifyDecode.h"

#include "devicemodel/operations/diagnostics/ControllerDecodeTables.h"
#include "devicemodel/operations/read/IdentifyControllerPresence.h"
#include "devicemodel/schema/ControllerSettingValues.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <memory>

namespace Operations::ControllerDecode {

// Named rather than unnamed: unity builds join the visits' files.
namespace IdentifyDecodeDetail {

// Used for each field lookup here, so the names given to Walked, DecodeFlags and RecordBigDriveMap
// must be fields of this structure.
constexpr const char* kStructure = "IDENTIFY_CONTROLLER";
// The fixed maps have 16 bytes, and 16 * 8 bits cover 128 drives.
constexpr std::uint16_t kFixedPhysicalLimit = 128;

// Holds references only, so it must not outlive the call whose arguments it was built from. It is
// filled by position: operation, entry, answer.
struct Walked {
    Core::DeviceOperation& operation;
    const Core::SharedAttributeComposite& entry;
    const Schema::IdentifyControllerBuffer& identify;

    Core::SharedAttributeComposite Member(const char* name) const
    {
        return FindStructureMember(operation, entry, name);
    }
    // Reads the number from the raw answer, not from the tree; the result is 64 bits wide whatever
    // the field's width, so callers narrow it themselves.
    std::uint64_t Field(const char* name) const { return ReadStructureField(kStructure, name, identify); }
};

// The one name selects both the table rows and the field they are tested against, so it must be
// spelled the same in both places.
void DecodeFlags(const Walked& walked, const char* member)
{
    AddMemberBitEntries(walked.operation, walked.entry, kStructure, FlagBitsOf(member), walked.identify);
}

// One drive bit entry per set bit of a 16-byte map.
void RecordBigDriveMap(const Walked& walked, const char* member)
{
    // The span carries the answer's real size, so the lookup knows where the bytes end.
    const auto bytes = Structures::FieldBytes(
        kStructure, member, std::span<const std::uint8_t>(walked.identify.Bytes(), walked.identify.Size()));
    // Without bytes for the field no drive entries are added, and the decode goes on with the next
    // map.
    if (bytes)
        AddDriveBits(walked.Member(member), bytes->data(), bytes->size());
}

// The mode needs a branch because its table rows describe set bits, and a value of 0 has none. A
// mode of 8, for instance, has bit 3 set and takes the table path.
void DecodeRedundancy(const Walked& walked)
{
    DecodeFlags(walked, "bSupportedRedundantControllerModes");
    // A mode of 0 is a single controller: said on the member itself.
    if (walked.Field("bCurrentRedundantControllerMode") == 0)
        AnnotateNamedValue(walked.Member("bCurrentRedundantControllerMode"), "ATTR_NAME_REDUNDANCY_MODE",
                           "ATTR_VALUE_REDUNDANCY_MODE_NOT_REDUNDANT");
    else
        DecodeFlags(walked, "bCurrentRedundantControllerMode");
    DecodeFlags(walked, "bRedundantControllerStatus");
    const auto reason = static_cast<std::uint8_t>(walked.Field("bRedundantFailureReason"));
    // 0 means that there is no failure to report; any other reason is recorded as critical.
    if (reason != 0)
        AnnotateNamedValue(walked.Member("bRedundantFailureReason"), "ATTR_NAME_REDUNDANCY_STATE",
                           Schema::GetRedundancyFailureReasonValue(reason), "ATTR_VALUE_STATUS_CRITICAL");
}

// The caller owns the returned view. The zoned-in case leaves the switch for the last return, so
// every path yields a map; a new enumerator without its own case would yield the zoned-in map too.
std::unique_ptr<DriveMap> BuildExtendedView(ExtendedMapView view, Interface::SysMod::BMICDevice& transport,
                                            const Schema::IdentifyControllerBuffer& identify)
{
    switch (view) {
    case ExtendedMapView::Present:
        return std::make_unique<DriveMaps::DrivePresentMap>(transport, identify);
    case ExtendedMapView::External:
        return std::make_unique<DriveMaps::ExternalDriveMap>(transport, identify);
    case ExtendedMapView::NonDisk:
        return std::make_unique<DriveMaps::NonDiskMap>(transport, identify);
    case ExtendedMapView::ZonedIn:
        break;
    }
    return std::make_unique<DriveMaps::ZonedInDriveMap>(transport, identify);
}

void RecordExtendedDriveMaps(const Walked& walked, Interface::SysMod::BMICDevice& transport)
{
    for (const ExtendedMapRow& row : ExtendedDriveMaps()) {
        // Serves twice: as the test for an unplaced map and as the position recorded on the
        // member.
        const std::uint64_t offset = walked.Field(row.offsetField);
        if (row.onlyWhenPlaced && offset == 0)
            continue;
        // The view reads no bytes from outside the answer: such a map has no drives.
        const std::unique_ptr<DriveMap> view = BuildExtendedView(row.view, transport, walked.identify);
        // The cast loses nothing, since the offset fields are 16 bits wide.
        const Core::SharedAttributeComposite member = AddHandBuiltMember(
            walked.entry, row.name, "BYTE []", static_cast<unsigned long long>(view->GetEntryCount()),
            static_cast<unsigned short>(offset), FormatByteValues(view->Bytes(), view->GetLength()));
        // Hung on the member just built, from the same bytes as its text, so the two agree.
        AddDriveBits(member, view->Bytes(), view->GetLength());
    }
}

} // namespace IdentifyDecodeDetail

void DecodeIdentifyController(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                              const Core::SharedAttributeComposite& entry,
                              const Schema::IdentifyControllerBuffer& identify)
{
    using namespace IdentifyDecodeDetail;
    const Walked walked{operation, entry, identify};
    for (const char* member : {"bSwappedCableFlags", "bControllerFlags", "bExpandDisableCode"})
        DecodeFlags(walked, member);
    for (const char* member : {"pbBigDrivePresentMap", "pbBigExternalDriveMap", "pbBigNonDiskMap"})
        RecordBigDriveMap(walked, member);
    DecodeRedundancy(walked);
    for (const char* member :
         {"bMoreSwappedCableFlags", "bMoreControllerFlags", "dwYetMoreControllerFlags", "wYetMoreSwappedCableFlags"})
        DecodeFlags(walked, member);
    // Older firmware ends the fixed part before these members.
    if (HasEvenMoreControllerFlags(identify))
        DecodeFlags(walked, "dwEvenMoreControllerFlags");
    if (HasExtraControllerFlags(identify))
        DecodeFlags(walked, "dwExtraControllerFlags");
    // A limit of 128 returns here and a limit of 129 goes on. The encryption flags lie behind the
    // same test, so they are skipped along with the extended maps.
    if (transport.GetMaxPhysicalDevices() <= kFixedPhysicalLimit)
        return;
    RecordExtendedDriveMaps(walked, transport);
    DecodeFlags(walked, "dwEncryptionStatus");
}

} // namespace Operations::ControllerDecode
