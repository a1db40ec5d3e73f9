/*
 * Defines the constant rows that describe the array transformations as data: a name text, a kind,
 * flags and the filter class as text. The rows hold no logic and share the same kind and flags, so
 * they differ in their two texts alone. The header has to come first: a namespace-scope const is
 * local to its source file unless an extern declaration is already visible.
 */
#include "devicemodel/operations/transform/TransformOperations.h"

namespace Operations {

// Name text, kind, reenumeration flags and filter class of each class.
const OperationRow kWriteCreateSplitMirrorBackup{
    "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", kKindWrite, kFlagsAutomatic, "WriteCreateSplitMirrorBackupFilter"};
// The filter class is given as a string, so the compiler cannot check it against a real class;
// renaming a filter means changing its text here too.
const OperationRow kWriteDeleteArrayDrive{
    "OPERATION_WRITE_DELETE_ARRAY_DRIVE", kKindWrite, kFlagsAutomatic, "WriteDeleteArrayDriveFilter"};
const OperationRow kWriteExpandArray{
    "OPERATION_WRITE_EXPAND_ARRAY", kKindWrite, kFlagsAutomatic, "WriteExpandArrayFilter"};
const OperationRow kWriteHealArray{"OPERATION_WRITE_HEAL_ARRAY", kKindWrite, kFlagsAutomatic, "WriteHealArrayFilter"};
const OperationRow kWriteJoinArray{"OPERATION_WRITE_JOIN_ARRAY", kKindWrite, kFlagsAutomatic, "WriteJoinArrayFilter"};
const OperationRow kWriteManageDataDrives{
    "OPERATION_WRITE_MANAGE_DATA_DRIVES", kKindWrite, kFlagsAutomatic, "WriteManageDataDrivesFilter"};
const OperationRow kWriteManageSpareDrive{
    "OPERATION_WRITE_MANAGE_SPARE_DRIVE", kKindWrite, kFlagsAutomatic, "WriteManageSpareDriveFilter"};
const OperationRow kWriteManageSplitMirrorBackup{
    "OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP", kKindWrite, kFlagsAutomatic, "WriteJoinArrayFilter"};
const OperationRow kWriteMirrorArray{
    "OPERATION_WRITE_MIRROR_ARRAY", kKindWrite, kFlagsAutomatic, "WriteMirrorArrayFilter"};
const OperationRow kWriteMoveArray{"OPERATION_WRITE_MOVE_ARRAY", kKindWrite, kFlagsAutomatic, "WriteMoveArrayFilter"};
const OperationRow kWriteReplaceArray{
    "OPERATION_WRITE_REPLACE_ARRAY", kKindWrite, kFlagsAutomatic, "WriteReplaceArrayFilter"};
const OperationRow kWriteShrinkArray{
    "OPERATION_WRITE_SHRINK_ARRAY", kKindWrite, kFlagsAutomatic, "WriteShrinkArrayFilter"};
// The values are positional, and the first and last are both string literals, so keep their order
// when adding a row.
const OperationRow kWriteSplitArray{
    "OPERATION_WRITE_SPLIT_ARRAY", kKindWrite, kFlagsAutomatic, "WriteSplitArrayFilter"};

} // namespace Operations
