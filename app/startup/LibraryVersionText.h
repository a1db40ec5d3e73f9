#pragma once
// The version of the library as its front ends and reports show it.
#include <string>

// "2.40.13.0".
std::string GetLibraryVersionText();
