#pragma once
// The open operation: which operation the browser named, the devices it works
// on and the page on screen. A handler is created for every request that
// needs one; this layer only routes: follow-up pages after a create,
// confirmations that run another operation, the erase page rebuilt for a
// changed drive group, the controller-mode switches, and the pages of
// several selected devices at once. Running, locking and reenumerating are
// the handler's.
#include "app/webui/OperationRecords.h"

#include <string>

namespace VWDOPL {

// Names the operation; the operation devices become the selection, or, with
// nothing selected, the master device (then also selected). Always true.
bool SelectOperation(const std::string& id);
// The handler's page of the operation, made the current page: the page
// left first (LeaveNewArrayPage), then the operation named on its devices
// (SelectOperation), which the page holds from then on.
OperationPage GetOperationDetails(const std::string& id);
// Runs the current page with the submitted pairs; without an open page
// nothing runs and the answer is an error page.
OperationPage ExecuteOperation(TextPairs pairs);
// The page of the current operation for the selected devices together.
OperationPage ExecuteCombineOperation();
// Closes the page; the operation and its devices stay named.
void CancelOperation();
// The open page is left for another page, or closed: a new array that a
// create page went on to and that still holds no logical drive is deleted,
// as that page's Cancel deletes it, unless the selection holds it (the next
// page is the array's own).
void LeaveNewArrayPage();
// After a successful create: the note, the device's follow-up operations as
// buttons, and a default "STR_DISMISS" button when logical drives exist below
// it (or when there is no other button).
void AddCreateFollowUpButtons(OperationPage page, std::string message);

OperationPage ExecutePageOperation(const std::string& name, TextPairs& pairs, const std::string& returnPage);
OperationPage BuildCombineOperationPage(const std::string& id);

} // namespace VWDOPL
