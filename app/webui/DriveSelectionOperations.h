#pragma once
// Operations on a selection of unassigned physical drives taken together:
// creating an array of them, erasing them, blinking their LEDs; and the
// summary of such a selection in the detail pane (how many, how large, or
// why no array can be made of them).
#include "app/webui/OPLDeviceManager.h"
#include "app/webui/OperationRecords.h"
#include "devicemodel/core/Capability.h"

#include <cstdint>
#include <string>

namespace VWDOPL {

// Why the selected drives cannot make an array.
enum CreateArrayRefusal : int {
    kIncompatibleDrives = 0, // offered under different branches
    kDriveNotOffered = 1, // a drive the create-array capability does not offer
    kCreateArrayNotOffered = 2, // the master device has no create-array operation
    kTooManyDrives = 3, // more than the capability allows
};

// Whether the selection (not empty) can make an array on the master device;
// the reason is written only when it cannot. A branch whose first choice is
// missing, or has no maximum of 1 or more, sets no limit.
bool CheckCreateArraySelection(int& reason);
// The path of the first node, depth first, carrying the attribute with that
// value; empty when none does.
std::string FindCapabilityPath(Common::shared_ptr<Core::Capability> root, const std::string& name,
                               const std::string& value);
// Every selected drive (at least one) is found below the master device
// offering blink.
bool SelectionOffersBlink();
// At least two selected drives, each offering erase.
bool SelectionOffersErase();

// Appends erase, create-array and blink, in that order, as the selection
// allows them.
void EnumerateDriveSelectionOperations(Operations& operations);
// The page of create-array or erase for the selected drives (opened on the
// master device with the drives as the submitted choice), or of blink for
// them; an empty page of the id when the selection does not allow it.
OperationPage GetDriveSelectionOperationDetails(const std::string& id);
// The "STR_LESS_INFO" section of the selection.
void AddDriveSelectionSummary(VWDOPL_PRIVATE::DetailSections& sections);

// "%lu" of the value.
std::string ULongToString(std::uint32_t value);

} // namespace VWDOPL
