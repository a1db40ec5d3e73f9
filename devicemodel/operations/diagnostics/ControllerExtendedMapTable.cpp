/*
 * Keeps the constant rows that tell RecordExtendedDriveMaps which extended maps to record, in
 * table order, and hands them out as a span over static storage.
 */
#include "devicemodel/operations/diagnostics/ControllerDecodeTables.h"

namespace Operations::ControllerDecode {

namespace {

// Only the zoned-in map is dropped when its offset field is 0; the other three are recorded even
// then.
constexpr ExtendedMapRow kExtendedDriveMaps[] = {
    {ExtendedMapView::Present, "bExtendedDrivePresentMap", "wOffsetToExtendedDrivePresentMap", false},
    {ExtendedMapView::External, "bExtendedExternalDriveMap", "wOffsetToExtendedExternalDriveMap", false},
    {ExtendedMapView::NonDisk, "bExtendedNonDiskMap", "wOffsetToExtendedNonDiskMap", false},
    {ExtendedMapView::ZonedIn, "bExtendedZonedInDriveMap", "wOffsetToZonedInDriveMap", true},
};

} // namespace

std::span<const ExtendedMapRow> ExtendedDriveMaps()
{
    return kExtendedDriveMaps;
}

} // namespace Operations::ControllerDecode
