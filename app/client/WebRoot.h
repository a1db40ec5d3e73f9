#pragma once
// Where the web files are: the folder the server serves from.
#include <string>

// The web root for an application ("arvo": folder "VWD1", "ris": "RIS"):
// $ARVO_HTML_PATH when set and not empty (no folder appended); else
// "HTML/<folder>" in the parent folder of the program's folder; else, when
// that folder does not exist, "projects/HTML/<folder>" four folder levels
// above the program's folder (a development tree). A sub path is appended
// after a separator.
std::string ResolveHtmlRoot(const std::string& applicationName, const std::string& subPath);

// True for an existing path that is not a folder.
bool FileExists(const std::string& path);
