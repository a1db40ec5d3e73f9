#pragma once
// The words of the drivetype= parameter of array and logical-drive moves
// and the drive interfaces they stand for.
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

// A word drivetype= takes (the two shingled types are only ever listed).
bool IsAcceptedDriveTypeWord(const std::string& word);
// The word of an interface value; empty for a value without one.
std::string DriveTypeWordOf(const std::string& interfaceValue);

} // namespace VWDCML_PRIVATE
