#pragma once
// The array transformations: expanding, shrinking, moving, replacing,
// mirroring, healing, splitting and joining arrays, and spare management.

#include "devicemodel/operations/transform/WriteCreateSplitMirrorBackup.h"
#include "devicemodel/operations/transform/WriteDeleteArrayDrive.h"
#include "devicemodel/operations/transform/WriteExpandArray.h"
#include "devicemodel/operations/transform/WriteHealArray.h"
#include "devicemodel/operations/transform/WriteJoinArray.h"
#include "devicemodel/operations/transform/WriteManageDataDrives.h"
#include "devicemodel/operations/transform/WriteManageSpareDrive.h"
#include "devicemodel/operations/transform/WriteManageSplitMirrorBackup.h"
#include "devicemodel/operations/transform/WriteMirrorArray.h"
#include "devicemodel/operations/transform/WriteMoveArray.h"
#include "devicemodel/operations/transform/WriteReplaceArray.h"
#include "devicemodel/operations/transform/WriteShrinkArray.h"
#include "devicemodel/operations/transform/WriteSplitArray.h"
