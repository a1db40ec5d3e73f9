#pragma once
// Server editions as 16-bit masks: the words a package definition names an
// edition by, and the code of the running system's edition. An entry
// matches when its mask ANDed with the system's code gives that code.
#include "platform/WinTypes.h"

namespace CompInst {

// The code of an edition word, lower-cased first; 0xFFFF for the empty word
// and 0 (never matches) for an unknown one.
int GetEditionCode(const win::WCHAR* word);

// The system's edition from its product type and whether it is an R2
// server release.
int CurrentEditionCode(win::DWORD productType, bool serverR2);

} // namespace CompInst
