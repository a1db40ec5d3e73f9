#pragma once
// The filter of the browser's logical-drive list: one value per logical
// drive type ("STR_ALL" first unless there is one type), each with the
// drives as listed and, per array holding a drive of that type, all of the
// array's logical drives by data offset.
#include "app/webui/DriveFilters.h"

#include <string>

namespace VWDOPL_PRIVATE {

// "TypeLogicalDrive": EnumerateLogicalDrives, then BuildLogicalDriveSortLists.
void GetLogicalDriveSortLists(VWDOPL::FilterInfo& filter);
// An empty list leaves the record as it came.
void BuildLogicalDriveSortLists(const IdList& ids, VWDOPL::FilterInfo& filter);
void AddLogicalDriveFilterValue(const IdList& ids, const std::string& name, const IndexVector& positions,
                                const BucketMap& byArray, VWDOPL::FilterInfo& filter);

} // namespace VWDOPL_PRIVATE
