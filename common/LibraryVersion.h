#pragma once
// Version of the device-model library: 8.4.13, with 0 as the fourth part
// wherever a four-part text is built.

unsigned char GetLibraryVersionMajor();
unsigned char GetLibraryVersionMinor();
unsigned char GetLibraryVersionBuild();
