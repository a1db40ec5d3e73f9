/*
 * Records a controller's surface analysis status and ties the elements of its per-drive arrays to
 * the drives they describe. The drives present are collected first, then the command is sent and
 * its structure walked into the tree. Index entries are hung on the fixed arrays found in that
 * tree, and the extended arrays, which the answer places by offset, are added by hand when the
 * controller supports more drives than the fixed part has room for. Absent drives get no index
 * entry, though their element values are still recorded.
 */
#include "devicemodel/structures/dumpers/SurfaceStatusDump.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/DriveIndexRemap.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/structures/dumpers/FilterExtendedDrivemapController.h"
#include "devicemodel/structures/dumpers/LogicalDriveNumbers.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/StringSet.h"

#include <optional>
#include <vector>

namespace SurfaceStatusDumpDetail {

constexpr const char* kStructure = "SURFACE_STATUS";
// Both limits are compared with a strict "greater than": a controller with a maximum of exactly 32
// logical or 128 physical drives gets no extended arrays for that kind.
constexpr std::uint16_t kFixedLogicalLimit = 32;
constexpr std::uint16_t kFixedPhysicalLimit = 128;

// Decides which set of present drives an element is checked against and how its index becomes a
// drive number.
enum class DriveKind : std::uint8_t {
    Logical,
    Physical,
    // pdwCurrentBlock counts 7 drives per port, whatever the controller's own count.
    PhysicalPerPort,
};

// The element count is fixed by the structure, not read from the answer, and the member name must
// match the one the structure walk records, as it is looked up by that name.
struct FixedArray {
    const char* member;
    std::uint32_t elements;
    DriveKind kind;
};

// The per-drive arrays of the fixed part, in the order they are walked.
constexpr FixedArray kFixedArrays[] = {
    {"pdwCurrentBlock", 32, DriveKind::PhysicalPerPort},    {"pdwInconsistentBlock", 8, DriveKind::Logical},
    {"pdwSurfaceAnalysisPassTime", 32, DriveKind::Logical}, {"pdwSurfaceAnalysisPassCount", 32, DriveKind::Logical},
    {"pwControllerResets", 32, DriveKind::Logical},         {"pdwBlocksReassigned", 32, DriveKind::Logical},
    {"pdwBigCurrentBlock", 128, DriveKind::Physical},       {"pdwBigInconsistentBlock", 32, DriveKind::Logical},
};

// The drives present under the controller, taken before the command is sent.
struct PresentDrives {
    Interface::SysMod::StringSet logical;
    Interface::SysMod::StringSet physical;
    // Empty when the transport is not a Core::Device; it is still passed to the per-port remapping
    // in that case.
    Core::DevicePtr controller;
};

// What element `index` stands for, or nothing when its drive is absent.
std::optional<Core::AttributeMap> DriveOfElement(const PresentDrives& drives, DriveKind kind, std::uint16_t index)
{
    switch (kind) {
    case DriveKind::Logical:
        if (HasLogicalDrive(drives.logical, index))
            return MakeLogicalDriveNumberAttribute(index);
        break;
    case DriveKind::Physical:
        if (HasPhysicalDrive(drives.physical, index))
            return MakeDeviceNumberAttribute(index);
        break;
    case DriveKind::PhysicalPerPort: {
        // In the array's numbering, element 9 is the third drive of the second port (7 + 2). The
        // remapping turns this into the controller's own number, and both the presence check and
        // the association must use the result, not the raw index.
        const std::uint16_t drive = RemapDriveIndexPerPort(index, drives.controller);
        if (HasPhysicalDrive(drives.physical, drive))
            return MakeDeviceNumberAttribute(drive);
        break;
    }
    }
    return std::nullopt;
}

void AddDriveIndexEntries(const Core::SharedAttributeComposite& member, const PresentDrives& drives, DriveKind kind,
                          std::uint64_t count)
{
    // Counted in 32 bits: an array of 65,536 elements ends.
    for (std::uint32_t i = 0; i < count; ++i) {
        // Drive numbers are 16 bits wide, so an element number has to stay below 65,536 to survive
        // this cast.
        const auto index = static_cast<std::uint16_t>(i);
        if (const auto drive = DriveOfElement(drives, kind, index)) {
            Core::AttributeMap keys;
            keys["ATTR_NAME_ASSOCIATION"] = *drive;
            // The entry keeps the element's position in the array, while the association names the
            // drive; for per-port arrays the two numbers can differ.
            AddIndexEntry(member, index, keys);
        }
    }
}

// The view's little-endian elements as the value text of their width.
std::string ElementText(const DriveMap& view, std::uint64_t count, std::uint8_t width)
{
    const unsigned char* bytes = view.Bytes();
    // The values start at zero, so a view without bytes yields a text of zeros rather than an
    // empty one.
    std::vector<std::uint64_t> values(count);
    for (std::uint64_t i = 0; i < count && bytes != nullptr; ++i)
        for (std::uint8_t b = 0; b < width; ++b)
            values[i] |= static_cast<std::uint64_t>(bytes[i * width + b]) << (8 * b);
    // The formatters take a length in bytes: three WORD elements are passed as 6.
    const std::uint64_t byteCount = count * width;
    // Elements are copied into a vector of their own width, because the formatter reads them as a
    // contiguous array of that type. The bytes 34 12 have been assembled to 0x1234 by now,
    // whatever the host's byte order.
    if (width == 2) {
        const std::vector<std::uint16_t> words(values.begin(), values.end());
        return FormatWordValues(words.data(), byteCount);
    }
    if (width == 4) {
        const std::vector<std::uint32_t> dwords(values.begin(), values.end());
        return FormatDWordValues(dwords.data(), byteCount);
    }
    // Any width other than 2 or 4 ends up here, so a row must give 2, 4 or 8.
    return FormatQWordValues(values.data(), byteCount);
}

// The width must agree with both the type text and the element size of the view the row is used
// with, since the bytes are stepped through by width alone.
struct ExtendedArray {
    const char* member;
    const char* type;
    std::uint8_t width;
    const char* offsetField;
    std::optional<DriveKind> kind; // none: no index entries
};

// Builds the view over the answer (an array placed outside it reads as
// zeros) and appends its hand-built member with the entries of present drives.
template <class View, class T>
void RecordExtendedArray(Interface::SysMod::BMICDevice& transport, const Common::copy_ptr<T>& data,
                         const Core::SharedAttributeComposite& entry, const ExtendedArray& array,
                         const PresentDrives& drives)
{
    const View view(transport, data);
    const std::uint64_t count = view.GetEntryCount();
    // Extended arrays have no fixed position, so the offset recorded with the member is read from
    // this answer's own offset field.
    const auto offset = static_cast<unsigned int>(ReadStructureField(kStructure, array.offsetField, data));
    const Core::SharedAttributeComposite member =
        AddHandBuiltMember(entry, array.member, array.type, static_cast<unsigned long long>(count), offset,
                           ElementText(view, count, array.width));
    if (array.kind)
        AddDriveIndexEntries(member, drives, *array.kind, count);
}

} // namespace SurfaceStatusDumpDetail

