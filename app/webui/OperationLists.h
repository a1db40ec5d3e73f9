#pragma once
// The operations the browser may offer for what is selected, grouped under
// headings: one entry for a master device with nothing selected, the list of
// the one selected device (per kind: controller, array, or any other device),
// or the operations of several selected devices of one kind. A controller
// that another process has locked offers nothing, nor does one whose
// firmware must be upgraded before it can be configured. Listing takes the
// master device's configuration lock when nobody holds it.
#include "app/webui/OperationRecords.h"

#include <string>

namespace VWDOPL {

// Name and Label the id, Param "0", Hint from the hint registry.
Operation MakeOperation(std::string id);

Operations EnumerateOperations();
// The entries under their group names, groups in order of first use; no
// group for no entries.
std::vector<OperationGroup> EnumerateOperationGroups(const std::string& context, const Operations& operations);

enum SelectionClass : int {
    kAllUnassignedDrives = 1,
    kAllArrays = 2,
};
// Over the operation devices (true) or the selection (false); a class holds
// when its devices number as many as the selection has entries. Ids the
// device manager does not know are not counted.
int ClassifySelection(bool useOperationDevices);

// The list of the one selected device; empty when the device manager does
// not know it.
Operations EnumerateDeviceOperations();
// The selected controller's list; nothing unless exactly one is selected.
void BuildControllerOperationList(Operations& operations);
// The list of the device as offered for an array.
void AppendDeviceOperations(std::string id, Operations& operations);
// "STR_DELETE_SELECTED_ARRAYS" when more than one device is selected and
// every one offers array deletion.
void AddDeleteSelectedArrays(Operations& operations);
// The confirmation of that entry (made the current page), or its refusal; a
// page with only its name for any other id.
OperationPage BuildDeleteSelectedArraysPage(const std::string& id);

} // namespace VWDOPL
