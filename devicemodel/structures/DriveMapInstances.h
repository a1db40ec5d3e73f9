#pragma once
// Every drive map and per-drive array that the device model reads from or
// writes into a controller structure, with the structure fields its places
// are: the 32-drive place, the 128-drive (or direct) place and the offset
// field of the extended place. The offset fields of SURFACE_STATUS and
// ERASE_STATE are 32-bit, the others 16-bit.
#include "devicemodel/structures/DriveMapTemplates.h"

// Tags naming the controller structures that hold drive maps (their layouts
// are in the structure tables under the same names).
namespace DriveMapStructure {
struct IDENTIFY_CONTROLLER;
struct SENSE_BUS_PARAMETERS;
struct CACHE_CONFIG_STATUS;
struct ERASE_STATE;
struct SENSE_EXPANSION_ABILITY;
struct MAINTENANCE_OPERATION;
struct SURFACE_STATUS;
struct LOGICAL_DRIVE_CONFIG;
struct LOGICAL_DRIVE_STATUS;
struct MIRROR_DRIVE_PAIR_INFO;
struct REORDER_LOGICAL_DRIVES;
} // namespace DriveMapStructure

// clang-format off
namespace DriveMaps {
using namespace DriveMapStructure;

// IDENTIFY_CONTROLLER
using DrivePresentMap = PhysicalDriveDriveMapTemplate3<IDENTIFY_CONTROLLER, 18, 4, 54, 16, 162, 2>;   // dwDrivePresentMap, pbBigDrivePresentMap, wOffsetToExtendedDrivePresentMap
using ExternalDriveMap = PhysicalDriveDriveMapTemplate3<IDENTIFY_CONTROLLER, 22, 4, 70, 16, 164, 2>;  // dwExternalDriveMap, pbBigExternalDriveMap, wOffsetToExtendedExternalDriveMap
using NonDiskMap = PhysicalDriveDriveMapTemplate3<IDENTIFY_CONTROLLER, 31, 4, 86, 16, 166, 2>;        // dwNonDiskMap, pbBigNonDiskMap, wOffsetToExtendedNonDiskMap
using ZonedInDriveMap = PhysicalDriveDriveMapTemplate1<IDENTIFY_CONTROLLER, 238, 2>;                  // wOffsetToZonedInDriveMap

// SENSE_BUS_PARAMETERS
using InstalledDriveMap = PhysicalDriveDriveMapTemplate3<SENSE_BUS_PARAMETERS, 37, 4, 216, 16, 405, 2>; // dwInstalledDriveMap, pbBigInstalledDriveMap, wOffsetToExtendedInstalledDriveMap
using BusMap = PhysicalDriveDriveMapTemplate3<SENSE_BUS_PARAMETERS, 200, 4, 232, 16, 407, 2>;           // dwBusMap, pbBigBusMap, wOffsetToExtendedBusMap

// CACHE_CONFIG_STATUS
using CacheDisabledMap = LogicalDriveDriveMapTemplate2<CACHE_CONFIG_STATUS, 0, 4, 9, 2>;  // dwCacheDisabledMap, wOffsetToExtendedCacheDisabledMap

// ERASE_STATE
using PhysicalDriveEraseState = PhysicalDriveWordArrayTemplate1<ERASE_STATE, 0, 4>; // wOffsetToPhysicalDriveEraseState
using LogicalDriveEraseState = LogicalDriveWordArrayTemplate1<ERASE_STATE, 4, 4>;   // wOffsetToLogicalDriveEraseState

// SENSE_EXPANSION_ABILITY
using TransformationCapabilityStatus = LogicalDriveByteArrayTemplate2<SENSE_EXPANSION_ABILITY, 8, 32, 40, 2>; // pbTransformationCapabilityStatus, wOffsetToExtendedTransformationCapabilityStatus

// MAINTENANCE_OPERATION
using MaintenanceFlags = PhysicalDriveByteArrayTemplate2<MAINTENANCE_OPERATION, 8, 256, 264, 2>; // pbMaintenanceFlags, wOffsetToExtendedMaintenanceFlags

// SURFACE_STATUS (the analysis status and the initialization percentages are
// read from their extended places only)
using SurfaceAnalysisStatus = LogicalDriveByteWordArrayTemplate2<SURFACE_STATUS, 1230, 32, 1394, 4>;     // pbBigSurfaceAnalysisStatus, dwOffsetToExtendedSurfaceAnalysisStatus
using SurfaceAnalysisPassTime = LogicalDriveDWordArrayTemplate2<SURFACE_STATUS, 270, 128, 1398, 4>;      // pdwSurfaceAnalysisPassTime, dwOffsetToExtendedSurfaceAnalysisPassTime
using SurfaceAnalysisPassCount = LogicalDriveDWordArrayTemplate2<SURFACE_STATUS, 398, 128, 1402, 4>;     // pdwSurfaceAnalysisPassCount, dwOffsetToExtendedSurfaceAnalysisPassCount
using ControllerResets = LogicalDriveWordArrayTemplate2<SURFACE_STATUS, 526, 64, 1406, 4>;               // pwControllerResets, dwOffsetToExtendedControllerResets
using BlocksReassigned = LogicalDriveDWordArrayTemplate2<SURFACE_STATUS, 590, 128, 1410, 4>;             // pdwBlocksReassigned, dwOffsetToExtendedBlocksReassigned
using InconsistentBlock = LogicalDriveDWordQWordArrayTemplate2<SURFACE_STATUS, 1262, 128, 1414, 4>;      // pdwBigInconsistentBlock, dwOffsetToExtendedInconsistentBlock
using CurrentBlock = PhysicalDriveDWordDWordQWordArrayTemplate3<SURFACE_STATUS, 102, 128, 718, 512, 1418, 4>; // pdwCurrentBlock, pdwBigCurrentBlock, dwOffsetToExtendedCurrentBlock
using InitializationPercentComplete = LogicalDriveByteArrayTemplate1<SURFACE_STATUS, 1442, 4>;           // dwOffsetToExtendedInitializationPercentComplete

// LOGICAL_DRIVE_CONFIG
using DriveAssignmentMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_CONFIG, 46, 4, 98, 16, 250, 2>;  // dwDriveAssignmentMap, pbBigDriveAssignmentMap, wOffsetToExtendedDriveAssignmentMap
using SpareAssignmentMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_CONFIG, 52, 4, 114, 16, 252, 2>; // dwSpareAssignmentMap, pbBigSpareAssignmentMap, wOffsetToExtendedSpareAssignmentMap

// LOGICAL_DRIVE_STATUS
using DriveFailureMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_STATUS, 1, 4, 539, 16, 1004, 2>;        // dwDriveFailureMap, pbBigDriveFailureMap, wOffsetToExtendedDriveFailureMap
using ReplacementDriveMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_STATUS, 490, 4, 811, 16, 1006, 2>;  // dwReplacementDriveMap, pbBigReplacementDriveMap, wOffsetToExtendedReplacementDriveMap
using ActiveSpareMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_STATUS, 494, 4, 827, 16, 1008, 2>;       // dwActiveSpareMap, pbBigActiveSpareMap, wOffsetToExtendedActiveSpareMap
using ReplacedMarkedOKMap = PhysicalDriveDriveMapTemplate3<LOGICAL_DRIVE_STATUS, 531, 4, 971, 16, 1010, 2>;  // dwReplacedMarkedOKMap, pbBigReplacedMarkedOKMap, wOffsetToExtendedReplacedMarkedOKMap
using SpareToReplaceMap = PhysicalDriveByteByteWordArrayTemplate3<LOGICAL_DRIVE_STATUS, 499, 32, 843, 128, 1012, 2>; // bSpareToReplaceMap, pbBigSpareToReplaceMap, wOffsetToExtendedSpareToReplaceMap
using RemapCount = PhysicalDriveWordArrayTemplate3<LOGICAL_DRIVE_STATUS, 426, 64, 555, 256, 1014, 2>;        // wRemapCount, pwBigRemapCount, wOffsetToExtendedRemapCount
using RedundantPathFailureMap = PhysicalDriveDriveMapTemplate2<LOGICAL_DRIVE_STATUS, 1028, 16, 1024, 2>;     // pbBigRedundantPathFailureMap, wOffsetToExtendedRedundantPathFailureMap
using DriveRebuildPercentage = PhysicalDriveByteArrayTemplate1<LOGICAL_DRIVE_STATUS, 1016, 2>;              // wOffsetToDriveRebuildPercentage

// MIRROR_DRIVE_PAIR_INFO
using PairedDrive = PhysicalDriveWordArrayTemplate2<MIRROR_DRIVE_PAIR_INFO, 0, 512, 512, 2>; // pwPairedDrive, wOffsetToExtendedPairedDrive

// REORDER_LOGICAL_DRIVES (always the extended layout)
using UnitNumber = LogicalDriveByteWordArrayTemplate2<REORDER_LOGICAL_DRIVES, 0, 32, 32, 2>; // pbUnitNumber, wOffsetToExtendedUnitNumber

} // namespace DriveMaps
// clang-format on