void DumpSurfaceStatus(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                       Core::SharedAttributeComposite root)
{
    using namespace SurfaceStatusDumpDetail;
    // A pointer cast yields null instead of throwing when the transport is not a device.
    auto* device = dynamic_cast<Core::Device*>(&transport);
    const PresentDrives drives{LogicalDriveNumbers(transport), PhysicalDriveNumbers(transport),
                               device != nullptr ? GetOwningControllerOrHba(device->GetSharedThis())
                                                 : Core::DevicePtr()};

    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseSurfaceStatusTrait> command(0);
    const Core::SharedAttributeComposite entry = SendAndDumpStructure(operation, transport, command, kStructure, root);
    // The error structure has already been recorded by the send, and there is no entry to attach
    // anything to.
    if (!entry)
        return;
    // Refers to the command's own buffer, so the command has to stay in scope until the last array
    // is recorded.
    const auto& data = command.Data();

    for (const FixedArray& array : kFixedArrays)
        AddDriveIndexEntries(FindStructureMember(operation, entry, array.member), drives, array.kind, array.elements);

    // The empty-handle test must come first, as the filter is applied to the controller itself.
    if (drives.controller && FilterExtendedDrivemapController().Apply(drives.controller).IsAvailable()) {
        // Named whether or not that logical drive exists.
        const auto volume = static_cast<std::uint16_t>(ReadStructureField(kStructure, "wCurrentVolume", data));
        AnnotateMember(FindStructureMember(operation, entry, "wCurrentVolume"), "ATTR_NAME_ASSOCIATION",
                       MakeLogicalDriveNumberAttribute(volume));
    }

    using Kind = DriveKind;
    if (transport.GetMaxLogicalDevices() > kFixedLogicalLimit) {
        using namespace DriveMaps;
        // The status words are recorded without index entries, unlike the other extended arrays.
        RecordExtendedArray<SurfaceAnalysisStatus>(
            transport, data, entry,
            {"wExtendedSurfaceAnalysisStatus", "WORD []", 2, "dwOffsetToExtendedSurfaceAnalysisStatus", std::nullopt},
            drives);
        RecordExtendedArray<SurfaceAnalysisPassTime>(transport, data, entry,
                                                     {"dwExtendedSurfaceAnalysisPassTime", "DWORD []", 4,
                                                      "dwOffsetToExtendedSurfaceAnalysisPassTime", Kind::Logical},
                                                     drives);
        RecordExtendedArray<SurfaceAnalysisPassCount>(transport, data, entry,
                                                      {"dwExtendedSurfaceAnalysisPassCount", "DWORD []", 4,
                                                       "dwOffsetToExtendedSurfaceAnalysisPassCount", Kind::Logical},
                                                      drives);
        RecordExtendedArray<ControllerResets>(
            transport, data, entry,
            {"wExtendedControllerResets", "WORD []", 2, "dwOffsetToExtendedControllerResets", Kind::Logical}, drives);
        RecordExtendedArray<BlocksReassigned>(
            transport, data, entry,
            {"dwExtendedBlocksReassigned", "DWORD []", 4, "dwOffsetToExtendedBlocksReassigned", Kind::Logical}, drives);
        RecordExtendedArray<InconsistentBlock>(
            transport, data, entry,
            {"qwExtendedInconsistentBlock", "QWORD []", 8, "dwOffsetToExtendedInconsistentBlock", Kind::Logical},
            drives);
    }
    // Tested apart from the logical limit: a controller may exceed either one alone.
    if (transport.GetMaxPhysicalDevices() > kFixedPhysicalLimit)
        RecordExtendedArray<DriveMaps::CurrentBlock>(
            transport, data, entry,
            {"qwExtendedCurrentBlock", "QWORD []", 8, "dwOffsetToExtendedCurrentBlock", Kind::Physical}, drives);
}
