#pragma once
// Paths beside the running program.
#include <string>

namespace ARVORESPONDER {

// The program's folder, followed by "/" and the tail when the tail is not
// empty.
std::string ModuleRelativePath(const std::string& tail);

// Tests: take this folder for the program's (empty: the real one again).
void SetModuleFolderForTests(const std::string& folder);

} // namespace ARVORESPONDER
