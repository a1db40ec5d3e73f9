#pragma once
// The filters over drive and array lists: filter values by drive interface
// or array type, with orderings by size, location, bay and array number.
// Positions index the id list the filter was built over; buckets are keyed
// by text in byte order, each in ascending position order.
#include "app/webui/DeviceOrdering.h"
#include "app/webui/SortRecords.h"

#include <map>
#include <string>

namespace VWDOPL_PRIVATE {

using BucketMap = std::map<std::string, IndexVector>;

// "TypeLogicalArray": the arrays the browser lists, then BuildArraySortLists.
void GetArraySortLists(VWDOPL::FilterInfo& filter);
// Name "ATTR_NAME_ARRAY_TYPE", "STR_ALL" unless all arrays are of one type,
// then one value per type; an empty list leaves the record as it came.
void BuildArraySortLists(const IdList& ids, VWDOPL::FilterInfo& filter);
void AddArrayTypeFilterValue(const IdList& ids, const std::string& value, const IndexVector& positions,
                             const BucketMap& byType, VWDOPL::FilterInfo& filter);

// "TypeUnassignedDrive": Name "ATTR_NAME_INTERFACE", "STR_ALL" unless all
// drives share one interface, then one value per interface.
void GetUnassignedDriveSortLists(VWDOPL::FilterInfo& filter);
void AddDriveFilterValue(const IdList& ids, const std::string& value, const IndexVector& positions,
                         bool singleInterface, const BucketMap& byInterface, const BucketMap& byEnclosure,
                         VWDOPL::FilterInfo& filter);

// The positions in both ascending lists, ascending.
IndexVector CommonPositions(const IndexVector& a, const IndexVector& b);

} // namespace VWDOPL_PRIVATE

namespace VWDOPL {

// The drive filter of a form's drive-selection control: one value per
// interface, no "STR_ALL", and the enclosure group only when the drives sit
// in more than one enclosure.
void BuildDriveFilter(const std::vector<std::string>& ids, FilterInfo& filter);

} // namespace VWDOPL
