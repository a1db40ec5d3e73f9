#pragma once
// Arrays held across deletions, each with the name the page showed it under.
// A reading of the controller refreshes an array that stays in its own
// object, renamed when one before it went (a letter follows the array's
// place), and leaves the object of one the controller no longer lists not
// present: the object is the array's identity, never its name. Deleting a
// data array may delete the controller's cache array first, in the same
// request, so what went is read from the controller afterwards.
#include "devicemodel/core/Device.h"

#include <string>
#include <vector>

namespace VWDOPL_PRIVATE {

struct HeldArray {
    Core::DevicePtr device;
    // The display name when held ("STR_ARRAY_NAME|B|2" …).
    std::string name;
    std::string label;
};
using HeldArrays = std::vector<HeldArray>;

HeldArray HoldArray(const Core::DevicePtr& array);
// Every array below the controller, in tree order.
HeldArrays HoldArraysOf(const Core::DevicePtr& controller);

// The controller lists it, as last read.
bool IsListed(const HeldArray& array);
// The name held, and beside it the name now of an array still listed whose
// letter changed.
std::string NameNow(const HeldArray& array);

// The held arrays the controller no longer lists, as last read.
std::vector<Core::DevicePtr> ArraysGone(const HeldArrays& held);
// The name the array was held under; its name now when it is not held.
std::string HeldName(const HeldArrays& held, const Core::DevicePtr& array);

// A list of names as the lines of a note.
void AppendNameList(std::vector<std::string>& lines, const std::vector<std::string>& names);

// The lines that name the held arrays the controller no longer lists, other
// than those excluded: the heading, then their names; nothing when none went.
std::vector<std::string> ArraysGoneLines(const HeldArrays& held, const std::vector<Core::DevicePtr>& excluded,
                                         const std::string& heading);

} // namespace VWDOPL_PRIVATE
