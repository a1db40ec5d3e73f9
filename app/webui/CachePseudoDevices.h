#pragma once
// The cache manager and the controller cache: two devices the browser shows
// below a controller that the device tree does not have. Their ids are the
// controller's id followed by ":CM" and ":CC"; the device manager's aliases
// resolve both to the controller, which serves their operations and pages.
#include "app/webui/OPLDeviceManager.h"
#include "app/webui/OperationRecords.h"
#include "app/webui/SortRecords.h"

#include <string>
#include <vector>

namespace VWDOPL_PRIVATE {

// "TypeCacheManager": the selected controller's cache-manager id, and both
// aliases written; nothing for a controller PseudoDeviceKind refuses. A
// selected cache manager is listed as it is.
void EnumerateCacheManagers(std::vector<std::string>& ids);
// "TypeCache" below the selected cache manager: the controller-cache id,
// then the caching logical drives, then the data drives of caching arrays.
// Nothing for a selected id shorter than ":CM".
void EnumerateCacheDevices(std::vector<std::string>& ids);
// "TypeOrrinCacheArray": the caching arrays below the selected controller.
void EnumerateCachingArrays(std::vector<std::string>& ids);
// "TypeCache": Name "STR_SHOW", one value "STR_ALL" with group "STR_ARRAY":
// the controller cache with an empty list, then each array's members.
void GetCacheSortLists(VWDOPL::FilterInfo& filter);

// The lists of the selected cache manager and controller cache, from what
// the master device (and its first caching array) offers.
void EnumerateCacheManagerOperations(VWDOPL::Operations& operations);
void EnumerateControllerCacheOperations(VWDOPL::Operations& operations);

// The detail pages; nothing for a negative level.
DetailSections BuildCacheManagerDetails(Core::DevicePtr controller, int level);
DetailSections BuildControllerCacheDetails(Core::DevicePtr controller, int level);

} // namespace VWDOPL_PRIVATE
