#pragma once
// Files of the current directory found by a wildcard pattern ("*" any run
// of characters, "?" one), with letter case ignored as the package's own
// system does.
#include "plugins/compinst/Source/WideText.h"

#include <vector>

namespace CompInst {

bool MatchesWildcardNoCase(WideView name, WideView pattern);

// The names of the current directory's regular files that match, in the
// order the file system lists them.
std::vector<WideString> FindFilesInCurrentDirectory(WideView pattern);

} // namespace CompInst
